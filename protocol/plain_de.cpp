// The plain-text DE form of keyboard modes on HF:
// "KIVO DE " call(6) SSID "/" DDHHMM "/" DDMM.mm ' or , DDDMM.mm ( or ) symbol comment.
#include "common/text.h"
#include "protocol/report_formats.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// The DE form's position is the latitude's digits, its hemisphere mark
// (' or ,), the longitude's digits and its hemisphere mark (( or )). The
// marks lie this many columns after the position's first column.
constexpr int kLatMarkOffset = postext::LatDigits.len;
constexpr int kLonMarkOffset = kLatMarkOffset + 9;
// The position text puts the symbol table after the latitude's hemisphere,
// so the longitude's hemisphere lands one column further on.
static_assert(kLonMarkOffset + 2 == postext::LonHemisphere.col);

}  // namespace

// The line is rewritten in place (it keeps its storage): the columns from
// the position or the comment on stay, the DE head before them becomes the
// header and the time stamp.
void RewritePlainDe(std::string& line) {
  // Source call, "-" and SSID unless column 15 is blank, then ">KIVO:":
  // at most 14 characters, no heap.
  std::string header(RTrimView(MidView(line, 9, 6)));
  const std::string_view ssid = MidView(line, 15, 1);
  if (!ssid.empty() && ssid != " ") {
    header += '-';
    header += ssid;
  }
  header += ">KIVO:";
  int base = 0;
  int copyStart = 17;
  std::string stamp;  // "@" DDHHMM "z", 8 characters
  const std::string_view form = MidView(line, 16, 1);
  if (form == "/") {
    base = 24;
    copyStart = 24;
    const std::string_view time = MidView(line, 17, 6);
    bool digits = time.size() == 6;
    for (char ch : time) {
      if (ch > '9') digits = false;
    }
    if (digits) {
      stamp += '@';
      stamp += time;
      stamp += 'z';
    }
  } else if (form == "!") {
    // The untimed form: the position starts right after the "!".
    base = 17;
  }
  std::string_view latHemi;
  const std::string_view lh = MidView(line, base + kLatMarkOffset, 1);
  if (lh == "'") latHemi = "N/";
  else if (lh == ",") latHemi = "S/";
  std::string_view lonHemi;
  const std::string_view oh = MidView(line, base + kLonMarkOffset, 1);
  if (oh == ")") lonHemi = "E";
  else if (oh == "(") lonHemi = "W";

  std::string_view prefix = stamp;
  int keepFrom = copyStart;  // the first column the rewritten line keeps
  if (!latHemi.empty() && !lonHemi.empty() && base != 0) {
    // The body is a position text: the longitude's hemisphere letter goes
    // over the DE form's "(" or ")", the latitude's hemisphere and symbol
    // table over its ' or ,. Written from the right, so the columns still
    // to be changed stay where they are.
    SetMid(line, base + kLonMarkOffset, lonHemi);
    line.replace(static_cast<size_t>(base + kLatMarkOffset - 1), 1, latHemi);
    if (stamp.empty()) prefix = "!";
    keepFrom = base;
  }
  // header and prefix before the kept columns; the DE head goes.
  line.replace(0, static_cast<size_t>(keepFrom - 1), header);
  line.insert(header.size(), prefix);
}

}  // namespace kv
