/*
 * Turns raw text and bytes from the serial devices into clicks, movements and degrees. A digitizer
 * line is parsed into mirrored coordinates, which DigitizerDegrees converts with the factors that
 * Calibrate must have set before. A mouse packet is read, decoded and then turned into a key for
 * the editor's commands.
 */
#include "editor/devices.h"

#include <cctype>
#include <cmath>

#include "common/platform/keyboard.h"
#include "common/text.h"

namespace kv {

bool Calibrate(DigitizerCalibration& c) {
  if (c.x1 == c.x2 || c.y1 == c.y2) return false;
  // Worked out in locals first, so a failure leaves the old factors alone. With x 4000 and 1000 at
  // longitudes 77 and 76, fx is 1/3000 degree per unit.
  const double fx = (c.lon1 - c.lon2) / (c.x1 - c.x2);
  const double fy = (c.lat1 - c.lat2) / (c.y1 - c.y2);
  if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
  c.fx = fx;
  c.fy = fy;
  return true;
}

void DigitizerDegrees(const DigitizerCalibration& c, double x, double y, double& lat, double& lon) {
  lat = (y - c.y2) * c.fy + c.lat2;
  lon = (x - c.x2) * c.fx + c.lon2;
}

namespace {

// A field of digits (blanks and a sign allowed), the way the tablet
// writes its numbers.
bool NumericField(std::string_view f) {
  f = TrimBlanks(f);
  if (!f.empty() && (f[0] == '-' || f[0] == '+')) f.remove_prefix(1);
  if (f.empty()) return false;
  for (char c : f)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
  return true;
}

}  // namespace

std::optional<DigitizerClick> ParseDigitizerLine(std::string_view line) {
  const size_t c1 = line.find(',');
  if (c1 == std::string_view::npos) return std::nullopt;
  const size_t c2 = line.find(',', c1 + 1);
  std::string_view xs = line.substr(0, c1);
  std::string_view ys = line.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
  if (!NumericField(xs) || !NumericField(ys)) return std::nullopt;
  DigitizerClick click;
  click.x = kDigitizerMirror - Val(xs);
  click.y = Val(ys);
  // The button is the last character: "01234,00567,AP3" gives x 3766, y 567 and button 3.
  click.button = line.empty() ? 0 : static_cast<int>(Val(line.substr(line.size() - 1)));
  return click;
}

DigitizerClick ParseReferenceLine(std::string_view line) {
  DigitizerClick click;
  click.x = kDigitizerMirror - Val(MidView(line, 1, 5));
  click.y = Val(MidView(line, 7, 5));
  return click;
}

double DegreesMinutes(std::string_view answer) {
  const size_t comma = answer.find(',');
  const double deg = Val(answer.substr(0, comma));
  const double min = comma == std::string_view::npos ? 0 : Val(answer.substr(comma + 1));
  // A "-0" degree keeps the sign of its minutes' hemisphere.
  const bool negative = deg < 0 || (deg == 0 && TrimBlanks(answer).substr(0, 1) == "-");
  // Minutes are added to the size of the degrees and the sign comes last: "-76,30" gives -76.5 and
  // "-0,30" gives -0.5.
  const double v = std::fabs(deg) + min / 60;
  return negative ? -v : v;
}

MousePacket DecodeMousePacket(int b0, int b1, int b2) {
  MousePacket p;
  p.buttons = b0 - 192;
  p.dx = b1 >= 128 ? b1 - 128 : 0;
  p.dy = b2 >= 128 ? b2 - 128 : 0;
  // Six-bit values above 31 are negative: a byte of 190 gives 62, hence -2.
  if (p.dx > 31) p.dx -= 64;
  if (p.dy > 31) p.dy -= 64;
  return p;
}

std::optional<MousePacket> ReadMousePacket(SerialPort& port) {
  std::string b = port.Read(1);
  if (b.empty()) return std::nullopt;
  const int b0 = static_cast<unsigned char>(b[0]);
  if (b0 < 192) return std::nullopt;  // not a packet start: skipped
  std::string rest = port.Read(2);
  // A byte that did not arrive counts as 0, which decodes as no movement.
  const int b1 = rest.size() > 0 ? static_cast<unsigned char>(rest[0]) : 0;
  const int b2 = rest.size() > 1 ? static_cast<unsigned char>(rest[1]) : 0;
  return DecodeMousePacket(b0, b1, b2);
}

std::string MouseButtonKey(const MousePacket& p) {
  int b = p.buttons;
  const bool left = b > 31;
  if (left) b -= 32;
  // The left button is worth 32 and the right 16, so both together, 48, leave 16 here and give
  // "F".
  if (b > 15) return std::string(1, 'F');  // the right button, alone or with the left
  return left ? key::Alt('A') : std::string();
}

}  // namespace kv
