// The telemetry page: the newest samples of AllLog, scaled and named by
// the definition messages still held in the message tables.
#include "reports/telemetry.h"

#include <algorithm>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// The four heading rows come on top of this, so TelemetryRows returns at most 20 rows.
constexpr int kMaxSamples = 16;
constexpr int kRingFirst = 1, kRingLast = 23;

// TrafficRing and outgoing-line columns of a definition message.
constexpr Field RingKeyword{13, 4};
constexpr int kRingList = 18;
constexpr Field OutKeyword{14, 4};
constexpr int kOutList = 19;

// Sample columns of an AllLog entry.
constexpr Field SampleMark{18, 2};  // "T#"
constexpr Field SampleSerial{20, 3};
constexpr Field SampleComma{23, 1};
constexpr Field SampleTime{13, 4};  // HHMM of the time heard
// There are four sample columns for five displayed channels. TelemetryRows reads the last one
// twice, so the fifth channel is the fourth value scaled with its own coefficients.
constexpr int kAnalogCols[] = {24, 28, 32, 36};
constexpr int kBitsBefore = 39;  // bit i stands at column 39 + i

// The first five widths equal kValueWidths and the last five equal kBitWidths. Change them
// together, and kRule with them, or the values no longer stand under their headings.
constexpr int kNameWidths[] = {9, 9, 7, 7, 7, 7, 7, 7, 5, 5};
constexpr int kValueWidths[] = {9, 9, 7, 7, 7};
constexpr int kBitWidths[] = {7, 7, 7, 5, 5};

constexpr const char* kRule = "--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----";

// Without a trailing "{" + identifier.
std::string WithoutIdentifier(const std::string& list) {
  const size_t brace = list.rfind('{');
  return brace == std::string::npos ? list : list.substr(0, brace);
}

// A keyword other than these four changes nothing, so ordinary messages can be passed through
// without a test by the caller.
void TakeDefinition(TelemetryDefs& d, std::string_view keyword, const std::string& list) {
  if (keyword == "PARM") d.parm = list;
  else if (keyword == "UNIT") d.unit = list;
  else if (keyword == "EQNS") d.eqns = list;
  else if (keyword == "BITS") d.bits = list;
}

}  // namespace

// The four lists are replaced independently, starting from the defaults. A station that sent only
// PARM still gets default units, equations and bits. The size test allows a ring shorter than 23
// slots.
TelemetryDefs TelemetryDefinitions(const std::vector<std::string>& ring, const std::vector<std::string>& outgoing) {
  TelemetryDefs d;
  for (int i = kRingFirst; i <= kRingLast && i < static_cast<int>(ring.size()); ++i) {
    const std::string& e = ring[static_cast<size_t>(i)];
    TakeDefinition(d, MidView(e, RingKeyword), RTrim(Mid(e, kRingList)));
  }
  for (const std::string& line : outgoing) {
    // The ":" in column 13 marks a message among the outgoing lines; other lines are passed over.
    if (Mid(line, 13, 1) != ":") continue;
    TakeDefinition(d, MidView(line, OutKeyword), RTrim(Mid(line, kOutList)));
  }
  return d;
}

// For "a,b,c" and n = 2 the loop steps past the first comma, start becomes 2, and "b" is returned.
// An item that is present but blank looks the same as a missing one.
std::string ListItem(const std::string& list, int n) {
  const std::string items = WithoutIdentifier(list);
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t comma = items.find(',', start);
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
  const size_t end = items.find(',', start);
  return items.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> TelemetryRows(const TelemetryDefs& defs, const std::vector<std::string>& allLog,
                                       int allCount) {
  std::vector<std::string> rows;
  std::string bits = defs.bits;
  // An ending of "{" and one character is cut here, so "10110,TITLE{5" becomes "10110,TITLE".
  // WithoutIdentifier below also handles longer endings. The title starts at position 7, after
  // five bit digits and a comma.
  if (bits.size() >= 2 && bits[bits.size() - 2] == '{') bits.resize(bits.size() - 2);
  rows.push_back(" KIVO TELEMETRY FOR " + Mid(WithoutIdentifier(bits), 7));
  std::string names = "SER TIME ", units = Spaces(9);
  for (int i = 0; i < 10; ++i) {
    names += Pad(ListItem(defs.parm, i + 1), kNameWidths[i]);
    units += Pad(i < 5 ? ListItem(defs.unit, i + 1) : "BIT", kNameWidths[i]);
  }
  rows.push_back(names);
  rows.push_back(units);
  rows.push_back(kRule);
  double eq[15];
  // The list holds three coefficients per channel, in the order square, linear, constant.
  for (int i = 0; i < 15; ++i) eq[i] = Val(ListItem(defs.eqns, i + 1));
  // Entries are numbered from 1, so the highest usable index is the vector size less one, even if
  // allCount is larger.
  const int top = std::min<int>(allCount, static_cast<int>(allLog.size()) - 1);
  int shown = 0;
  for (int i = top; i >= 1 && shown < kMaxSamples; --i) {
    const std::string& e = allLog[static_cast<size_t>(i)];
    // Other log entries are skipped before shown is raised, so they do not use up the sample
    // limit.
    if (Mid(e, SampleMark) != "T#" || Mid(e, SampleComma) != ",") continue;
    ++shown;
    std::string row = Mid(e, SampleSerial) + " " + Mid(e, SampleTime);
    for (int ch = 0; ch < 5; ++ch) {
      const double v = Val(Mid(e, kAnalogCols[std::min(ch, 3)], 3));
      // With coefficients 0, 0.5, -10 a raw value of 120 shows as 50; the default 0, 1, 0 shows
      // the raw value itself.
      const double scaled = eq[3 * ch] * v * v + eq[3 * ch + 1] * v + eq[3 * ch + 2];
      row += Pad(" " + NumTextTrim(scaled), kValueWidths[ch]);
    }
    // The values begin with their own blank at column 9, while the names begin at column 10. This
    // extra blank brings the bit columns level with the headings, at column 49.
    row += " ";
    for (int b = 1; b <= 5; ++b) {
      // The digit in bits says which state counts as active: with "11111" a sample of "10100"
      // names bits 1 and 3 and shows "..." for the rest. The test for an empty digit stops a short
      // bits list from matching a short sample.
      const bool active = Mid(e, kBitsBefore + b, 1) == Mid(bits, b, 1) && !Mid(bits, b, 1).empty();
      row += Pad(active ? ListItem(defs.unit, 5 + b) : "...", kBitWidths[b - 1]);
    }
    rows.push_back(row);
  }
  return rows;
}

void TelemetryPage(Kivo& k) {
  // Set first because RefreshTelemetry goes by this name to decide whether a new sample should
  // redraw the page.
  k.exec.PageName = std::string(page::Telemetry);
  TextPage(k.con);
  Screen& s = k.io.screen;
  const int bottom = RowTop(k.con, k.con.Rows + 1) - 1;
  s.Box(0, 0, 639, bottom, kMagenta);
  s.Box(3, 3, 636, bottom - 3, kYellow);
  // The station's own definitions are its outgoing message lines.
  std::vector<std::string> own;
  for (const auto& line : k.proto.Outgoing) own.push_back(line.text);
  const TelemetryDefs defs = TelemetryDefinitions(k.st.TrafficRing, own);
  // Slot 0 is copied too, hence the + 1, which keeps the indexes in the copy equal to those in
  // AllLog. A negative count is taken as 0.
  const size_t logged = std::min(k.st.AllLog.size(), static_cast<size_t>(std::max(k.st.AllCount, 0)) + 1);
  const std::vector<std::string> log(k.st.AllLog.begin(), k.st.AllLog.begin() + static_cast<std::ptrdiff_t>(logged));
  const std::vector<std::string> rows = TelemetryRows(defs, log, k.st.AllCount);
  s.Locate(2, 3);
  s.Print(Left(rows[0], 77));
  for (size_t i = 1; i < rows.size(); ++i) {
    // Row 1 of the list goes to screen row 4, which leaves row 3 blank under the title. Both print
    // widths end at column 79, inside the frame.
    const int row = static_cast<int>(i) + 3;
    if (row > k.con.Rows - 1) break;
    s.Locate(row, 2);
    s.Print(Left(rows[i], 78));
  }
}

void RefreshTelemetry(Kivo& k) {
  if (k.exec.PageName == page::Telemetry) TelemetryPage(k);
}

}  // namespace kv
