// The mode line and the flag line.
#include "common/status_lines.h"

#include "common/text.h"

namespace kv {

namespace {

void PrintAt(Console& c, int row, const std::string& text) {
  c.io.screen.Locate(row, 1);
  c.io.screen.Print(text);
}

std::string OnOff(bool flag, const char* on, const char* off) { return flag ? on : off; }

}  // namespace

// The first field is five characters either way, so the device field starts at column 6, which
// ModeLine relies on when it prints the link mark over it. Nothing is cut here; ModeLine cuts the
// result to 80 characters.
std::string ModeLineText(const Console& con, const Settings& c) {
  std::string line = c.Dfsp ? " DFS " : Spaces(5);
  std::string device = c.WxOnAux ? "| wx  " : "| TNC ";
  // Each test that holds replaces the earlier choice, so the order is the priority: with DfUnit
  // and GpsOnAux both set the field reads "| GPS ", and GpsInputOff beats them all.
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
  // NumText puts a space before a non-negative number, and Right keeps the last seven characters:
  // 10 and 600 give " 10/ 600", shown as "10/ 600".
  line += "|" + Right(NumText(c.GpsReadInterval) + "/" + NumText(c.OwnReportInterval), 7);
  line += OnOff(c.Dgps, "|DGPS", "|dgps");
  line += "|MYA " + Pad(c.RelayAlias, 6);
  line += c.AltPathPercent != 0 ? "|" + c.AltPathName + Right(NumText(c.AltPathPercent), 2)
                                : std::string("|    ");
  line += "| " + Pad(Mid(c.MapListName, 9, 4), 4);
  line += OnOff(con.BeepsOff, "| beeps ", "| BEEPS ");
  return line;
}

std::string FlagLineText(const Settings& c) {
  std::string line = OnOff(c.Transmit && c.TncPortInUse, " XMT ", " xmt ");
  line += OnOff(c.Logging, "| LOG ", "| log ");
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

// The TNC port is tested first, so with both links down only "|NOTNC" shows. Each mark is six
// characters, the width of the device field, and so covers it completely.
std::string LinkDownMark(const Console& c, const Settings& cfg) {
  if (c.TncLinkDown) return "|NOTNC";
  if (c.AuxLinkDown) return cfg.GpsOnAux ? "|NOGPS" : "|NOAUX";
  return {};
}

void ModeLine(Console& c, Settings& cfg) {
  const int row = c.Rows - 2;
  // Blank the row first: the new text may be shorter than the old and would leave its tail behind.
  PrintAt(c, row, Spaces(80));
  PrintAt(c, row, Left(ModeLineText(c, cfg), 80));
  if (const std::string mark = LinkDownMark(c, cfg); !mark.empty()) {
    // The device field: nothing else writes there, so the mark stays.
    Screen& s = c.io.screen;
    const int fg = s.Foreground(), bg = s.Background();
    s.Color(kLightRed, bg);
    c.io.screen.Locate(row, kDeviceFieldColumn);
    s.Print(mark);
    s.Color(fg, bg);
  }
  FrameRow(c, row, kLightRed);
  FlagLine(c, cfg);
}

void FlagLine(Console& c, Settings& cfg) {
  // Done before the text is built, so the line shows the new state. Nothing here sets Transmit
  // again when the port comes back.
  if (!cfg.TncPortInUse) cfg.Transmit = false;
  const int row = c.Rows - 1;
  PrintAt(c, row, Spaces(80));
  PrintAt(c, row, Left(FlagLineText(cfg), 80));
  FrameRow(c, row, kLightRed);
}

}  // namespace kv
