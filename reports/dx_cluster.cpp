// DX mode: spots placed as stations by grid square or call prefix, the
// cluster's announcements and talk lines, and its mail directory.
#include "reports/dx_cluster.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/position_text.h"
#include "map/projection.h"
#include "radio/pacing.h"
#include "reports/grid_squares.h"
#include "reports/report_files.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "stations/traffic.h"

namespace kv {

namespace {

// Turns lines from a DX cluster into station records, log entries, traffic and a mail list.
// ParseDxCluster sorts a packet's information by column marks and opening words. A spot gets its
// position from a grid square in its comment, else from the call's prefix in a table loaded on
// first need. Positions leave through the shared station tables: FindP or AddP sets PM, the record
// is built in WorkRec, and PositionUpdated announces it. A "User" line must come before its
// "Locati" line, because DxUserCall carries the call from one to the other.
constexpr const char* kPrefixFile = "SYSTEM\\dxcalls.dat";
constexpr int kMaxPrefixes = 451;
constexpr int kSpotWidth = 75;

// Spot line columns.
constexpr Field SpotMhz{17, 3};
// Starts at the same column as SpotMhz: when this field holds " 14025.0" kilohertz, its first
// three columns read 14, the megahertz figure the filter compares.
constexpr Field SpotFrequency{17, 8};
constexpr Field SpotCall{27, 10};
constexpr int kSpotComment = 40;
constexpr Field SpotGrid{40, 4};
// Third character of a call that starts at column 27: the 1 of WA1XYZ. In K1ABC it is a letter,
// and Spot falls back to column 28.
constexpr int kSpotAreaDigit = 29;

// Mail-directory line columns.
constexpr Field MailZone{46, 2};   // "Z " of the time field
constexpr Field MailGap{23, 2};    // two spaces
constexpr Field MailDash{37, 1};   // "-" of the date

// Talk lines.
constexpr int kTalkFrom = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// KG4 and two letters is Guantanamo Bay; other KG4 calls are of the US
// fourth call area.
bool IsGuantanamoCall(const std::string& call) {
  // The cast matters: isalpha is undefined for negative values, which a plain char above 127 can
  // have.
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  return call.size() == 5 && StartsWith(call, "KG4") && letter(call[3]) && letter(call[4]);
}

// A coarse position text: the minutes' decimals blanked.
std::string CoarsePosition(float lat, float lon) {
  std::string pos = PosText(lat, lon);
  // In the text DDMM.hhN/DDDMM.hhW the latitude's point and decimals are characters 5 to 7 and the
  // longitude's 15 to 17; the whole minutes stay.
  SetMid(pos, 5, "   ");
  SetMid(pos, 15, "   ");
  return pos;
}

std::string Destination(const Kivo& k, const std::string& line) {
  // Two columns past SourceEnd steps over the separator after the source call. Columns count from
  // 1, hence the i - 1 when indexing.
  const int start = k.proto.SourceEnd + 2;
  std::string dest;
  for (int i = start; i <= static_cast<int>(line.size()); ++i) {
    const char c = line[static_cast<size_t>(i - 1)];
    if (c == ',' || c == ':' || c == '>') break;
    dest += c;
  }
  return Left(dest, 10);
}

bool InAllLog(const Kivo& k, const std::string& text) {
  const StationTables& t = k.st;
  // Entries run from slot 1, so the last usable index is size - 1 even if AllCount is larger.
  const int top = std::min<int>(t.AllCount, static_cast<int>(t.AllLog.size()) - 1);
  for (int i = 1; i <= top; ++i) {
    if (Instr(t.AllLog[static_cast<size_t>(i)], text) > 0) return true;
  }
  return false;
}

void TalkLine(Kivo& k, const std::string& info) {
  std::string text = info;
  while (!text.empty() && text.back() == '\a') text.pop_back();
  // "W1ABC de K2XYZ: hello" has " de " at 6 and ": " at 15, so the sender is the 15 - 6 - 4 = 5
  // characters from column 10 and the message starts at column 17. Without ": " the sender runs to
  // the end of the text.
  const int de = Instr(text, " de ");
  const std::string head = Mid(text, 1, de - 1);
  int colon = Instr(text, ": ", de);
  if (colon == 0) colon = static_cast<int>(text.size()) + 1;
  const std::string sender = Pad(Trim(Mid(text, de + 4, colon - de - 4)), 10);
  StoreTraffic(k, sender, Trim(head), Mid(text, std::max(kTalkFrom, colon + 2)));
  k.proto.HeardTag = "Tlk:";
}

// A mail-directory line in text (a packet or its information).
bool TakeMailLine(Kivo& k, const std::string& text) {
  // The two blanks and the dash at fixed columns identify a directory line; false leaves the line
  // to the caller's other tests.
  if (!k.cfg.DxMode || Mid(text, MailGap) != "  " || Mid(text, MailDash) != "-") return false;
  StationTables& t = k.st;
  const std::string entry = Left(text + Spaces(34), kPRecordWidth);
  int& count = t.DxListCount;
  const int capacity = static_cast<int>(t.PathList.size()) - 1;
  // With no room for even one entry the line still counts as taken, so it is not parsed as
  // something else.
  if (capacity < 1) return true;
  count = std::clamp(count, 0, capacity);
  for (int i = 1; i <= count; ++i) {
    // A repeated line is taken but not stored again, and HeardTag stays as it was.
    if (t.PathList[static_cast<size_t>(i)] == Pad(entry, kPRecordWidth)) return true;
  }
  if (count >= capacity) {
    // A full list drops its first entry.
    std::rotate(t.PathList.begin() + 1, t.PathList.begin() + 2, t.PathList.begin() + 1 + count);
    // The rotation has moved the dropped entry into the last slot; stepping back lets the store
    // below overwrite it.
    --count;
  }
  ++count;
  t.PathList[static_cast<size_t>(count)] = Pad(entry, kPRecordWidth);
  k.proto.HeardTag = "Mail";
  return true;
}

void LocationRecord(Kivo& k, const std::string& text) {
  ReportState& r = k.rep;
  if (r.DxUserCall == "xxxx") return;
  // In a line with "42 30 N 071 05 W" from column 16, sp1 is 21 and sp2 is 30. The hemisphere
  // letters follow these blanks, and the longitude figures are found relative to sp1. The result
  // is "4230.  N/07105.  W".
  const int sp1 = Instr(text, " ", 21);
  const int sp2 = sp1 > 0 ? Instr(text, " ", sp1 + 8) : 0;
  const std::string latDeg = Mid(text, 16, 2), latMin = Mid(text, 19, 2);
  const std::string latHem = Upper(Mid(text, sp1 + 1, 1));
  const std::string lonDeg = Mid(text, sp1 + 3, 3), lonMin = Mid(text, sp1 + 7, 2);
  const std::string lonHem = Upper(Mid(text, sp2 + 1, 1));
  auto digits = [](const std::string& s, size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), IsDigit);
  };
  const bool ok = sp1 > 0 && sp2 > 0 && digits(latDeg, 2) && digits(latMin, 2) && digits(lonDeg, 3) &&
                  digits(lonMin, 2) && (latHem == "N" || latHem == "S") && (lonHem == "E" || lonHem == "W") &&
                  Val(latDeg) <= 90 && Val(lonDeg) <= 180 && Val(latMin) < 60 && Val(lonMin) < 60;
  const std::string call = Pad(r.DxUserCall, 10);
  // Cleared before the check, so a malformed location line also uses up the call and a later one
  // cannot attach to an old user.
  r.DxUserCall = "xxxx";
  if (!ok) {
    ++r.IgnoredLines;
    return;
  }
  StationTables& t = k.st;
  FindP(k, call);
  if (t.PM < 0) AddP(k, call);
  // PM is still negative when AddP found no place; WorkRec must not be filled without a row for
  // it.
  if (t.PM < 0) return;
  t.WorkRec = Pad(call + Pad(t.ReceiveStamp, 6) + " " + "*DXbase/" + latDeg + latMin + ".  " + latHem + "/" + lonDeg +
                      lonMin + ".  " + lonHem + "? From Cluster Database",
                  kPRecordWidth);
  k.proto.PositionUpdated = true;
}

void Spot(Kivo& k, const std::string& text) {
  StationTables& t = k.st;
  ProtocolState& p = k.proto;
  const double mhz = Val(Mid(text, SpotMhz));
  if (!SpotPassesFilter(static_cast<int>(k.cfg.DxSpotFilter), mhz)) {
    // A filtered spot goes to the log but is neither announced nor placed.
    AppendAll(k, text);
    return;
  }
  if (k.exec.PageName != page::All) {
    const int row = k.con.Rows - 2;
    k.io.screen.Locate(row, 1);
    k.io.screen.Print(Pad(text, 79));
    if (row == 23) FrameRow(k.con, row, kLightRed);
  }
  const std::string call = Trim(Mid(text, SpotCall));
  std::string posText, symbol = "c";
  const std::string grid = Mid(text, SpotGrid);
  const std::string comment = Mid(text, kSpotComment);
  if (Upper(grid) == "IOTA") symbol = "i";
  // The first blank from column 40 must be column 44, so the comment has to open with a word of
  // exactly four characters. A word such as "LOUD" passes here, but ReadLocator rejects it for its
  // missing digits, and the prefix table is tried next.
  if (symbol != "i" && grid.size() == 4 && Instr(text, " ", kSpotComment) == kSpotComment + 4) {
    // The "/" in the eighth place keeps ReadLocator on its four-character branch, which returns a
    // comment starting with "q"; that becomes the symbol.
    const LocatorFix fix = ReadLocator("[" + grid + "] /", 0, Pad(call, 10), false);
    posText = fix.posText;
    if (!posText.empty()) symbol = Left(fix.comment, 1);
  }
  if (posText.empty() && LoadPrefixTable(k)) {
    char area = Mid(text, kSpotAreaDigit, 1).empty() ? ' ' : text[kSpotAreaDigit - 1];
    if (!IsDigit(area)) area = Mid(text, kSpotAreaDigit - 1, 1).empty() ? ' ' : text[kSpotAreaDigit - 2];
    const int row = LookUpPrefix(k.rep.Prefixes, PrefixKey(call, area));
    if (row >= 0) {
      const PrefixRow& pr = k.rep.Prefixes[static_cast<size_t>(row)];
      // Scatters spots of one prefix by whole degrees, -2 to 2 in latitude and -3 to 3 in
      // longitude, so that they do not all land on one point.
      const int dLat = static_cast<int>(std::floor(k.random.Next() * 5)) - 2;
      const int dLon = static_cast<int>(std::floor(k.random.Next() * 7)) - 3;
      const float lat = std::clamp(static_cast<float>(pr.lat + dLat), -89.0f, 89.0f);
      float lon = static_cast<float>(pr.lon + dLon);
      // The scatter can cross the date line: 182 becomes -178, and -180 is written as 180.
      if (lon > 180) lon -= 360;
      if (lon <= -180) lon += 360;
      posText = CoarsePosition(lat, lon);
    }
  }
  if (k.cfg.CwIdent) SendCw(k, SpotMorseText(text, k.cfg.DxFreqDisplay));
  if (!posText.empty() && !call.empty()) {
    const std::string key = CallKey(call);
    FindP(k, key);
    if (t.PM < 0) AddP(k, key);
    if (t.PM >= 0) {
      t.WorkRec = Pad(key + Pad(t.ReceiveStamp, 6) + " " + "*ByCall/" + posText + symbol + comment, kPRecordWidth);
      p.PositionUpdated = true;
    }
  } else {
    ++k.rep.IgnoredLines;  // no position for the call: logged, not placed
  }
  AppendAll(k, text);  // as the cluster sent it, under the spot heading
  if (k.exec.PageName == page::All) ShowAllList(k);
}

}  // namespace

bool SpotPassesFilter(int filter, double mhz) {
  // The two filters overlap between 26 and 30 MHz, so a 28 MHz spot passes both.
  if (filter == 1) return mhz < 30;
  if (filter == 2) return mhz > 26;
  return true;
}

std::string SpotMorseText(const std::string& spot, bool withFrequency) {
  std::string text = Left(Trim(Mid(spot, SpotCall)), 6);
  if (!withFrequency) return text;
  const int dot = Instr(spot, ".", 18);
  // The column of the decimal point tells the format. Dot at 23: " 14025.0" gives " AT 14025". Dot
  // at 20: "145.010" is megahertz and gives " AT145R010", with R sent for the point.
  if (dot == 23) text += " AT" + Mid(spot, SpotFrequency.col, 6);
  else if (dot == 22) text += " AT" + Mid(spot, SpotFrequency.col, 5);
  else if (dot == 20) text += " AT" + Mid(spot, SpotFrequency.col, 3) + "R" + Mid(spot, 21, 3);
  return text;
}

std::string PrefixKey(const std::string& call, char areaDigit) {
  // Must come before the United States ranges, since "KG" lies inside the K range and would turn
  // the call into "#4".
  if (IsGuantanamoCall(Upper(call))) return Upper(call);
  const std::string two = Upper(Left(call, 2));
  if ((two == "VE" || two == "VA") && IsDigit(areaDigit)) return std::string("*") + areaDigit;
  // Both bounds are excluded. "/" sorts just before "0", so "K/" to "KH" covers K0 to K9 and KA to
  // KG; KH6 calls keep their own prefix as key.
  auto between = [&](const char* lo, const char* hi) { return two.size() == 2 && two > lo && two < hi; };
  if (IsDigit(areaDigit) && (between("A9", "AH") || between("K/", "KH") || between("N/", "NH") || between("W/", "WH"))) {
    return std::string("#") + areaDigit;
  }
  return Upper(Left(call, 9));
}

int LookUpPrefix(const std::vector<PrefixRow>& table, const std::string& key) {
  int found = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string& prefix = table[i].prefix;
    const int space = Instr(prefix, " ");
    // A row is compared over its own length, up to its blank or three characters. With rows "G"
    // and "GM", key G3ABC matches "G" and stops at "GM", while GM3ABC goes on to "GM".
    const int n = space > 0 ? space - 1 : 3;
    // Stopping at the first higher row relies on the table being in ascending order.
    if (Left(prefix, n) > Left(key, n)) break;
    found = static_cast<int>(i);
  }
  if (found < 0) return -1;
  const PrefixRow& r = table[static_cast<size_t>(found)];
  // A zero latitude or longitude marks a row without a usable position.
  return r.lat == 0 || r.lon == 0 ? -1 : found;
}

std::vector<PrefixRow> ParsePrefixTable(const std::vector<std::string>& lines, int& ignored) {
  std::vector<PrefixRow> rows;
  for (const std::string& line : lines) {
    if (StartsWith(line, "END")) break;
    if (static_cast<int>(rows.size()) >= kMaxPrefixes) break;
    const int c1 = Instr(line, ",");
    const int c2 = c1 > 0 ? Instr(line, ",", c1 + 1) : 0;
    if (c1 < 2 || c2 == 0) {
      if (!Trim(line).empty()) ++ignored;
      continue;
    }
    PrefixRow r;
    r.prefix = Pad(Left(line, std::min(c1 - 1, 3)), 3);
    const double lat = Val(Mid(line, c1 + 1, c2 - c1 - 1)), lon = Val(Mid(line, c2 + 1));
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180 || Trim(r.prefix).empty()) {
      ++ignored;
      continue;
    }
    // Fractions are cut toward zero, so 42.7 is kept as 42.
    r.lat = static_cast<int>(lat);
    r.lon = static_cast<int>(lon);
    rows.push_back(r);
  }
  return rows;
}

bool LoadPrefixTable(Kivo& k) {
  ReportState& r = k.rep;
  if (r.PrefixesLoaded) return !r.Prefixes.empty();
  std::vector<std::string> lines;
  // Set before reading, so a missing file is tried once and not again for each spot.
  r.PrefixesLoaded = true;
  if (!ReadReportFile(k, kPrefixFile, lines, 1000, 80)) return false;
  r.Prefixes = ParsePrefixTable(lines, r.IgnoredLines);
  return !r.Prefixes.empty();
}

void ParseDxCluster(Kivo& k, const std::string& line) {
  ProtocolState& p = k.proto;
  const int c = p.HeaderColon;
  if (c <= 0) return;
  const std::string info = Mid(line, c + 1);
  if (Mid(info, MailZone) == "Z " && TakeMailLine(k, info)) return;
  const int de = Instr(info, " de ");
  // The lower bound keeps out "DX de ", "WX de " and "WWV de", whose " de " sits at 3 or 4. There
  // is no return: "To ALL de K2XYZ" is stored as talk and then also handled as an announcement
  // below.
  if (de > 4 && de < 11) TalkLine(k, info);
  const std::string kind = Left(info, 6);
  if (kind == "User  ") {
    const std::string rest = Mid(info, 16);
    const int sp = Instr(rest, " ");
    const std::string call = Trim(sp > 0 ? Left(rest, sp - 1) : rest);
    k.rep.DxUserCall = call.empty() ? "xxxx" : Left(call, 10);
    return;
  }
  if (kind == "Locati") {
    LocationRecord(k, info);
    return;
  }
  const bool spot = kind == "DX de ";
  if (!spot && kind != "To ALL" && kind != "To LOC" && kind != "WX de " && kind != "WWV de") return;
  p.ReportText = false;
  // The same cut and trim is used for logging and for the repeat check, so a spot received again
  // matches its log entry.
  const std::string text = RTrim(Left(info, kSpotWidth));
  const std::string dest = Destination(k, line);
  if (!Trim(dest).empty()) {
    FindL(k, CallKey(dest));
    // A destination already in the list keeps its text; just a new entry is labelled.
    if (k.st.LM < 0) {
      AddL(k, CallKey(dest));
      if (k.st.LM >= 0) SetMid(k.st.LList[static_cast<size_t>(k.st.LM)], Onward(llist::Text), Pad("DXcluster user", 103));
      p.HeardTag = "DX";
    }
  }
  // A spot already in the log is dropped here, which also prevents a second CW announcement and a
  // second random position.
  if (spot && !InAllLog(k, text)) Spot(k, text);
}

bool ReadMailDirectory(Kivo& k, const std::string& line) {
  if (Mid(line, MailZone) != "Z ") return false;
  return TakeMailLine(k, line);
}

void SortDxMail(Kivo& k) {
  StationTables& t = k.st;
  const int count = std::min<int>(t.DxListCount, static_cast<int>(t.PathList.size()) - 1);
  if (count < 2) return;
  // Slot 0 is not part of the list and stays out of the sort.
  std::sort(t.PathList.begin() + 1, t.PathList.begin() + 1 + count, std::greater<>());
}

void DxSpotList(Kivo& k) { ShowAllList(k); }

void DxSpotFilter(Kivo& k) {
  const std::string key = MenuPrompt(k.con, "Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs");
  // An answer other than H or V, an empty one included, selects ALL.
  k.cfg.DxSpotFilter = key == "H" ? 1 : key == "V" ? 2 : 0;
}

void PrefixMap(Kivo& k) {
  k.exec.ErrorSite = "In DXall";
  if (!LoadPrefixTable(k)) return;
  const int top = RowTop(k.con, 3), bottom = RowTop(k.con, k.con.Rows - 2);
  for (const PrefixRow& r : k.rep.Prefixes) {
    const int x = Xval(k, static_cast<float>(r.lon)), y = Yval(k, static_cast<float>(r.lat));
    if (y < top || y >= bottom || x < 8 || x > 616) continue;
    const std::string name = RTrim(r.prefix);
    const int col = x / 8 + 1;
    // Columns left up to column 77: at x = 600 the name starts in column 76 and is cut to 2
    // characters.
    const int room = (616 - x) / 8;
    if (room <= 0) continue;
    k.io.screen.Locate(static_cast<int>(y / std::max(1.0f, k.con.RowHeight)) + 1, col);
    k.io.screen.Print(Left(name, room));
  }
}

}  // namespace kv
