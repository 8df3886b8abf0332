#include "common/errors.h"

#include <cerrno>
#include <cmath>

#include "common/platform/keyboard.h"
#include "common/text.h"

namespace kv {

namespace {

// Notes are printed after the status field of the top row.
constexpr int kNoteRow = 1;
constexpr int kNoteColumn = 52;

void Note(Console& c, const std::string& text) {
  // A dozing screen shows nothing; the number is still recorded.
  if (c.Dozing) return;
  c.io.screen.Locate(kNoteRow, kNoteColumn);
  c.io.screen.Print(text);
}

}  // namespace

ErrorAction ReportError(Console& c, ErrorFields e, int number, bool gpsOwnPort) {
  // Recorded before any decision, so the number is kept whichever way the handler returns.
  e.code = number;
  // Port trouble is settled in this first switch and returns before the error sound; the numbers
  // in the second switch have sounded by then.
  switch (number) {
    case err::IoGlitch:
      Note(c, "  I/O-glitch-");
      return ErrorAction::Retry;
    case err::CommOverflow:
      if (!gpsOwnPort) Note(c, " Comm-buffer-overflow");
      if (e.site == "TNCcomms") {
        // Clearing the site makes this a single pass: another overflow gets Retry unless the site
        // has been set again.
        e.site.clear();
        return ErrorAction::Continue;
      }
      return ErrorAction::Retry;
    default:
      break;
  }
  Beep(c, Alert::Error);
  switch (number) {
    case err::FileNotFound:
      Note(c, e.fileName + "-NotFound");
      return ErrorAction::Continue;
    case err::BadFileNumber:
      Note(c, e.fileName + "-Bad#");
      return ErrorAction::Continue;
    case err::BadFileName:
      Note(c, e.fileName + "-BadName");
      return ErrorAction::Continue;
    case err::PastEnd:
      // Reading past the end sounds the error but shows no note.
      return ErrorAction::Continue;
    case err::PathNotFound:
      Note(c, "ERROR! Check your KIVO SUBDIRECTORIES");
      return ErrorAction::Continue;
    // A full disk, a file-size limit or a refused write loses nothing (the
    // writers keep the old file), so the program goes on.
    case err::DiskFull:
      Note(c, e.fileName + "-DiskFull");
      return ErrorAction::Continue;
    case err::NoAccess:
      Note(c, e.fileName + "-NoAccess");
      return ErrorAction::Continue;
    case err::Syntax:
      Note(c, "SYNTAX-error");
      return ErrorAction::Fatal;
    default:
      // Numbers without a case end here with no note, among them 5, 7 and 51.
      return ErrorAction::Fatal;
  }
}

ErrorAction ReportStartupError(Console& c, ErrorFields e, int number) {
  // Only error 5 is treated differently, because the general handler would call it fatal.
  if (number != err::IllegalCall) return ReportError(c, e, number);
  e.code = number;
  Beep(c, Alert::Error);
  Note(c, e.fileName + "-NotOpened");
  return ErrorAction::Continue;
}

int FileErrorNumber(int systemError, bool writing) {
  switch (systemError) {
    case 0:
      return 0;
    case ENOENT:
      // A file to read is missing; a file to write misses its directory.
      return writing ? err::PathNotFound : err::FileNotFound;
    case ENOTDIR:
      return err::PathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return err::BadFileName;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::NoAccess;
    case EBADF:
      return err::BadFileNumber;
    default:
      // A system error not listed above, such as EIO, counts as a device error.
      return err::IoGlitch;
  }
}

ErrorAction ReportFileError(Console& c, ErrorFields e, const std::string& fileName, int systemError,
                            bool writing) {
  // Stored before the report, because the notes are built from this field.
  e.fileName = fileName;
  const int number = FileErrorNumber(systemError, writing);
  // With no system error the code field keeps its earlier value.
  if (number == 0) return ErrorAction::Continue;
  // A file operation is not repeated: a device error is shown and the
  // routine goes on with ErrorCode set.
  if (number == err::IoGlitch) {
    // The returned Retry is ignored on purpose. ReportError leaves this number without a sound, so
    // the beep follows here.
    ReportError(c, e, number);
    Beep(c, Alert::Error);
    return ErrorAction::Continue;
  }
  return ReportError(c, e, number);
}

ErrorAction ReportMissingFile(Console& c, ErrorFields e, const std::string& fileName) {
  return ReportFileError(c, e, fileName, ENOENT, false);
}

std::vector<std::string> FatalScreenLines(ErrorFields e, int number, int lm, int pm,
                                          const std::vector<double>& work, const std::string& lastAnswer) {
  std::vector<std::string> lines{"", "***"};
  if (number == err::OutOfMemory) {
    lines.push_back("OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  } else {
    lines.push_back("LM,PM: " + NumTextTrim(lm) + " " + NumTextTrim(pm));
    std::string w = "a,I,J,K,fdx,LDx:";
    // The values are matched to the labels by position alone, so work must follow the order of the
    // label text.
    for (double v : work) w += " " + NumTextTrim(v);
    lines.push_back(w);
    lines.push_back("A$");
    lines.push_back(e.lineBuffer);
    lines.push_back("c$ " + lastAnswer);
    lines.push_back("ES$ " + std::string(e.site.view()));
  }
  lines.push_back("OOOPS! ERR number " + NumTextTrim(number) + "  Hit ENTER to return to DOS");
  return lines;
}

void ShowFatalScreen(Console& c, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    c.io.screen.PrintLine(line);
  }
  // Enter ends at once; an unattended station (a service, a headless run)
  // ends after a minute instead of waiting for a key nobody will press, so
  // its service manager sees it stop.
  const double start = c.io.clock.Timer();
  while (!StopRequested(c) && std::fabs(c.io.clock.Timer() - start) < kFatalScreenWait) {
    if (c.io.keyboard.ReadKey() == key::Enter) break;
    WaitStep(c);
  }
  RequestEnd(c);
}

}  // namespace kv
