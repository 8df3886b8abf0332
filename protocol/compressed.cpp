// The compressed report: six destination characters and six information
// characters carry the position, course and speed; Ckivo rebuilds the
// plain time-stamped form from them.
#include <algorithm>
#include <array>

#include "common/program.h"
#include "common/text.h"
#include "map/position_text.h"
#include "protocol/report_formats.h"

namespace kv {

void Ckivo(Kivo& k, std::string_view dest, std::string& line, int colon) {
  // dest may look into line: it is read before line changes.
  k.exec.ErrorSite = "inCkivo";
  std::array<int, 7> d{};
  for (int i = 1; i <= 6; ++i) {
    int v = CharCode(dest, i) - 48;
    if (v > 8) v -= 8;
    if (v < 0) v = 0;
    d[i] = v;
  }
  std::array<int, 14> e{};
  for (int col = 2; col <= 7; ++col) {
    int v = CharCode(line, colon + col) - 64;
    if (v < 0) v = 0;
    e[col + 6] = v;
  }
  k.exec.ErrorSite = "Starting C1";
  const int a = d[1] / 16;
  d[1] -= 16 * a;
  const int latSign = a == 0 ? -1 : a;
  const int o = d[1] / 8;
  d[1] -= 8 * o;
  const int lonSign = o == 0 ? -1 : o;
  const int h = d[1] / 4;
  d[2] += 32 * (d[1] - 4 * h);
  const int latTens = d[2] / 10;
  const int lonTens = d[2] - 10 * (d[2] / 10);
  const int latUnits = d[3] % 16;
  const int latMinutes = d[4] + 32 * (d[3] / 16);
  const int lonUnits = d[5] % 16;
  const int lonMinutes = d[6] + 32 * (d[5] / 16);
  const int fresh = e[8] / 32;
  const int latHundredths = e[9] + 64 * ((e[8] >> 1) & 1);
  const int lonHundredths = e[10] + 64 * (e[8] & 1);
  const int q = e[11] / 8;
  const int w = (e[11] % 8) / 4;
  const int z = (e[11] % 4) / 2;
  const int v = e[11] % 2;
  const int course = e[12] + 100 * q + 64 * w;
  int speed = e[13] + 64 * v;
  if (z == 1) speed *= 10;

  k.exec.ErrorSite = "Starting to build packet";
  const float lat = static_cast<float>(
      latSign * (10 * latTens + latUnits + (latMinutes + latHundredths / 100.0) / 60.0));
  const float lon = static_cast<float>(
      lonSign * (100 * h + 10 * lonTens + lonUnits + (lonMinutes + lonHundredths / 100.0) / 60.0));
  const int pm = k.st.PM;
  const std::string symbol = pm > 0 ? SymbolBySsid(k, pm) : ".";

  k.exec.ErrorSite = "Assembling...";
  // The header stays; the plain report replaces the information up to the
  // comment, which follows it with 21 blanks added. The report is built at
  // the end of the line and then turned in ahead of the comment, so that
  // the line's own storage serves.
  const size_t size = line.size();
  const size_t headerEnd = static_cast<size_t>(std::clamp(colon, 0, static_cast<int>(size)));
  const size_t commentStart = static_cast<size_t>(std::clamp(colon + 7, 0, static_cast<int>(size)));
  line += k.st.ReportPrefix;
  AppendPosText(line, lat, lon);
  line += symbol;
  AppendDeg3(line, course);
  line += '/';
  AppendDeg3(line, speed);
  line += "/KIVOc ";
  std::rotate(line.begin() + static_cast<std::ptrdiff_t>(commentStart), line.begin() + static_cast<std::ptrdiff_t>(size),
              line.end());
  line.erase(headerEnd, commentStart - headerEnd);
  const size_t comment = line.size() - (size - commentStart);
  line.append(21, ' ');
  if (fresh == 0) SetMid(line, static_cast<int>(comment) + 11, " (old fix)");
  k.exec.ErrorSite = "Finished Ckivo";
}

}  // namespace kv
