// Program-wide executive state: what the screen shows, the key being
// dispatched, the error site and the screen geometry.
#pragma once

#include <string>

namespace kv {

struct ExecState {
  std::string Version = "7.4";
  std::string PageName = "OTHR";  // "MAP", "OTHR", "POSITS", "VIEW", "VIA", "BLTNS", "DOZ", list pages
  std::string LineBuffer;         // a line from a port, or the key just read
  std::string KeyCode;            // the upper-cased key being dispatched
  std::string PendingKey;         // a key queued for the next pass
  int ErrorCode = 0;
  std::string ErrorSite;
  std::string FileName;
  int HookedIndex = -1;

  // Screen geometry, set at start-up.
  int ScreenMode = 9;       // 9, 8 or 2
  int MaxRows = 25;         // 43 when the display can show 43 rows
  int Rows = 25;            // text rows in use
  float RowHeight = 14;     // pixels per text row
  float HalfHeight = 175;   // vertical screen centre
  float Aspect = 1;         // 1 on 350 lines, 0.5714286 on 200
  bool TwoPages = true;
  int VisiblePage = 0;
  bool MapStale = true;
  bool Dozing = false;
  bool MousePresent = false;
  double LastKeyTime = 0;

  bool QuitRequested = false;  // the program leaves the main loop
};

}  // namespace kv
