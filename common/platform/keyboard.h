// Keys as the program reads them: one character, or code 0 followed by a
// scan character for the extended keys.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Clock;

// Extended keys: "\0" + scan character.
namespace key {
inline std::string Ext(char scan) { return std::string(1, '\0') + scan; }
inline const std::string F1 = Ext(';'), F2 = Ext('<'), F3 = Ext('='), F4 = Ext('>'), F5 = Ext('?'),
                         F6 = Ext('@'), F7 = Ext('A'), F8 = Ext('B'), F9 = Ext('C'), F10 = Ext('D');
inline const std::string Up = Ext('H'), Down = Ext('P'), Left = Ext('K'), Right = Ext('M');
inline const std::string PgUp = Ext('I'), PgDn = Ext('Q'), CtrlPgUp = Ext('\x84'), CtrlPgDn = Ext('v');
inline const std::string Home = Ext('G'), End = Ext('O'), Ins = Ext('R'), Del = Ext('S');
inline const std::string Enter = "\r", Esc = "\x1b", Tab = "\t", Backspace = "\b";
// Shift-F1 .. Shift-F10: scan codes 84 to 93.
std::string ShiftF(int n);
// Alt-letter: the letter's scan code; Ctrl-letter: control character 1..26.
std::string Alt(char letter);
std::string Ctrl(char letter);
}  // namespace key

// The queue every key source feeds: the window's key events, the --keys
// script, tests. Entries may carry a wait, so a script can type keys at
// given program-clock moments.
class Keyboard {
 public:
  explicit Keyboard(Clock& clock) : clock_(clock) {}
  // Next key, or "" when none is ready. Never waits.
  std::string ReadKey();
  void Push(std::string key);
  // Keys queued after this are ready once the program clock has advanced
  // by seconds from the moment the previous entry was taken (a key read,
  // or the previous wait over), or from the push onto an empty queue.
  void PushWait(double seconds);
  // Parses the key notation of --keys ("abc\r{F1}{wait 2}{Ctrl-PgUp}") and
  // queues it; false with a message in error on a bad token (nothing is
  // queued then).
  bool PushScript(std::string_view script, std::string* error = nullptr);
  bool Empty() const { return queue_.empty(); }
  size_t Pending() const { return queue_.size(); }
  void Clear() { queue_.clear(); }

 private:
  struct Entry {
    std::string key;      // empty: a wait
    double wait = 0;
  };
  Clock& clock_;
  std::deque<Entry> queue_;
  std::optional<double> waitStart_;
};

// Parses one script into keys and waits without queueing (for tests and
// --keys-file checking). Each element is a key, or "" with *wait set.
struct ScriptItem {
  std::string key;
  double wait = 0;
};
bool ParseKeyScript(std::string_view script, std::vector<ScriptItem>& out, std::string* error);

}  // namespace kv
