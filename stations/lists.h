// The list screens: positions, latest, ALL, heard log, digipeaters and the
// raw-packet view, with their paging, selection and line refresh.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The position list screen.
void ShowPositionList(Kivo& k);
// A: the ALL list (AllLog).
void ShowAllList(Kivo& k);
// D without a hooked station: the digipeater page.
void ShowDigipeaterPage(Kivo& k);
// H: the heard log.
void ShowHeardLog(Kivo& k);
// L, >: the LATEST screen.
void ShowLatestList(Kivo& k);
// V: the raw-packet view.
void ShowViewPage(Kivo& k);
// The raw-packet view again after a key.
void RefreshViewPage(Kivo& k);
// PgUp/PgDn on a list page: lines back (-) or on (+).
void ListPage(Kivo& k, int lines);
// Home on a list page: the line under the cursor on the map.
void ListHomeSelect(Kivo& k);
// Arrows on a list page (units).
void MoveListSelection(Kivo& k, int down, int right);
// Enter on an LS page: the L-list command prompt.
void ListCommands(Kivo& k);
// Refreshes the line of record on the list screen shown; kind is " Pos"
// for a position record, " Bcn" for a beacon text.
void ListLineUpdate(Kivo& k, const std::string& record, const std::string& kind);

}  // namespace kv
