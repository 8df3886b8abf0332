/*
 * Checks how a numbered runtime error becomes a recorded code, an optional note on screen row 1,
 * an optional sound and an ErrorAction telling the caller to retry, go on or stop. Errors come in
 * by number, as a missing file name, or as a system errno with a flag for writing. The handler
 * works through a view onto plain variables, so a test sets and reads the variables but passes the
 * view. The last test covers the text lines built for a fatal error.
 */
#include "common/errors.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

#include "tests/common/console_fixture.h"

namespace kv {
namespace {

using test::ConsoleTest;

class ErrorHandler : public ConsoleTest {
 protected:
  struct Fields {
    int code = 0;
    TagText site;
    std::string fileName, lineBuffer;
  } f;
  // The view refers to the members of f, so f must be declared first. Assigning a fresh Fields to
  // f resets the values without breaking the link.
  ErrorFields e{f.code, f.site, f.fileName, f.lineBuffer};
};

// Each class of error: its note at the fixed place, the sound, the way on.
TEST_F(ErrorHandler, EachClassHasItsNoteAndItsWayOn) {
  struct Case {
    int number;
    std::string site;
    bool gpsOwnPort;
    std::string note;  // "" = none
    bool sound;
    ErrorAction action;
  };
  const Case cases[] = {
      {err::IoGlitch, "", false, "  I/O-glitch-", false, ErrorAction::Retry},
      {err::CommOverflow, "", false, " Comm-buffer-overflow", false, ErrorAction::Retry},
      {err::CommOverflow, "TNCcomms", false, " Comm-buffer-overflow", false, ErrorAction::Continue},
      {err::CommOverflow, "", true, "", false, ErrorAction::Retry},
      {err::FileNotFound, "", false, "BAKS\\X.BK-NotFound", true, ErrorAction::Continue},
      {err::BadFileNumber, "", false, "BAKS\\X.BK-Bad#", true, ErrorAction::Continue},
      {err::BadFileName, "", false, "BAKS\\X.BK-BadName", true, ErrorAction::Continue},
      {err::PastEnd, "", false, "", true, ErrorAction::Continue},
      {err::PathNotFound, "", false, "ERROR! Check your KIVO SUBDIRECTORIES", true, ErrorAction::Continue},
      {err::DiskFull, "", false, "BAKS\\X.BK-DiskFull", true, ErrorAction::Continue},
      {err::NoAccess, "", false, "BAKS\\X.BK-NoAccess", true, ErrorAction::Continue},
      {err::Syntax, "", false, "SYNTAX-error", true, ErrorAction::Fatal},
      {err::OutOfMemory, "", false, "", true, ErrorAction::Fatal},
      {99, "", false, "", true, ErrorAction::Fatal},
  };
  for (const auto& c : cases) {
    // The screen and the recorded tones outlast each case, so they are cleared first; otherwise an
    // earlier note or sound could satisfy a later check.
    con().io.screen.Cls();
    tp().speaker.tones.clear();
    f = Fields{};
    f.site.Assign(c.site);
    f.fileName = "BAKS\\X.BK";
    EXPECT_EQ(ReportError(con(), e, c.number, c.gpsOwnPort), c.action) << c.number;
    EXPECT_EQ(f.code, c.number);
    const std::string row = Row(1);
    if (c.note.empty()) {
      EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << c.number << " [" << row << "]";
    } else {
      // A long note runs to the edge of the screen.
      const size_t n = std::min(c.note.size(), row.size() - 51);
      // Notes start at column 51, counted from 0. On a row of 80 only 29 characters fit, so just
      // the visible part of the 37-character directory message is compared.
      EXPECT_EQ(row.substr(51, n), c.note.substr(0, n)) << c.number;
    }
    EXPECT_EQ(!tp().speaker.tones.empty(), c.sound) << c.number;
    // A comm overflow at this site is the one case that clears the site, and it continues where
    // the same error elsewhere retries.
    if (c.site == "TNCcomms") {
      EXPECT_EQ(f.site, "");
    }
  }
}

// While the screen dozes the number is recorded and nothing is shown or
// played; a missing file reads as error 53 with its name.
TEST_F(ErrorHandler, ADozingScreenShowsNoNotes) {
  con().Dozing = true;
  for (int number : {err::IoGlitch, err::CommOverflow, err::FileNotFound, err::PathNotFound}) {
    EXPECT_NE(ReportError(con(), e, number), ErrorAction::Fatal);
    EXPECT_EQ(f.code, number);
  }
  EXPECT_EQ(Row(1).find_first_not_of(' '), std::string::npos) << Row(1);
  EXPECT_TRUE(tp().speaker.tones.empty());
  con().Dozing = false;
  EXPECT_EQ(ReportMissingFile(con(), e, "SYSTEM\\HELPNEW.sys"), ErrorAction::Continue);
  EXPECT_EQ(f.code, err::FileNotFound);
  EXPECT_EQ(f.fileName, "SYSTEM\\HELPNEW.sys");
  EXPECT_EQ(Row(1).substr(51, 27), "SYSTEM\\HELPNEW.sys-NotFound");
}

// ENOENT depends on the direction: for a read the file is missing, but a write would create the
// file, so its directory must be missing.
TEST_F(ErrorHandler, FileFailuresByTheirSystemError) {
  struct Case {
    int systemError;
    bool writing;
    int number;
  } const cases[] = {
      {ENOENT, false, err::FileNotFound}, {ENOENT, true, err::PathNotFound}, {ENOTDIR, true, err::PathNotFound},
      {ENOSPC, true, err::DiskFull},      {EFBIG, true, err::DiskFull},      {EROFS, true, err::NoAccess},
      {EACCES, false, err::NoAccess},     {ENAMETOOLONG, false, err::BadFileName}, {EIO, true, err::IoGlitch},
      {0, true, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FileErrorNumber(c.systemError, c.writing), c.number) << c.systemError;
  // A failed file operation is never retried and never ends the program.
  for (int se : {ENOENT, ENOSPC, EFBIG, EROFS, EIO}) {
    // EIO matters most here: it maps to the I/O glitch number, which ReportError answers with
    // Retry, yet for a file the answer must be Continue.
    EXPECT_EQ(ReportFileError(con(), e, "LOGS\\BL1.LOG", se, true), ErrorAction::Continue) << se;
  }
  EXPECT_EQ(f.fileName, "LOGS\\BL1.LOG");
}

TEST_F(ErrorHandler, TheFatalScreen) {
  f.lineBuffer = "N0CALL>KIVO:!garbage";
  f.site = "TNCcomms";
  auto lines = FatalScreenLines(e, err::DiskFull, 3, 4, {1, 2, 3, 4, 5, 6}, "W1AW");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "***");
  EXPECT_EQ(lines[2], "LM,PM: 3 4");
  EXPECT_EQ(lines[3], "a,I,J,K,fdx,LDx: 1 2 3 4 5 6");
  EXPECT_EQ(lines[5], "N0CALL>KIVO:!garbage");
  EXPECT_EQ(lines.back(), "OOOPS! ERR number 61  Hit ENTER to return to DOS");
  lines = FatalScreenLines(e, err::OutOfMemory, 0, 0, {}, "");
  // For out of memory the third line holds this advice, where the disk-full report shows the LM,PM
  // values.
  EXPECT_EQ(lines[2], "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  EXPECT_EQ(lines.back(), "OOOPS! ERR number 7  Hit ENTER to return to DOS");
}

}  // namespace
}  // namespace kv
