// The plain-text DE form of keyboard modes on HF:
// "KIVO DE " call(6) SSID "/" DDHHMM "/" DDMM.mm ' or , DDDMM.mm ( or ) symbol comment.
#include "common/text.h"
#include "protocol/report_formats.h"
#include "stations/record_layout.h"

namespace kv {

void RewritePlainDe(std::string& line) {
  const std::string call = RTrim(Mid(line, 9, 6));
  const std::string ssid = Mid(line, 15, 1);
  // A call without SSID leaves column 15 blank: no "-" then.
  const std::string header = (ssid.empty() || ssid == " " ? call : call + "-" + ssid) + ">KIVO:";
  int base = 0;
  int copyStart = 17;
  std::string stamp;
  const std::string form = Mid(line, 16, 1);
  if (form == "/") {
    base = 24;
    copyStart = 24;
    const std::string time = Mid(line, 17, 6);
    bool digits = time.size() == 6;
    for (char ch : time) {
      if (ch > '9') digits = false;
    }
    if (digits) stamp = "@" + time + "z";
  } else if (form == "!") {
    // The untimed form: the position starts right after the "!".
    base = 17;
  }
  std::string latHemi;
  const std::string lh = Mid(line, base + 7, 1);
  if (lh == "'") latHemi = "N/";
  else if (lh == ",") latHemi = "S/";
  std::string lonHemi;
  const std::string oh = Mid(line, base + 16, 1);
  if (oh == ")") lonHemi = "E";
  else if (oh == "(") lonHemi = "W";

  std::string prefix = stamp;
  std::string body;
  if (!latHemi.empty() && !lonHemi.empty() && base != 0) {
    // The body is a position text: the longitude's hemisphere letter goes
    // over the DE form's "(" or ")".
    body = Mid(line, base, postext::LatDigits.len) + latHemi + Mid(line, base + 8);
    SetMid(body, postext::LonHemisphere, lonHemi);
    if (stamp.empty()) prefix = "!";
  } else {
    body = Mid(line, copyStart);
  }
  line = header + prefix + body;
}

}  // namespace kv
