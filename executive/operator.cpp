// Screen fields, prompts, delays and alert sounds.
#include "executive/operator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/text.h"
#include "executive/program.h"

namespace kv {

namespace {

// Draws the framed rows of the operator's screen, reads typed answers and single keys, waits, and
// plays alert tones. The row routines print through PrintAt and take their frame from RowTop, so
// their places depend on exec.Rows and exec.RowHeight. The loops of AskLine, MenuPrompt and Delay
// ask StopRequested on each pass, so a quit ends them early. While exec.Dozing is set, Beep,
// StatusField and NoticeField do nothing; TextPage clears the flag and restores the screen mode.
struct Tone {
  double frequency;
  double ticks;
};

// The tones of one alert code, in the order they play.
std::vector<Tone> BeepTones(int code) {
  auto repeat = [](std::vector<Tone> part, int times) {
    std::vector<Tone> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // A 0.1 s rest, in ticks.
  const double pause = 0.1 * kTicksPerSecond;
  switch (code) {
    case 1:
    case 2: return {{700, 1}};
    case 3: return {{800, 3}, {400, 3}};
    case 4: return {{800, 1}, {600, 1}};
    case 5: return {{1000, 0.8}, {2500, 0.8}, {1500, 0.8}, {3000, 1}};
    case 6: return {{1000, 0.8}, {1500, 0.8}};
    case 7: return {{1000, 1}, {1500, 1}, {2250, 1}};
    case 8: return {{200, 3}, {700, 3}, {1500, 3}};
    case 9: return repeat({{200, 3}, {700, 3}, {1500, 3}}, 3);
    case 10: return repeat({{800, 3}, {1600, 3}}, 5);
    case 11: return {{1200, 4}, {2200, 5}, {700, 4}};
    case 12: return {{800, 2}, {1900, 2}, {500, 2}};
    case 13: return {{3000, 1}};
    // The rest after each tone keeps the eight equal tones apart; without it they would follow one
    // another with no gap.
    case 14: return repeat({{2000, 1}, {kRestFrequency, pause}}, 8);
    // An unknown code gives an empty list, so Beep plays nothing.
    default: return {};
  }
}

void PrintAt(Kivo& k, int row, int col, const std::string& text) {
  k.io.screen.Locate(row, col);
  k.io.screen.Print(text);
}

}  // namespace

// The product is rounded, not the height, so errors do not add up: with a RowHeight of 8.14, row
// 11 starts at 81.4, rounded to 81, where ten rounded heights would give 80.
int RowTop(const Kivo& k, int row) {
  return static_cast<int>(std::lround((row - 1) * k.exec.RowHeight));
}

// The lower edge lies where the next row starts, so neighbouring frames share that line and the
// later one sets its colour.
void FrameRow(Kivo& k, int row, int colour) {
  k.io.screen.Box(0, RowTop(k, row), kScreenWidth - 1, RowTop(k, row + 1), colour);
}

// The answer latches in QuitRequested: once true it stays true, even if the clock is moved. An
// EndEpoch of 0 means no time limit.
bool StopRequested(Kivo& k) {
  if (k.exec.QuitRequested) return true;
  if (k.io.display.CloseRequested() ||
      (k.exec.EndEpoch > 0 && k.io.clock.EpochSeconds() >= k.exec.EndEpoch)) {
    k.exec.QuitRequested = true;
  }
  return k.exec.QuitRequested;
}

void WaitStep(Kivo& k, double seconds) {
  k.io.Idle();
  k.io.clock.Sleep(seconds);
}

void Beep(Kivo& k, int code) {
  if (k.exec.Dozing) return;
  // With beeps off only code 1 still sounds, cut from 1 tick to 0.3.
  if (k.cfg.BeepsOff) {
    if (code == 1) k.io.speaker.Sound(700, 0.3);
    return;
  }
  for (const Tone& t : BeepTones(code)) k.io.speaker.Sound(t.frequency, t.ticks);
}

// Padding to 20 fills columns 60 to 79, wiping what a longer earlier text left there.
void StatusField(Kivo& k, const std::string& text, int colour) {
  if (k.exec.Dozing) return;
  PrintAt(k, 1, 60, Pad(text, 20));
  k.io.screen.Box(404, 0, 639, RowTop(k, 2), colour);
}

void NoticeField(Kivo& k, const std::string& text, int colour) {
  if (k.exec.Dozing) return;
  PrintAt(k, 1, 17, Pad(" " + text, 34));
  // Colour 0 leaves the present frame as it is.
  if (colour != 0) k.io.screen.Box(132, 0, 402, RowTop(k, 2), colour);
}

// Shares row Rows - 1 with FlagLine, so whichever is drawn last is the one seen. Cutting at 80
// keeps a long text from running past the row.
void BottomLine(Kivo& k, const std::string& text, int colour) {
  const int row = k.exec.Rows - 1;
  PrintAt(k, row, 1, Spaces(80));
  PrintAt(k, row, 1, Left(text, 80));
  FrameRow(k, row, colour);
}

// Takes the row of the mode line, which stays covered until ModeLine draws it again.
void InputRow(Kivo& k) {
  const int row = k.exec.Rows - 2;
  PrintAt(k, row, 1, Spaces(79));
  FrameRow(k, row, 14);
  k.io.screen.Locate(row, 2);
}

void AskLine(Kivo& k, std::string& answer, const std::string& question) {
  InputRow(k);
  k.io.screen.Print(question);
  if (answer == "X") return;
  const int row = k.exec.Rows - 2;
  // Taken after the question is printed, since backspacing computes its columns from here.
  const int startCol = k.io.screen.CursorCol();
  std::string typed;
  while (!StopRequested(k)) {
    std::string key = k.io.keyboard.ReadKey();
    if (key.empty()) {
      WaitStep(k);
      continue;
    }
    if (key == key::Enter) break;
    if (key == key::Backspace) {
      if (!typed.empty()) {
        // After "AB" typed from column 20, one character is left, so column 21 is blanked and the
        // cursor returns there.
        typed.pop_back();
        PrintAt(k, row, startCol + static_cast<int>(typed.size()), " ");
        k.io.screen.Locate(row, startCol + static_cast<int>(typed.size()));
      }
      continue;
    }
    // Extended keys and control characters are not part of an answer.
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 32) continue;
    typed += key;
    k.io.screen.Print(key);
  }
  // A stop request leaves the loop as Enter does, so a partly typed text is still stored. Enter
  // alone stores "", replacing what the caller passed in.
  answer = Upper(typed);
}

std::string MenuPrompt(Kivo& k, const std::string& prompt) {
  const int row = k.exec.Rows;
  PrintAt(k, row, 1, Pad(" " + prompt + " ? _", 80));
  FrameRow(k, row, 14);
  const double start = k.io.clock.Timer();
  std::string key;
  while (!StopRequested(k)) {
    key = k.io.keyboard.ReadKey();
    if (!key.empty()) break;
    // The absolute value covers midnight: from 86390 to 5 the difference is -86385, which ends the
    // prompt at once instead of holding it for most of a day.
    if (std::fabs(k.io.clock.Timer() - start) >= 20) break;
    WaitStep(k);
  }
  key = Upper(key);
  if (key == key::Enter) key.clear();
  PrintAt(k, row, 1, Spaces(80));
  FrameRow(k, row, 0);
  // The key is also left in KeyCode, where it replaces the key that opened the prompt.
  k.exec.KeyCode = key;
  return key;
}

void Delay(Kivo& k, double seconds) {
  double start = k.io.clock.Timer();
  while (!StopRequested(k)) {
    const double now = k.io.clock.Timer();
    if (now < start) start = now;  // midnight: the wait starts again
    const double left = seconds - (now - start);
    // The clock's own rounding can leave a sliver that no sleep can pass.
    if (left <= 1e-6) break;
    k.io.Idle();
    // Slices of at most 0.05 s keep the window served and let a stop request be noticed during a
    // long delay.
    k.io.clock.Sleep(std::clamp(left, 0.001, 0.05));
  }
}

void TncDelay(Kivo& k, double seconds) {
  // Only short delays grow with a slower line: 0.05 s becomes 0.2 s at 2400 and 0.4 s at 1200,
  // while 0.1 s stays as it is.
  if (seconds < 0.1) {
    const std::string& rate = k.cfg.TncBaud;
    double factor = 1;
    if (rate == "4800") factor = 2;
    else if (rate == "2400") factor = 4;
    else if (rate <= "1200") factor = 8;  // as text: "1200" and anything sorting before it
    seconds *= factor;
  }
  Delay(k, seconds);
}

namespace {

std::string OnOff(int flag, const char* on, const char* off) { return flag ? on : off; }

}  // namespace

std::string ModeLineText(const Kivo& k) {
  const Settings& c = k.cfg;
  std::string line = c.Dfsp ? " DFS " : Spaces(5);
  std::string device = c.WxOnAux ? "| wx  " : "| TNC ";
  // Later tests override earlier ones, so the order is the priority: with WxOnAux and GpsOnAux
  // both set the field reads GPS, and GpsInputOff beats them all.
  if (c.DfUnit) device = "| df  ";
  if (c.SinglePortGps) device = "| spm ";
  if (c.HspSwitching) device = "| hsp ";
  if (c.GpsOnAux) device = "| gps ";
  if (c.StreetOutput) device = "|strts";
  if (c.Arnav) device = "|arnav";
  if (c.DeLormeUnit) device = "|dlrme";
  device = Upper(device);
  if (c.GpsInputOff) device = "| OFF ";
  line += device;
  line += c.ScreenSaver ? std::string("| SCRNSVR ") : "| " + c.TncBaud + Spaces(4);
  line += "|" + NumText(c.CwSpeed);
  line += OnOff(c.GatewayFilter, "|GFL", "|gfl");
  line += c.DirectFilter ? "|DIRECT" : OnOff(c.JunkFilter, "| JUNK ", "| junk ");
  line += "|" + Right(NumText(c.GpsReadInterval) + "/" + NumText(c.OwnReportInterval), 7);
  line += OnOff(c.Dgps, "|DGPS", "|dgps");
  line += "|MYA " + Pad(c.RelayAlias, 6);
  line += c.AltPathPercent != 0 ? "|" + c.AltPathName + Right(NumText(c.AltPathPercent), 2)
                                : std::string("|    ");
  line += "| " + Pad(Mid(c.MapListName, 9, 4), 4);
  // Capitals stand for sound on, so the texts are swapped for a flag that means off.
  line += OnOff(c.BeepsOff, "| beeps ", "| BEEPS ");
  return line;
}

std::string FlagLineText(const Kivo& k) {
  const Settings& c = k.cfg;
  std::string line = OnOff(c.Transmit && c.TncPortInUse, " XMT ", " xmt ");
  line += OnOff(c.Logging, "| LOG ", "| log ");
  // This field appears only when set, so the fields after it shift right.
  if (c.Qrt) line += "| QRT ";
  line += OnOff(c.UpMode, "| UP ", "| up ");
  line += OnOff(c.DeadReckoning, "| DR ", "| dr ");
  line += OnOff(c.CwIdent, "| CW ", "| cw ");
  if (c.WxSymbolOption) line += "| WX ";  // weather stations drawn with weather symbols
  if (c.FreqFileNaming) line += "|FREQ";
  line += OnOff(c.PositionFilter, "|pfl", "|PFL");
  line += OnOff(c.SpecialMode, "|*SPCL*", "| BCNS ");
  if (!c.OtherBcnsFilter) line += "| othr ";
  if (c.GdInToFilter) line += "|GDinTO";
  if (c.DxMode) line += "| *DX* ";
  line += OnOff(c.HfBand, "HF  ", "VHF ");
  line += OnOff(c.DoubleXmit, "| 2*", "|   ");
  line += OnOff(c.Fading, "|FADE", "|fade");
  line += "|" + Pad(Mid(c.DigiPath, 2), 28);
  return line;
}

void ModeLine(Kivo& k) {
  const int row = k.exec.Rows - 2;
  PrintAt(k, row, 1, Spaces(80));
  PrintAt(k, row, 1, Left(ModeLineText(k), 80));
  FrameRow(k, row, 12);
  FlagLine(k);
}

// Clearing Transmit lasts: a port that comes back later does not switch sending on again here.
void FlagLine(Kivo& k) {
  // Without a TNC port nothing can be sent: XMT goes off, not only its text.
  if (!k.cfg.TncPortInUse) k.cfg.Transmit = 0;
  const int row = k.exec.Rows - 1;
  PrintAt(k, row, 1, Spaces(80));
  PrintAt(k, row, 1, Left(FlagLineText(k), 80));
  FrameRow(k, row, 12);
}

// Uses the same row as MenuPrompt, which blanks it when the prompt ends.
void StatusRow(Kivo& k, const std::string& text, int colour) {
  const int row = k.exec.Rows;
  PrintAt(k, row, 1, Spaces(80));
  PrintAt(k, row, 1, Left(text, 80));
  FrameRow(k, row, colour);
}

void TextPage(Kivo& k) {
  Screen& s = k.io.screen;
  if (k.exec.Dozing) {
    k.exec.Dozing = false;
    s.SetMode(k.exec.ScreenMode);
    if (k.exec.Rows != 25) s.SetTextRows(k.exec.Rows);
  }
  if (k.exec.TwoPages) {
    // Drawing moves to page 0 while the shown page stays up, so if another page is showing, the
    // clearing is not seen until the last SetPages.
    s.SetPages(0, s.ShownPage());
    k.exec.VisiblePage = 0;
  }
  s.Cls();
  if (k.exec.TwoPages) s.SetPages(0, 0);
}

}  // namespace kv
