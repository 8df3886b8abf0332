// Program-wide executive state: what the screen shows, the line and key
// being handled, the error site, start-up results and the main loop's
// timers. The screen geometry and the key a prompt read are the console's.
#pragma once

#include <string>

#include "common/errors.h"
#include "common/pages.h"
#include "common/platform/screen.h"

namespace kv {

struct ExecState {
  std::string Version = "7.4";
  // What the screen shows: one of the page names of pages.h.
  std::string PageName{page::Other};
  std::string LineBuffer;         // a line from a port, or the key just read
  std::string PendingKey;         // a key queued for the next pass
  int ErrorCode = 0;
  TagText ErrorSite;
  std::string FileName;
  std::string SaveName;           // proposed backup name: the last frequency file loaded
  // The backup of the quit and of "/B" (the demo keeps one of its own).
  std::string BackupName = "BACKUP.BK";
  bool QuitSaveDone = false;      // the backup of the quit was tried
  std::string QuitSaveError;      // why it failed ("" = saved, or NONE asked for)
  bool UnsavedQuit = false;       // the operator quit knowing the picture was not saved
  int HookedIndex = -1;

  bool MapStale = true;
  bool MousePresent = false;
  double LastKeyTime = 0;

  // Start-up results.
  PixelBlock CursorSprite;       // 9 x 7 block with the cursor circle
  std::string CommandLine;       // the DOS-style switch text (/B, /XXX)
  std::string ConfigExtension = "KIV";
  std::string ConfigFile = "\\CFIG73c.KIV";
  bool ReloadBackupAtStart = false;  // "/B"
  // --feed-login: replaces the configuration's feed login once it is read.
  bool FeedLoginGiven = false;
  std::string FeedLoginOption;

  // Main-loop and housekeeping timers (seconds since midnight).
  double HousekeepingTime = 0;     // when housekeeping last started (+ random fraction)
  double LastRandomFraction = 0;   // last random fraction drawn, 0..1
  double LastChannelLoadTime = 0;  // channel load computed every 15 s
  double FadingOffTime = 0;        // when fading was last switched off
  double LastBulletinBeep = 0;     // "NEW BULLETIN!" beeps at most every 10 s
  double LastCopyTime = 0;         // network copy last written
  int HfFactor = 1;                // 2 on HF: multiplies retry and rate timings
  int HelpIndex = 0;               // on-screen help line while Up/Down/F1 follow each other
  bool ScreenSaved = false;        // the screen saver blanked the screen

  // Keyboard commands.
  double LastXmtTime = -1e9;       // when the XMT menu last sent something
  int StepIndex = 0;               // the PList entry the + and - keys reached
  char FadePass = 'A';             // F5 fade points: pass letter A..Z
  int FadeDigit = -1;              // last point digit of the pass (-1: none yet)
  int SiteNumber = 0;              // INPUTS Save-my / Up-my running number
  int GameMoves = 0;               // game mode: this station's moves
  int NetPointer = 0;              // net control: 0 off, else the PList entry reached
  float NetPeriod = 0;             // net control cycle period (s)
  double NetCycleTime = 0;         // when the last net-control cycle ran
};

// The error fields the error handler records into.
inline ErrorFields ErrorFieldsOf(ExecState& e) { return {e.ErrorCode, e.ErrorSite, e.FileName, e.LineBuffer}; }

}  // namespace kv
