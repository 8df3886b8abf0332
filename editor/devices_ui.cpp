/*
 * Connects a digitizer or a serial mouse and turns what it sends into cursor moves and editing
 * commands. The dialogues open the port through OpenPort, which starts p.dev afresh, so one serial
 * device is held at a time. A digitizer takes part in polling only after DigitizerSetup has stored
 * its calibration; a mouse works as soon as it is open, and four left clicks, passed on by
 * Dispatch, can refine its scale. PollDevices then checks the link, reads one click or packet per
 * call, moves the cursor and acts there. PollWindowMouse does the same for the window's own mouse
 * without using p.dev.
 */
#include "editor/devices_ui.h"

#include <cmath>

#include "common/platform/keyboard.h"
#include "common/text.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/prompts.h"

namespace kv {

namespace {

constexpr double kClickTone = 150;
constexpr double kClickTicks = 3;

void Lines(Planko& p, int row, std::initializer_list<const char*> lines) {
  Screen& s = p.io.screen;
  for (const char* l : lines) {
    // Lines that would reach the prompt row are dropped.
    if (row >= kPromptRow) return;
    s.Locate(row++, 1);
    s.Print(l);
  }
}

bool OpenPort(Planko& p, int com, const SerialSettings& settings, Device device) {
  const std::string name = "COM" + std::to_string(com) + ":";
  std::string error;
  std::unique_ptr<SerialPort> port = p.io.serial.Open(name, settings, &error);
  // p.dev is replaced only once the new port is open, so a failed attempt leaves the present
  // device working.
  if (!port) {
    Refuse(p, Left(" Cannot open " + name + " " + error, 80));
    return false;
  }
  // The fresh state lets go of the old port and clears its calibration, pending mouse steps and
  // fault count, none of which apply to the new device.
  p.dev = DeviceState{};
  p.dev.device = device;
  p.dev.port = std::move(port);
  return true;
}

// One whole line from the device, waiting for it; false when a key came
// first or the program is ending.
bool WaitDeviceLine(Planko& p, std::string& line) {
  std::string got;
  while (!StopRequested(p.con)) {
    // The key that ends the wait is used up here and does not reach Dispatch.
    if (!p.io.keyboard.ReadKey().empty()) return false;
    if (!p.dev.port) return false;
    bool complete = false;
    // The short wait lets the keyboard be looked at between reads, so a line may come in pieces:
    // "01200,0" in one pass and "3400,AP1" in the next are joined in got, and complete turns true
    // with the line end.
    got += ReadPortLine(*p.dev.port, p.io.clock, 0.05, &complete);
    if (complete) {
      line = got;
      return true;
    }
    if (got.size() > 256) got.clear();  // no line end in sight: not a tablet
    WaitStep(p.con);
  }
  return false;
}

// A click line taken: the tone, the cursor moved. False for a line that
// is not a click (nothing changes).
bool TakeClick(Planko& p, const std::string& line, int* button) {
  // The tone sounds before the line is parsed, so the operator also hears a click that is then
  // turned down.
  p.io.speaker.Sound(kClickTone, kClickTicks);
  const std::optional<DigitizerClick> click = ParseDigitizerLine(line);
  if (!click) return false;
  double lat = 0, lon = 0;
  DigitizerDegrees(p.dev.cal, click->x, click->y, lat, lon);
  // Positions beyond 90 degrees of latitude or 360 of longitude are refused before the cursor or
  // the button is touched. MoveCursor itself checks only for finite values.
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 360) return false;
  // Callers that do not care which button was pressed pass a null pointer.
  if (button) *button = click->button;
  MoveCursor(p, lat, lon);
  return true;
}

// A reference point of the set-up: degrees asked, then a click read.
bool ReferencePoint(Planko& p, int row, const char* latQ, const char* lonQ, const char* place, double& x,
                    double& y, double& lat, double& lon) {
  // The degrees are written to the caller's variables before the click arrives, so after a false
  // result they may hold half a reference point. DigitizerSetup therefore works on a local
  // calibration.
  lat = DegreesMinutes(Ask(p, latQ));
  lon = DegreesMinutes(Ask(p, lonQ));
  Prompt(p, place);
  std::string line;
  if (!WaitDeviceLine(p, line)) return false;
  p.io.speaker.Sound(kClickTone, kClickTicks);
  // This reads fixed columns, not the comma: "01200,03400" gives x = 5000 - 1200 = 3800 and y =
  // 3400. The mirrored x is also what appears on the screen below.
  const DigitizerClick c = ParseReferenceLine(line);
  x = c.x;
  y = c.y;
  p.io.screen.Locate(row, 1);
  p.io.screen.Print("Digitizer reads " + NumText(x) + " " + NumText(y));
  return true;
}

}  // namespace

bool OpenMouse(Planko& p, int com) {
  if (!OpenPort(p, com, SerialSettings{1200, 'N', 8, 1}, Device::Mouse)) return false;
  const double k = CurrentScale(p).k;
  // To begin with, one count moves the cursor one screen pixel at the present range: with k = 40
  // that is 0.025 degree. The scale is kept in degrees, so after a zoom a count covers a different
  // number of pixels.
  p.dev.sx = p.dev.sy = 1 / k;
  Prompt(p, "Left button is alt-ADD.  Right button is FIND.");
  return true;
}

void MouseDialogue(Planko& p) {
  const std::string a = AskUpper(p, "Mouse on COM 1, 2 or None");
  // Any answer but 1 or 2 leaves the present device as it is.
  if (a == "1" || a == "2") OpenMouse(p, a == "1" ? 1 : 2);
}

void DeviceDialogue(Planko& p) {
  const std::string a = AskUpper(p, "Select (D)igitizer or (P)oor-Man's-Mouse-Mode");
  if (a == "D") {
    DigitizerSetup(p);
    // The set-up leaves a text page behind wherever it stops, so the map is redrawn whether or not
    // it succeeded.
    Redraw(p);
    return;
  }
  if (a != "P") return;
  // A mouse that is already open is used as it stands; the port is asked for only when there is
  // none.
  if (!p.dev.MouseActive()) {
    const std::string c = AskUpper(p, "Mouse on COM 1, 2 or None");
    if ((c != "1" && c != "2") || !OpenMouse(p, c == "1" ? 1 : 2)) return;
  }
  ShowTextPage(p);
  Lines(p, 6, {"POOR-MANS-MOUSE-MODE  (Digitizer)", "",
               "We must first calibrate the mouse movement with actual LAT/LONG movements.",
               "Perform the following steps in sequence.  If you mess up, START PROGRAM OVER!",
               "During this process, ignore the cursor on the screen.", "",
               "Lift and move mouse to a low LATTITUDE mark.  Hit left button.",
               "     move mouse carefully up to an UPPER LATTITUDE mark.  Hit left button.",
               "Lift and move mouse to a right LONGITUDE mark.  Hit left button.",
               "     move mouse carefully to a LEFT LONGITUDE mark.  Hit left button."});
  // Set last, because opening the port resets p.dev. From here on Dispatch hands Alt-A to
  // MouseCalibrationStep instead of adding points.
  p.dev.calibrationSteps = 4;
}

namespace {

// A mouse scale from the degrees the operator says the cursor moved over
// `moved` degrees at one screen pixel a count; false (scale unchanged)
// when it did not move.
bool ScaleFromAnswer(Planko& p, const char* question, double moved, double& scale) {
  const double answer = AskNumber(p, question);
  // The degrees the cursor moved are turned back into mouse counts. With k = 40, a cursor that
  // moved 5 degrees stands for 200 counts; if the operator answers 2 degrees, the scale becomes 2
  // / 200 = 0.01 degree a count.
  const double counts = moved * CurrentScale(p).k;
  // The zero test comes first so that the division is not reached without movement. An answer that
  // is not finite is refused here as well.
  if (counts == 0 || !std::isfinite(answer / counts)) return false;
  scale = answer / counts;
  return true;
}

}  // namespace

void MouseCalibrationStep(Planko& p) {
  DeviceState& d = p.dev;
  // The steps count down in pairs: 4 and 2 remember where a move starts, 3 and 1 measure it and
  // set the latitude and then the longitude scale. A click with no step pending changes nothing.
  switch (d.calibrationSteps) {
    case 4: d.calLat0 = p.view.cursorLat; break;
    case 3:
      if (!ScaleFromAnswer(p, "Enter total LAT moved in Degrees", p.view.cursorLat - d.calLat0, d.sy)) {
        Refuse(p, " No mouse movement between the clicks: start again at the low LATTITUDE mark");
        // Back to the start of the latitude pair, since the low mark has to be clicked again.
        d.calibrationSteps = 4;
        return;
      }
      break;
    case 2: d.calLon0 = p.view.cursorLon; break;
    case 1:
      if (!ScaleFromAnswer(p, "Enter total LONG moved in Degrees", p.view.cursorLon - d.calLon0, d.sx)) {
        Refuse(p, " No mouse movement between the clicks: start again at the right LONGITUDE mark");
        // Only the longitude pair is repeated; the latitude scale already found is kept.
        d.calibrationSteps = 2;
        return;
      }
      break;
    default: return;
  }
  // Reached only by a step that succeeded, because a failed one has set its own step number and
  // returned.
  --d.calibrationSteps;
  // After the fourth click the instructions give way to the map.
  if (d.calibrationSteps == 0) Redraw(p);
}

void DigitizerSetup(Planko& p) {
  ShowTextPage(p);
  Lines(p, 2, {"DIGITIZER INITIALIZATION:", "",
               "This routine will replace many CURSOR functions with the Digitizer's MOUSE.",
               "Assuming your digitizer can output an X,Y,C format.", "",
               "Only Mercator projection charts will give absolutely accurate results.  Other",
               "types, Lambert Conformal, Conical, etc will induce distortions.", "",
               "The digitizr should operate at 9600,N,8,1 in POINT mode with 200 LPI resolution.",
               "The FORMAT outputs X,Y,C values separated by commas (C is for button pressed.", "",
               "Set up the digitizer according to your model's instructions.  For the model",
               "23360, use the drawing board menu by pressing the mouse button 0 on the SETUP",
               "label so that the LED is ON.  Then move the mouse to each other label and",
               "use the 0 button to toggle the value ON or off as follows:", "",
               "POINT is ON                             PARITY 7/8 and 1 are ON ",
               "BAUDRATE 3 is ON                        FORMAT is ON ON off ON",
               "DATA RATE doesn't matter                RESOLUTION off off ON"});
  // Anything but 2 means COM1, so a bare ENTER takes the default shown in brackets.
  const int com = AskUpper(p, "Is DIGITIZER connected to COM1 or COM2 (1)") == "2" ? 2 : 1;
  const bool seven = AskUpper(p, "9600 baud.  Is digitizer set for 7 or 8 bits (8)") == "7";
  // Seven data bits go with even parity, eight with none.
  const SerialSettings settings = seven ? SerialSettings{9600, 'E', 7, 1} : SerialSettings{9600, 'N', 8, 1};
  if (!OpenPort(p, com, settings, Device::Digitizer)) {
    // The pause leaves the refusal readable before DeviceDialogue redraws the map.
    Delay(p.con, 2);
    return;
  }
  // F3 and F4 become hot keys and clicks add points: the all-maps view,
  // which would take those keys and dim the features, ends.
  p.tools.allMapsView = false;

  ShowTextPage(p);
  Lines(p, 1, {"FIRST LETS TEST THE DIGITIZER, AND GET THE MAP ON STRAIGHT.",
               "Move your mouse (or pen) and hit the 0 button (or touch tablet) to see if the",
               "digitizer is outputting in the desired format.  While doing this, it is a good",
               "idea to verify that your map is on straight.  The Y values from the mouse",
               "should give the same values for the same LATITUDE line on both the right and",
               "left edges of the map.  If not, move your map to get it horizontal.", "", "OUTPUT FORMAT:",
               "XXXXX,YYYYY,APn (Only the X and Y values are used (4 or 5 digits is ok)",
               "                (APn can be anything.  But if you press the 4th key on a 4",
               "                (button mouse, this will be a 3 and will only move cursor,",
               "                (and NOT add a point."});
  Prompt(p, "Hit ENTER and press 0 button on mouse to continue...");
  // Every line the tablet sends, shown from row 13 until a key comes.
  int row = 13;
  std::string line;
  // The lines are shown just as they come, without parsing, so the operator can judge a wrong
  // format. Any key ends the test, not only ENTER.
  while (WaitDeviceLine(p, line)) {
    // The list starts over at row 13, so the instructions above and the prompt below stay
    // readable.
    if (row >= kPromptRow - 1) row = 13;
    p.io.screen.Locate(row++, 1);
    // Padding to the full width wipes out what a longer line left in this row.
    p.io.screen.Print(Pad(Left(line, 80), 80));
  }
  // The loop also ends when the program is closing, and then no further questions are asked.
  if (StopRequested(p.con)) return;

  ShowTextPage(p);
  Lines(p, 1, {"NEXT YOU MUST ESTABLISH THE SCALE OF YOUR DIGITIZER.",
               "The scale is established by two points, the first near the",
               "upper left corner, the second near the lower right corner.",
               "To get the best accuracy on maps not exactly MERCATOR, use points within the ",
               "area where you are working, not on the extreme corners.  IE:  choose points",
               "that are in the center of the upper left quadrant and the lower right quadrant.", "",
               "To establish the upper left reference point:"});
  // The points are gathered in a local, and p.dev gets them only when both are complete and
  // accepted. A set-up broken off before that leaves the port open but uncalibrated, and
  // PollDevices takes no clicks from it.
  DigitizerCalibration cal;
  if (!ReferencePoint(p, 10, "     Enter lat  (deg,min)", "     Enter long (deg,min)",
                      "Place the mouse on the upper left point and press the 0 button.", cal.x1, cal.y1, cal.lat1,
                      cal.lon1))
    return;
  Lines(p, 12, {"NOW Establish the lower right reference point:"});
  if (!ReferencePoint(p, 14, "      Enter lat  (deg,min)", "      Enter long (deg,min)",
                      "Place digitizer pen on lower right point.", cal.x2, cal.y2, cal.lat2, cal.lon2))
    return;
  // Two points sharing an x or a y leave no distance to divide the degrees by, so no scale can be
  // worked out.
  if (!Calibrate(cal)) {
    Refuse(p, " The reference points share an X or a Y value: the digitizer is NOT calibrated");
    Delay(p.con, 2);
    return;
  }
  p.dev.cal = cal;
  // This makes DigitizerActive true: clicks now add points, and Alt-B and the colour hot keys
  // begin to work.
  p.dev.calibrated = true;

  ShowTextPage(p);
  Lines(p, 2, {"YOU ARE NOW READY TO USE THE DIGITIZER TO ENTER POINTS INTO PLANKO...", "",
               "The digitizer works just about like the cursor and arrow keys in PLANKO.  Any",
               "point identified by the digitizer will be ADDED just as if you had hit ALT-A.",
               "All points are added to a feature after the current MapPoint identified by the",
               "white circle. ", "",
               "With the digitizer, do NOT use the ALT-N NEW command which always begins at the",
               "current cursor location.  For the digitizer, use ALT-B to BEGIN a new feature.",
               "You will be asked to identify the name and color of the new feature.  From then",
               "on, just move the digitizer mouse (or pen) to ADD new points.  ", "",
               "If your digitizer mouse has 4 buttons, use the first (left) button for ADDing ",
               "points, use the 4th (right) button to just move the cursor with no action.",
               "With point-pens or single button mice, press F1 and the next use of the Pen ",
               "will just move the cursor, NOT add a point."});
  Ask(p, "Hit ENTER to continue with PLANKO...");
}

// Lines that are not clicks are passed over and the wait goes on. The button is not looked at, so
// the fourth one serves here too, and a pending F1 stays pending.
bool WaitDigitizerCursor(Planko& p) {
  std::string line;
  while (WaitDeviceLine(p, line)) {
    if (TakeClick(p, line, nullptr)) return true;
  }
  return false;
}

namespace {

// A device that keeps failing has lost its line (a serial adapter pulled
// out fails every read); one fault alone is a glitch, retried.
constexpr int kFaultsForDrop = 3;

std::string LinkDropNote(const DeviceState& d) {
  const std::string what = d.device == Device::Mouse ? "Mouse" : "Digitizer";
  // The key named is the one that opens this kind of device: F9 asks for the mouse port, Alt-O
  // leads to the digitizer set-up.
  const std::string again = d.device == Device::Mouse ? "F9" : "Alt-O";
  return Left(" " + what + " link dropped (" + d.port->Device() + "): " +
                  (d.port->Lost() ? again + " opens it again" : "still retrying"),
              80);
}

// The channel's health, told once a change: the buffer overflowing, an I/O
// error (the read is tried again on the next pass) and a link that dropped.
void WatchLink(Planko& p) {
  // The port is used without a test, so the caller must have made sure that there is one.
  DeviceState& d = p.dev;
  if (d.port->TakeOverflow()) Prompt(p, "  Comm-buffer-overflow");
  if (d.port->TakeFault()) {
    // The first fault in a row beeps and shows the error, the second passes silently, and the
    // third brings the count to 3 and gives the dropped-link note. dropNoted keeps later faults
    // from repeating it.
    if (d.faults++ == 0) {
      Beep(p.con, Alert::Warning);
      Prompt(p, "  I/O-error-User-logoff");
    } else if (d.faults >= kFaultsForDrop && !d.dropNoted) {
      d.dropNoted = true;
      Prompt(p, LinkDropNote(d));
    }
  } else if (d.faults > 0 && d.port->Waiting() > 0) {
    // Only waiting bytes end a run of faults; a pass that is merely quiet proves nothing. Clearing
    // dropNoted lets a later drop be told again.
    d.faults = 0;  // bytes again: the line is back
    d.dropNoted = false;
  }
  // A port that reports itself lost is announced at once, without waiting for three faults. If the
  // fault branch has just given the note, it is not given twice.
  if (d.port->Lost() && !d.dropNoted) {
    d.dropNoted = true;
    Beep(p.con, Alert::Warning);
    Prompt(p, LinkDropNote(d));
  }
  if (const std::string note = d.port->TakeNotice(); !note.empty()) Prompt(p, Left(" " + note, 80));
}

}  // namespace

// True means that something was taken from the device in this call, even if it was then ignored;
// false means there was nothing to do.
bool PollDevices(Planko& p) {
  DeviceState& d = p.dev;
  if (!d.port) return false;
  WatchLink(p);
  // At least ten bytes must be waiting, so the read below, which may wait for the line end, starts
  // only when most of a click line is there. Fewer bytes stay in the port for a later pass.
  if (d.DigitizerActive() && d.port->Waiting() > 9) {
    bool complete = false;
    const std::string line = ReadPortLine(*d.port, p.io.clock, 1, &complete);
    d.port->Read(d.port->Waiting());  // what else waits is stale
    int button = 0;
    // A line turned down here does not use up the F1 mode, so the next good click still only moves
    // the cursor.
    if (!complete || !TakeClick(p, line, &button)) {
      Prompt(p, " Digitizer line ignored: " + Left(line, 50));
      return true;
    }
    // Button 3 or a pending F1 moves the cursor without adding a point. F1 holds for one click,
    // and a click with button 3 uses it up as well.
    if (button == 3 || d.cursorMoveMode) {
      d.cursorMoveMode = false;
      ShowPointer(p);
    } else {
      AddPointAtCursor(p);
    }
    return true;
  }
  // A packet is three bytes long, so it is read only when it can be whole.
  if (d.MouseActive() && d.port->Waiting() > 2) {
    const std::optional<MousePacket> packet = ReadMousePacket(*d.port);
    // One stray byte was skipped; the next call tries again from the byte after it, until a
    // packet's first byte turns up.
    if (!packet) return true;
    // Both movements are subtracted: a positive dx lowers the longitude, as the Right key does,
    // and a positive dy lowers the latitude. With sx = 0.025, a dx of 10 takes 0.25 degree off.
    MoveCursor(p, p.view.cursorLat - packet->dy * d.sy, p.view.cursorLon - packet->dx * d.sx);
    const std::string key = MouseButtonKey(*packet);
    // The cursor has moved already, so the command works at the new place.
    if (!key.empty()) Dispatch(p, key);
    return true;
  }
  return false;
}

void PollWindowMouse(Planko& p) {
  const MouseState ms = p.io.mouse.Read();
  // Only buttons that went down since the last call count: with 1 held before and 3 read now, 3 &
  // ~1 leaves 2. A button kept down gives 0 and does not repeat its command.
  const int pressed = ms.buttons & ~p.scr.lastMouseButtons;
  // Stored before the return below, so a button pressed on a text page is not taken for a new
  // press once the map is back.
  p.scr.lastMouseButtons = ms.buttons;
  if (!pressed || !p.scr.onMap) return;
  const Scale sc = CurrentScale(p);
  MoveCursor(p, LatAtScreenY(p.view, sc, ms.y), LonAtScreenX(p.view, sc, ms.x));
  // If both go down together the left one wins, unlike on the serial mouse, where both together
  // give F.
  Dispatch(p, (pressed & 1) ? key::Alt('A') : std::string("F"));
}

}  // namespace kv
