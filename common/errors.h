// The general error handler: every file, port and parse failure of the
// program reports here with its error number. The handler records the
// number in ErrorCode, shows its note at the fixed place after the status
// field of the top row, sounds the error and tells the caller how to go
// on. Only errors that no code expects end the program.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"
#include "common/text.h"

namespace kv {

// The error numbers the program knows, in the platform's numbering.
namespace err {
constexpr int Syntax = 2;
constexpr int IllegalCall = 5;
constexpr int OutOfMemory = 7;
constexpr int BadFileNumber = 52;
constexpr int FileNotFound = 53;
constexpr int IoGlitch = 57;
constexpr int DiskFull = 61;
constexpr int PastEnd = 62;
constexpr int BadFileName = 64;
constexpr int CommOverflow = 69;
constexpr int NoAccess = 75;
constexpr int PathNotFound = 76;
constexpr int Internal = 51;  // a failure inside the program itself
}  // namespace err

// Where the handler records an error: the error fields of the program's
// executive state (ErrorFieldsOf in exec_state.h).
struct ErrorFields {
  int& code;              // the last error number
  TagText& site;          // what is in progress ("TNCcomms")
  std::string& fileName;  // the file of the operation, shown in file notes
  const std::string& lineBuffer;
};

// What the code that failed does next.
enum class ErrorAction {
  Retry,     // repeat the operation that failed
  Continue,  // go on after it; ErrorCode tells what happened
  Fatal,     // the program ends after the diagnostic screen
};

// A port or device that keeps failing is retried this often, then
// abandoned as if its input had ended.
constexpr int kRetryLimit = 5;

// Classifies error number and shows its note. gpsOwnPort: a GPS works on
// a port of its own (a receive overflow is then not shown).
ErrorAction ReportError(Console& c, ErrorFields e, int number, bool gpsOwnPort = false);
// The handler armed while start-up tries a device: error 5 (the device
// refused) is recorded and the device (fileName) noted with "-NotOpened";
// the caller then takes its fall-back and goes on. Any other error is the
// general handler's.
ErrorAction ReportStartupError(Console& c, ErrorFields e, int number);
// The error number a failed file operation stands for, from its system
// error (errno); writing tells a failed create from a failed open.
int FileErrorNumber(int systemError, bool writing);
// Reports a failed file operation on fileName (shown in its note).
ErrorAction ReportFileError(Console& c, ErrorFields e, const std::string& fileName, int systemError,
                            bool writing);
// Reports a file to read that is not there (error 53): its name and
// "-NotFound"; the routine goes on with ErrorCode set.
ErrorAction ReportMissingFile(Console& c, ErrorFields e, const std::string& fileName);
// The lines of the diagnostic screen of a fatal error. work: the numbers
// of the operation in progress (index, counters) shown after the labels.
std::vector<std::string> FatalScreenLines(ErrorFields e, int number, int lm, int pm,
                                          const std::vector<double>& work, const std::string& lastAnswer);
// Program seconds the diagnostic screen waits for Enter before the end.
constexpr double kFatalScreenWait = 60;
// Shows the diagnostic screen, waits for Enter (at most kFatalScreenWait
// seconds) and asks the program to end.
void ShowFatalScreen(Console& c, const std::vector<std::string>& lines);

}  // namespace kv
