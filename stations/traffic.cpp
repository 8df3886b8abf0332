/*
 * Keeps up to 23 messages between other stations in a ring of fixed-width lines and shows them on
 * the MAIL page. StoreTraffic advances TrafficPos, writes there and, when that page is up and the
 * console is not dozing, prints the line at once. ShowTrafficPage redraws the page from
 * TrafficOldestFirst, which unrolls the ring from just after TrafficPos. Slot 0 stays unused, so a
 * TrafficRing of fewer than 24 entries is neither written nor read.
 */
#include "stations/traffic.h"

#include <algorithm>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

constexpr int kRingTop = 23;  // slots 1..23
const char* const kReadingMail = "          READING THE MAIL ...    (KIVO processing continues)";

}  // namespace

void StoreTraffic(Kivo& k, const std::string& sender, const std::string& addressee, const std::string& text) {
  StationTables& t = k.st;
  if (static_cast<int>(t.TrafficRing.size()) <= kRingTop) return;
  const std::string body = Pad(Left(text, traffic::Text.len), traffic::Text.len);
  const std::string distinct = Left(body, traffic::DistinctText.len);
  // Sender and addressee take no part in the match, so a text repeated by another station is
  // dropped too. The return comes before TrafficPos moves, so a repeat does not renew the age of
  // the line held.
  for (int i = 1; i <= kRingTop; ++i) {
    const std::string& slot = t.TrafficRing[static_cast<size_t>(i)];
    if (Pad(Mid(slot, traffic::DistinctText), traffic::DistinctText.len) == distinct) return;
  }
  t.TrafficPos = t.TrafficPos >= kRingTop || t.TrafficPos < 1 ? 1 : t.TrafficPos + 1;
  const std::string from = Left(Trim(sender), 9);
  const int n = static_cast<int>(from.size());
  // The sender and the tail of the addressee share 11 columns with the ">": W1ABC (n = 5) to
  // KB2XYZ-12 gives "W1ABC>YZ-12", which keeps the SSID.
  const std::string header = Pad(Left(from + ">" + Right(Trim(addressee), std::max(0, 10 - n)), traffic::Header.len),
                                 traffic::Header.len);
  const std::string line = header + body;
  t.TrafficRing[static_cast<size_t>(t.TrafficPos)] = line;
  if (k.exec.PageName == page::Mail && !k.con.Dozing) {
    k.io.screen.Locate(k.con.Rows - 1, 1);
    k.io.screen.Print(Pad(RTrim(line), 80));
    StatusRow(k.con, kReadingMail, kLightMagenta);
  }
}

std::vector<std::string> TrafficOldestFirst(const StationTables& t) {
  std::vector<std::string> lines;
  if (static_cast<int>(t.TrafficRing.size()) <= kRingTop) return lines;
  const int pos = std::clamp(t.TrafficPos, 0, kRingTop);
  for (int n = 1; n <= kRingTop; ++n) {
    // With pos 5, n = 1 gives slot 6, the oldest of a full ring, and n = 23 gives slot 5, the
    // newest.
    const int i = (pos + n - 1) % kRingTop + 1;
    lines.push_back(RTrim(t.TrafficRing[static_cast<size_t>(i)]));
  }
  return lines;
}

void ShowTrafficPage(Kivo& k) {
  Screen& s = k.io.screen;
  TextPage(k.con);
  k.exec.PageName = page::Mail;
  int row = 1;
  for (const std::string& line : TrafficOldestFirst(k.st)) {
    s.Locate(row++, 1);
    s.Print(Left(line, 80));
  }
  StatusRow(k.con, kReadingMail, kLightMagenta);
}

}  // namespace kv
