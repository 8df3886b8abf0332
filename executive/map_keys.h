// The view keys: zoom and paging, saved views, cursor steps, fit, the
// perspective and scale keys. Each works on the page shown: on the map it
// changes the view, on a list page it pages or moves the selection.
#pragma once

namespace kv {

struct Kivo;

// The pages that page with PgUp/PgDn: "LS..." (LATEST, HEARD LOG,
// DIGIPEATERS), "DXmsgs", "POSITS..." and "ALL".
bool OnListPage(const Kivo& k);
// Makes the map the page shown and redraws it.
void ShowMapPage(Kivo& k);

// Page keys: range x2, x0.5, x8, x0.125 on the map; 16 lines back or on
// on a list page (Ctrl-PgUp and Ctrl-PgDn only on the map).
void PageUpKey(Kivo& k);
void PageDownKey(Kivo& k);
void CtrlPageUpKey(Kivo& k);
void CtrlPageDownKey(Kivo& k);
// Home: redraw centred on the cursor at the same range; on a list page the
// line under the cursor is shown on the map.
void HomeKey(Kivo& k);
// End: the view remembered when the ports were opened.
void EndKey(Kivo& k);

// Digits: 1 3 5 7 9 recall a saved view, 2 4 6 8 move the cursor by
// 20 pixels down, west, east, up (the digit is in KeyCode).
void DigitKey(Kivo& k);
// Arrows: 5 pixels on the map, 5 units of the list selection on a list
// page; Up and Down scroll the on-screen help while it is shown.
void UpKey(Kivo& k);
void DownKey(Kivo& k);
void LeftKey(Kivo& k);
void RightKey(Kivo& k);
// Esc: the cursor back on the map centre.
void EscKey(Kivo& k);
// On the map: moves the cursor north and west by a number of pixels of
// the view and redraws it.
void MoveCursor(Kivo& k, float northPixels, float westPixels);

// Y: perspective view on or off.
void PerspectiveKey(Kivo& k);
// F9: every station in view.
void FitKey(Kivo& k);
// F3 and F4: halve or double the altitude-mark / border scale.
void ScaleDownKey(Kivo& k);
void ScaleUpKey(Kivo& k);

// The map cursor redrawn once keys have paused (more than 0.1 s).
void BlinkCursor(Kivo& k);

}  // namespace kv
