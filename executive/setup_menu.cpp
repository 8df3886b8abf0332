/*
 * Asks for a letter on a prompt line and carries out the change behind it, going one prompt deeper
 * for modes, other settings and the relay alias. The handlers change the shared settings in place,
 * and several then call InitTnc. SetupMenu hands its caller a word when more is to be done there,
 * and an empty string otherwise. Whichever branch ran, it ends by blanking the status row and
 * redrawing the mode line from the settings.
 */
#include "executive/setup_menu.h"

#include <algorithm>

#include "common/console.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "executive/gps_options.h"
#include "executive/help.h"
#include "executive/startup.h"
#include "map/projection.h"
#include "navigation/gps.h"
#include "radio/pacing.h"
#include "radio/tnc.h"
#include "reports/grid_squares.h"
#include "station_commands/hooking.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// The note a manually set WIDE alias leaves in the own record, over the
// course-and-speed columns and beyond.
constexpr std::string_view kWideNote = "WIDE (manual) ";
// The note is 14 characters long, so from column 45 it covers columns 45 to 58, seven more than
// the course and speed take.
constexpr Field kWideNoteField{plist::CourseSpeed.col, static_cast<int>(kWideNote.size())};

// A number typed at a prompt; an empty answer keeps the value.
void AskNumber(Kivo& k, float& value, const std::string& question) {
  std::string answer;
  AskLine(k.con, answer, question);
  const std::string typed(TrimBlanks(answer));
  if (!typed.empty()) value = static_cast<float>(Val(typed));
}

// OTHER SETUP, E: another graphics mode. A mode the display refuses (or
// no mode at all) leaves the screen as it is, with a warning.
void TryScreenMode(Kivo& k) {
  std::string answer;
  AskLine(k.con, answer, "Enter screen mode to try (2, 8 or 9)");
  const std::string typed(TrimBlanks(answer));
  if (typed.empty()) return;
  const int mode = static_cast<int>(Val(typed));
  // The text is compared, not the number, so an answer such as 9.5 or 09 is refused;
  // SwitchScreenMode runs only for a listed mode.
  const bool known = typed == "2" || typed == "8" || typed == "9";
  if (!known || !SwitchScreenMode(k, mode)) {
    Beep(k.con, Alert::Warning);
    NoticeField(k.con, "Screen mode " + typed + " not available", kLightRed);
  }
}

void OtherSetup(Kivo& k) {
  Settings& c = k.cfg;
  const std::string answer =
      MenuPrompt(k.con, "OTHER SETUP:  Avg-gnd-lvl, Beeps, DFSP, EGA, Game, MagVar, ScrnSavr,  Zone");
  if (answer == "A") {
    AskNumber(k, c.GroundLevel, "Enter your average ground level above sea level in Feet");
  } else if (answer == "B") {
    k.con.BeepsOff = !k.con.BeepsOff;
  } else if (answer == "D") {
    c.Dfsp = !c.Dfsp;
  } else if (answer == "E") {
    TryScreenMode(k);
  } else if (answer == "G") {
    c.GameMode = !c.GameMode;
    if (c.GameMode) k.proto.GamePeer = 0;
  } else if (answer == "M") {
    AskNumber(k, c.MagVariation, "Enter your magnetic variation in degrees (W is -)");
    std::string show = "X";
    AskLine(k.con, show, "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All KIVO is TRUE!");
  } else if (answer == "S") {
    c.ScreenSaver = !c.ScreenSaver;
  } else if (answer == "Z") {
    // AskNumber works on a copy, so a zone outside the open range -12 to 12 leaves the setting
    // alone: -5 is taken, 12 is not.
    float zone = c.TimeZone;
    AskNumber(k, zone, "Enter new time zone (-5 = EST)");
    if (zone > -12 && zone < 12) c.TimeZone = zone;
  }
}

std::string Modes(Kivo& k) {
  Settings& c = k.cfg;
  const std::string answer =
      MenuPrompt(k.con, "MODES:  Amtor, altNet, DX, Grid-sq, Master, Space, sPecial, slaVe, mscaT");
  // Clears columns 54 to 78 of row 2 before the letter is acted on, even one that changes nothing.
  k.io.screen.Locate(2, 54);
  k.io.screen.Print(Spaces(25));
  if (answer == "A") {
    c.AmtorMode = !c.AmtorMode;
  } else if (answer == "N") {
    c.AltNetMode = !c.AltNetMode;
    InitTnc(k);
  } else if (answer == "D") {
    c.DxMode = !c.DxMode;
    // These two follow the new DX state, so leaving DX mode sets them too, whatever they held
    // before.
    c.CwIdent = c.DxMode;
    c.OtherBcnsFilter = !c.DxMode;
    if (c.DxMode) {
      k.map.ViewLat = 15;
      k.map.ViewLon = 0;
      k.map.ViewRange = 8192;
    } else {
      // Leaving DX mode goes back to the start view and blanks the whole path list, entry 0
      // included.
      RestoreStartView(k);
      std::fill(k.st.PathList.begin(), k.st.PathList.end(), Spaces(kPRecordWidth));
    }
    k.exec.MapStale = true;
  } else if (answer == "G") {
    c.GridMode = !c.GridMode;
    c.GdInToFilter = c.GridMode;
    c.OtherBcnsFilter = !c.GridMode;
    if (c.GridMode) HookStation(k, 0);
    InitTnc(k);
    GridModeSwitch(k, c.GridMode);
    return "DoPos";
  } else if (answer == "P") {
    c.SpecialMode = !c.SpecialMode;
    if (c.SpecialMode) c.DxMode = false;
    c.OtherBcnsFilter = true;
    InitTnc(k);
    FlagLine(k.con, c);
  } else if (answer == "V") {
    // From 0 this letter gives -1 and M gives 1. From either of those both letters return to 0, so
    // changing from one to the other takes two steps.
    c.MasterSlave = c.MasterSlave == 0 ? -1 : 0;
  } else if (answer == "M") {
    c.MasterSlave = c.MasterSlave == 0 ? 1 : 0;
  } else if (answer == "T") {
    MeteorScatterSwitch(k);
  } else if (answer == "S") {
    c.SpaceMode = !c.SpaceMode;
    c.GdInToFilter = c.SpaceMode;
    if (c.SpaceMode) k.proto.SpaceSuccessTime = 0;
    InitTnc(k);
  }
  return {};
}

void RelayAlias(Kivo& k) {
  Settings& c = k.cfg;
  k.exec.FileName = "WIDE.sys";
  TextViewer(k, "WIDE.sys", 0);
  const std::string key = MenuPrompt(k.con, " Hit  W  to set wide,  R  to set RELAY,  hit ENTER to abort...");
  if (key != "W" && key != "R") return;
  // On HF both keys give ECHO, so the WIDE note below is written only off HF and only for W.
  c.RelayAlias = c.HfBand ? "ECHO" : key == "W" ? "WIDE" : "RELAY";
  InitTnc(k);
  if (c.RelayAlias == "WIDE" && !k.st.PList.empty()) SetMid(k.st.PList[0], kWideNoteField, kWideNote);
}

}  // namespace

std::string SetupMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, "SETUP:  GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide");
  std::string result;
  if (answer == "T") {
    InitTnc(k);
  } else if (answer == "S") {
    result = "SAVE";
  } else if (answer == "O") {
    OtherSetup(k);
  } else if (answer == "M") {
    result = Modes(k);
  } else if (answer == "W") {
    RelayAlias(k);
  } else if (answer == "G") {
    GpsOptionsMenu(k);
  } else if (answer == "P") {
    PositionRateQuestions(k);
  }
  StatusRow(k.con, "", kBlack);
  ModeLine(k.con, k.cfg);
  return result;
}

}  // namespace kv
