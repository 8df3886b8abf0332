// The list screens: positions, latest, ALL, heard log, digipeaters, the
// DX mail list and the raw-packet view, with their paging, selection
// marker and in-place line refresh. Centring the map on a selected line
// and the L-list commands are station commands (station_commands).
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;

// Clips start to the table (0 when past either end), sets ListEnd to the
// last index shown (start + 16 at most), prints the page indicator when
// the table fills more than one page, and returns ListEnd.
int PageRange(Kivo& k, int& start, int count);
// P: the POSITIONS page.
void ShowPositionList(Kivo& k);
// The POSITIONS page limited to the symbols of a show-just filter.
void ShowJustPositions(Kivo& k, const std::string& filter);
// L, >: the LATEST page (">" shows whole 120-character beacons).
void ShowLatestList(Kivo& k);
// H: the HEARD LOG page.
void ShowHeardLog(Kivo& k);
// D without a hooked station: the DIGIPEATERS page (in DX mode the DX
// mail list).
void ShowDigipeaterPage(Kivo& k);
// A: the ALL page with its heading.
void ShowAllList(Kivo& k);
// The ALL page, with or without its heading; with a station hooked, only
// that station's beacons.
void AllList(Kivo& k, bool drawHeading);
// The ALL page's title and heading alone, for a listing of its own below.
void AllListHeading(Kivo& k);
// Every AllLog entry of one callsign, under a bar naming it.
void StationOnlyListing(Kivo& k, const std::string& call);
// V: the raw-packet view; the title again after every key.
void ShowViewPage(Kivo& k);
void RefreshViewPage(Kivo& k);
void ViewPage(Kivo& k, bool full);
// PgUp/PgDn on a list page: 16 lines back (-) or on (+), the page drawn again.
void ListPage(Kivo& k, int lines);
// The list page shown drawn again (after a line was deleted) with the
// marker kept on its row, or one row up when its line is gone.
void RedrawListKeepingMarker(Kivo& k);
// The table index of the line under the selection marker, -2 for none.
int LineAtCursor(const Kivo& k, int start);
// The table index Home takes on a list page (the line under the marker).
int HomeLineIndex(const Kivo& k);
// Up/Down on a list page: the marker one line; past the ends the page turns.
void MoveListSelection(Kivo& k, int down, int right);
// Removes LList entry lm (and its path and heard counts); the own entry 0 stays.
void DeleteL(Kivo& k, int lm);
// Refreshes the line of record on the list screen shown; kind is " Pos"
// for a position record, " Bcn" for a beacon text. Other pages get a
// notice on the bottom line.
void ListLineUpdate(Kivo& k, std::string_view record, std::string_view kind);

}  // namespace kv
