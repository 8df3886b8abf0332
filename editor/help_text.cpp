// The texts of the intro and help screens.
#include "editor/help_text.h"

namespace kv {
// The rows are plain data for display: changing a key here does not change what the key does, so
// text and command handling have to be edited together. A row stands for one line of an 80-column
// screen, and the second row already uses all 80 characters.
const std::vector<std::string>& HelpLines() {
  // "^" stands for Ctrl and "@" for Alt. The columns are lined up with blanks alone: the upper
  // table starts its columns at 2, 22, 44 and 64, the lower one at 2, 23, 43 and 61. A longer
  // entry has to take its extra characters from the blanks after it, or the rest of the row
  // shifts.
  static const std::vector<std::string> kLines = {
      " The ORIGIN, CENTER and BORDER are shown (but only the CENTER and RANGE in ",
      " MAPLIST.kiv are actually used by KIVO.  Labels are right justified to the point",
      " just after the last letter.  CALLS & OBJECT names will be left justified.",
      "",
      " OPERATIONS          MAP FUNCTIONS         POINT FUNCTIONS     LABEL COMMANDS",
      "",
      " H - HELP SCREENS    @C- Change CENTER     @A - ADD point      S - SHOW labels",
      " D - map DIRECTORY   @R- set map RANGE     @D - DELETE point  @L - add a LABEL",
      "^S - SAVE MAP!!!     @T- TRIM border Pts   @K - Kill feature   L - LABELS off",
      "^L - LOAD NEW map    @I- IMPORT from map   @M - MOVE point     K - KILL a Label",
      "@G - GPS Overlay     ^O- OVERLAY a map     @N - NEW feature",
      " C = CLEAR Sngle Pts  M- show MAPLIST      ^C - CHANGE Color",
      " Q - QUIT             O- OTHER map bordrs       ",
      "",
      " DISPLAY COMMANDS     POINTER MOVEMENTS   USGS CD ROM CMDS  DIGITIZER/MOUSE",
      "",
      " SPACE to draw map    N- Next Feature     B- BOX PPD area   @O- OPEN COMMS",
      " ARROWS  (shft)       P- Prev Feature     U- USGS overlay   @B- BEGIN new line",
      " PgUP/DN (ctrl)       G- Go to Pointer    T- Test Scruncher F1- MOVE cursor",
      " HOME to Cursor       F- Find point      @S- SCRUNCH file        vice ADD pt",
      " HOME(shft) to Orign ^F- Find another    @U- USGS Load!     F3,4,6,7,8,10,",
      " END to map center    R- RESET to 1st Pt @J- JOIN lines     F1,2shftd=11,12",
      "                     ^R- REDRAW on/off                        HOTKYS begin Ln",
      "                     ^A- AUTOCENTER on/off                  F9- Init Mouse",
      "                     +/- move Pointer",
      "",
      " F1 Temporarily re-defines Digitizer click to move cursor vice ADD point",
      " F2 Convert Origin to new point and/or Pix/per/deg",
      " F3 (SHFT) Save mapfile in COMPRESSED format",
      " F4 (SHFT) Save mapfile in ASCII format",
      " F5        Slow GPS overlay so U can see chronologically",
      " F8 (shft) Adds MARKER to map.  Useful for re-calibrating MOUSE",
      " F9        Init Mouse (Msoft serial mouse only)",
  };
  // The reference stays valid until the program ends because the vector is static; a plain local
  // would be gone on return.
  return kLines;
}

// Built on the first call and kept, like the help rows, so later calls only hand out the same
// vector.
const std::vector<std::string>& IntroLines() {
  // Empty strings are blank rows. The comma after a row matters: C++ joins neighbouring literals,
  // so without it two rows would silently become one overlong row and the list would be one
  // shorter. Indented rows continue the entry above them, so a new entry goes before a "Ver" or
  // number row and not between an entry and its continuation.
  static const std::vector<std::string> kLines = {
      "Ver 1.6    * Improved resolution of LABELS in SOUTH & EAST hemispheres",
      "    1.5    * Improved CLEAR-PTS function to better remove single pts",
      "    1.3/4  * Fixed F2 CONVERSION bug and added dots at LABEL locations ",
      "    1.2    * Added a long needed KILL LABEL command",
      "    1.1    * F3,4,6,7,8,F10,11,12 hot keys Begin new Digitizer lines",
      "Ver 1.0  Added ^OVERLAY command for overlaying a map temporarily",
      "         F3 sets compressed mode for Map save.  Saves 33% in file",
      "         loading time.  Requires new MAP limits of X,2048 and Y,1024",
      "         New ^LOAD command for beginning a new map",
      "Ver 6.8d Fixed GPS Track History plots for E. and S. Hemispheres",
      "Ver 6.5d This version ADDED two modes of MOUSE SUPPORT!  ",
      "         * CURSOR: Use F9 to open appropriate MOUSE port (must be MICROSOFT",
      "           serial mouse).  Left button is ALT-ADD and right is FIND command.",
      "         * POOR-MANS DIGITIZER: Use alt-O to OPEN COMM port & READ MOUSE.txt",
      "",
      "**********  PLANKO can build and edit KIVO maps in a variety of ways:  *****",
      " FREE-HAND: Good for filling in missing roads, but hard to make roads exact",
      " CDROM:     Gets points from 2,000,000:1 and 100,000:1 USGS CD ROM. ",
      "            Both generate Mbytes worth of points that take a lot of time to",
      "            filter down to a useable KIVO size!",
      " TABLET:    Connect a serial data digitizer tablet and draw!     BEST METHOD!",
      " GPS DATA:  Replay any KIVO GPS track history file and DRAW map lines over it",
      " CONVERSION:Change origin or scale on-line (old function of ZENTRO)",
      " IMPORTING: Import features from other maps with auto-point conversion!",
      "",
      " FOR MORE DETAILS, BE SURE TO READ THE PLANKO.TXT file!!!",
  };
  return kLines;
}

}  // namespace kv
