// CONTROLS: the operating switches, bands, filters and CW identification.
#include "executive/controls_menu.h"

#include "common/console.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "executive/map_keys.h"
#include "radio/pacing.h"
#include "radio/tnc.h"
#include "stations/lists.h"

namespace kv {

namespace {

void Toggle(bool& flag) { flag = !flag; }

}  // namespace

void BandsAnswer(Kivo& k, const std::string& answer) {
  Settings& c = k.cfg;
  const std::string before = c.DigiPath;
  if (answer == "H") {
    c.HfBand = true;
    if (Mid(c.DigiPath, 6, 5) == "RELAY") c.DigiPath.clear();
  } else if (answer == "V") {
    c.HfBand = false;
    if (c.DigiPath.empty()) c.DigiPath = " VIA RELAY";
  } else if (answer == "2") {
    Toggle(c.DoubleXmit);
    return;
  } else {
    return;
  }
  if (c.DigiPath != before || c.AeaTnc || c.KamTnc) InitTnc(k);
}

bool FiltersAnswer(Kivo& k, const std::string& answer) {
  Settings& c = k.cfg;
  if (answer == "D") {
    Toggle(c.DirectFilter);
  } else if (answer == "F") {
    Toggle(c.Fading);
    // Fading comes back by itself 9999 s after it was switched off.
    if (!c.Fading) k.exec.FadingOffTime = k.io.clock.Timer();
  } else if (answer == "G") {
    Toggle(c.GdInToFilter);
  } else if (answer == "H") {
    Toggle(c.GatewayFilter);
  } else if (answer == "J") {
    Toggle(c.JunkFilter);
    return c.JunkFilter;
  } else if (answer == "P") {
    Toggle(c.PositionFilter);
  } else if (answer == "O") {
    Toggle(c.OtherBcnsFilter);
    if (c.OtherBcnsFilter) c.DxMode = false;
    else c.Logging = false;
  }
  return false;
}

void CwAnswer(Kivo& k, const std::string& answer) {
  Settings& c = k.cfg;
  if (answer == "E") {
    c.CwIdent = true;
  } else if (answer == "D") {
    c.CwIdent = false;
  } else if (answer == "F") {
    if (c.DxMode) Toggle(c.DxFreqDisplay);
  } else if (answer == "S") {
    std::string speed;
    AskLine(k.con, speed, "Speed in WPM");
    const double wpm = Val(speed);
    // No answer, or no usable speed, keeps the speed there was.
    if (wpm >= 1 && wpm <= 99) c.CwSpeed = static_cast<float>(wpm);
  } else if (answer == "T") {
    SendCw(k, "test de " + Trim(c.Callsign));
  }
}

void ControlsMenu(Kivo& k) {
  Settings& c = k.cfg;
  const std::string answer = MenuPrompt(k.con, kControlsPrompt);
  bool junkNotice = false;
  if (answer == "D") Toggle(c.DeadReckoning);
  else if (answer == "K") Toggle(c.MetricUnits);
  else if (answer == "L") Toggle(c.Logging);
  else if (answer == "U") Toggle(c.UpMode);
  else if (answer == "X") Toggle(c.Transmit);
  else if (answer == "B") BandsAnswer(k, MenuPrompt(k.con, kBandsPrompt));
  else if (answer == "F") junkNotice = FiltersAnswer(k, MenuPrompt(k.con, kFiltersPrompt));
  else if (answer == "W") CwAnswer(k, MenuPrompt(k.con, kCwPrompt));
  ModeLine(k.con, k.cfg);
  // The notice goes on the input row, which the mode line shares: after it.
  if (junkNotice) {
    InputRow(k.con);
    k.io.screen.Print(kJunkNotice);
  }
}

void ControlsKey(Kivo& k) {
  ControlsMenu(k);
  // KeyCode holds the last answer given, of the menu or its sub-menu.
  const std::string& last = k.con.KeyCode;
  if (last == "R" || last == "F") ShowMapPage(k);
  else if (last == "P") ShowPositionList(k);
}

}  // namespace kv
