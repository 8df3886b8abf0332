/*
 * Paces what the station sends and plays text as Morse tones. Beacon period, packet count, sector
 * and last quarter minute are kept in RadioState, so a call picks up where the previous one
 * stopped. MeteorScatterSwitch asks its questions, stores heading and power in the own beacon
 * record and sets the TNC up again; MeteorScatterStep then uses the sector and duty cycle on later
 * passes to decide when to send. SendCw looks characters up through MorseCode and plays them on
 * the speaker.
 */
#include "radio/pacing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/console.h"
#include "common/platform/speaker.h"
#include "common/program.h"
#include "common/text.h"
#include "radio/tnc.h"
#include "radio/tnc_path.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

constexpr double kLoadWindow = 600;  // seconds: a longer gap gives no load figure
constexpr double kCwPitch = 800;     // Hz

// Character followed by its code; the first entry, a space with spaces
// after it, is the gap between words.
constexpr std::array<std::string_view, 42> kCwTable = {
    "    ",    "A.-",    "B-...",  "C-.-.",  "D-..",   "E.",     "F..-.",   "G--.",    "H....",
    "I..",     "J.---",  "K-.-",   "L.-..",  "M--",    "N-.",    "O---",    "P.--.",   "Q--.-",
    "R.-.",    "S...",   "T-",     "U..-",   "V...-",  "W.--",   "X-..-",   "Y-.--",   "Z--..",
    "..-.-.-", ",--..--", "=-...-", "/-..-.", "1.----", "2..---", "3...--",  "4....-",  "5.....",
    "6-....",  "7--...", "8---..", "9----.", "0-----", "?..--..",
};

// The own outgoing message line when exactly one is waiting, else empty.
std::string OnlyOwnMessage(const Kivo& k) {
  return k.proto.Outgoing.size() == 1 ? k.proto.Outgoing[0].text : std::string();
}

// The sector a station's own position suggests: north-east of the
// 95 degree meridian and 38 degree parallel is 1, and so on round.
int DefaultSector(const std::string& own) {
  // The degrees are compared as text, which works while both fields hold zero-padded digits of
  // fixed width. The limits themselves count as south and east: latitude 38 with longitude 095
  // gives 2, while 45 with 122 gives 4.
  const std::string lon = Mid(own, plist::LonDegrees);
  const std::string lat = Mid(own, plist::LatDegrees);
  const bool south = lat <= "38";
  const bool west = lon > "095";
  if (south) return west ? 3 : 2;
  return west ? 4 : 1;
}

}  // namespace

void NextBeacon(Kivo& k) {
  RadioState& r = k.radio;
  const float cap = 2 * k.cfg.MaxPacketInterval;
  // With a MaxPacketInterval of 300, a period of 120 becomes 242, then 486, then 600 instead of
  // 974.
  r.BeaconPeriod = 2 * r.BeaconPeriod + 2;
  if (r.BeaconPeriod > cap) r.BeaconPeriod = cap;
  r.NextBeaconTime = k.io.clock.Timer() + r.BeaconPeriod;
}

void ChannelLoad(Kivo& k) {
  RadioState& r = k.radio;
  const double now = k.io.clock.Timer();
  const double d = now - r.ChannelLoadStart;
  // A gap of zero or less, as when the clock has gone back, would divide by zero or give a
  // negative load.
  if (d > 0 && d < kLoadWindow) {
    const double load = std::floor(r.PacketTotal * 200 / d);
    if (load > 30 && !k.con.Dozing) {
      const int row = k.con.Rows;
      k.io.screen.Locate(row, 56);
      k.io.screen.Print(Pad(Left(" Channel Load is at" + NumText(load) + "%", 25), 25));
      const int colour = load > 90 ? kLightRed : load > 60 ? kYellow : kLightGreen;
      k.io.screen.Box(440, RowTop(k.con, row), kScreenWidth - 1, RowTop(k.con, row + 1), colour);
    }
  }
  r.ChannelLoadStart = now;
  r.PacketTotal = 0;
}

int MeteorScatterWindow(const std::string& timeText) {
  const std::string s = Right(timeText, 2);
  if (s >= "15" && s <= "29") return 1;
  if (s >= "30" && s <= "44") return 2;
  if (s >= "45" && s <= "59") return 3;
  return 0;
}

// 33 percent gives 8 + 4.125, so 12 copies; 100 percent gives 20.
int MeteorScatterRepeats(int dutyCycle) { return static_cast<int>(std::floor(8 + dutyCycle / 8.0)); }

void MeteorScatterStep(Kivo& k) {
  RadioState& r = k.radio;
  if (!k.cfg.Transmit || !k.cfg.MeteorScatter) return;
  const int window = MeteorScatterWindow(k.io.clock.Time());
  // Sector 4 (north-west) takes the quarter minute the others leave free.
  const int sectorWindow = r.MsSector % 4;
  // At 33 percent f is 2.94, so a draw between 0 and 1 passes about one time in three; at 100
  // percent f is below 1 and the draw passes every time. The limit of 3 keeps lower duty cycles at
  // one chance in three.
  const double f = std::min(100.0 / (r.MsDutyCycle + 1), 3.0);
  // One chance at the start of each of the station's own windows.
  if (window == sectorWindow && window != r.MsWindow && std::floor(k.random.Next() * f) == 0) {
    Screen& s = k.io.screen;
    s.Locate(2, 54);
    s.Print(" TRANSMITTING MSCATTER");
    s.Box(53 * 8 - 2, RowTop(k.con, 2), 76 * 8 + 1, RowTop(k.con, 3), kYellow);
    Beep(k.con, Alert::Warning);
    std::string text = OnlyOwnMessage(k);
    if (!text.empty()) {
      text = Mid(text, 14);
      text = Left(text, static_cast<int>(text.size()) - 2);
    } else if (!k.st.LList.empty()) {
      text = Mid(k.st.LList[0], Onward(llist::BeaconText));
    }
    const std::string line = RTrim(text) + "\r";
    for (int i = 0; i < MeteorScatterRepeats(r.MsDutyCycle); ++i) TncWrite(k, line);
    r.LastTransmitTime = k.io.clock.Timer();
  }
  // Stored on passes that sent nothing too, so a lost draw is not repeated until the window comes
  // round in the next minute.
  r.MsWindow = window;
}

void MeteorScatterSwitch(Kivo& k) {
  Settings& c = k.cfg;
  RadioState& r = k.radio;
  if (c.MeteorScatter) {
    c.MeteorScatter = false;
    return;
  }
  // MeteorScatter must be set before InitTnc runs below, which picks the unproto address and sends
  // FULL ON according to it.
  c.GdInToFilter = c.DirectFilter = c.MeteorScatter = true;
  c.Fading = false;
  k.exec.FadingOffTime = k.io.clock.Timer();
  c.OtherBcnsFilter = false;

  std::string answer;
  AskLine(k.con, answer, "Enter beam heading");
  double code = 48 + Val(answer) / 10;
  // The heading becomes one character for tens of degrees, skipping the seven codes between 9 and
  // A: 90 gives 9, 100 gives A and 350 gives Z.
  if (code > 57) code += 7;
  const char heading = static_cast<char>(std::clamp(std::lround(code), 48L, 90L));
  answer.clear();
  AskLine(k.con, answer, "Enter transmitter power");
  const double watts = std::max(0.0, Val(answer));
  // One digit for the square root of a tenth of the power, cut to a whole number: 100 watts gives
  // 3, less than 40 gives 1, and 810 or more gives 9.
  const char power = static_cast<char>(std::clamp(48 + static_cast<int>(std::sqrt(watts / 10)), 49, 57));
  if (!k.st.LList.empty()) {
    std::string& own = k.st.LList[0];
    SetMid(own, llist::Head, Pad(c.Callsign, plist::CallSign.len) + " " + Pad(k.st.ReceiveStamp, 6) + " ");
    SetMid(own, llist::BeaconText, Pad(std::string("^") + heading + power, llist::BeaconText.len));
  }

  answer.clear();
  AskLine(k.con, answer, "Enter XMT duty cycle in percent (33)");
  const int duty = static_cast<int>(Val(answer));
  r.MsDutyCycle = duty > 0 && duty <= 100 ? duty : 33;
  const int sector = k.st.PList.empty() ? 1 : DefaultSector(k.st.PList[0]);
  answer.clear();
  AskLine(k.con, answer, "NE=1, SE=2, SW=3 & NW=4.  Select transmit sector (" + std::to_string(sector) + ")");
  const int chosen = static_cast<int>(Val(answer));
  r.MsSector = chosen >= 1 && chosen <= 4 ? chosen : sector;

  c.DigiPath.clear();
  r.WantedPath.clear();
  SetTncPath(k, false);
  InitTnc(k);
}

std::string_view MorseCode(char c) {
  for (std::string_view entry : kCwTable) {
    if (entry[0] == c) return entry.substr(1);
  }
  return {};
}

void SendCw(Kivo& k, const std::string& text) {
  StatusField(k.con, " Paused - Sending CW", kYellow);
  k.exec.ErrorSite = "Inside CW";
  // A CwSpeed of 15 gives a unit of 1. Speeds below 5 count as 5, which also keeps a zero setting
  // from dividing by zero.
  const double unit = 15 / std::max(5.0, static_cast<double>(k.cfg.CwSpeed));
  Speaker& speaker = k.io.speaker;
  for (char c : Upper(text)) {
    const std::string_view code = MorseCode(c);
    if (code.empty()) continue;
    for (char symbol : code) {
      if (symbol == '.') speaker.Sound(kCwPitch, unit);
      else if (symbol == '-') speaker.Sound(kCwPitch, 3 * unit);
      else speaker.Sound(kRestFrequency, 3 * unit);
      // Each symbol is followed by one unit of silence and the character by three more, so letters
      // stand four units apart. A space adds three rests of 3 + 1 units and the closing 3, 15 in
      // all.
      speaker.Sound(kRestFrequency, unit);
    }
    speaker.Sound(kRestFrequency, 3 * unit);
  }
  k.exec.ErrorSite.clear();
}

}  // namespace kv
