// Notes for whoever watches a running station from outside: a lost and a
// found link, a refused call. The real backend writes each note as one
// line on standard error, "YYYY-MM-DD HH:MM:SS program: text", with any
// control or non-ASCII byte written as \xHH, so a service's journal shows one clean
// line per note; the test backend keeps them.
#pragma once

#include <iosfwd>
#include <utility>
#include <string>
#include <vector>

namespace kv {

class Clock;

class NoteLog {
 public:
  virtual ~NoteLog() = default;
  virtual void Note(const std::string& text) = 0;
};

// text with every byte below 32 or above 126 as \xHH (a terminal's
// escape sequences among them) and a backslash doubled.
std::string EscapeControls(const std::string& text);
// "YYYY-MM-DD HH:MM:SS" of a clock epoch (EpochSeconds).
std::string EpochText(double epoch);

class StreamNoteLog : public NoteLog {
 public:
  StreamNoteLog(std::ostream& out, Clock& clock, std::string program)
      : out_(out), clock_(clock), program_(std::move(program)) {}
  void Note(const std::string& text) override;

 private:
  std::ostream& out_;
  Clock& clock_;
  std::string program_;
};

class RecordingNoteLog : public NoteLog {
 public:
  void Note(const std::string& text) override { notes.push_back(text); }
  std::vector<std::string> notes;
};

}  // namespace kv
