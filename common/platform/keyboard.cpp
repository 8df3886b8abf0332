/*
 * Keeps a queue of keys and timed waits, and turns key-script text into entries for it. ReadKey
 * takes entries from the front, and a wait there holds back everything behind it until the clock
 * reaches its end. waitStart_ is the moment the front entry counts from; pushes onto an empty
 * queue and removals by ReadKey move it. ParseKeyScript finishes the whole script before handing
 * anything over, so PushScript queues all of it or nothing.
 */
#include "common/platform/keyboard.h"

#include <cctype>
#include <cstdlib>

#include "common/platform/clock.h"

namespace kv {

namespace key {

// PC scan codes of the letters, A to Z.
static const unsigned char kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Adds 83 to n, so 1 gives scan code 84 and 10 gives 93; any other n gives "", which Push ignores.
std::string ShiftF(int n) {
  if (n < 1 || n > 10) return "";
  return Ext(static_cast<char>(83 + n));
}

std::string Alt(char letter) {
  // The cast keeps a negative char out of toupper, where it would be undefined behaviour.
  int c = std::toupper(static_cast<unsigned char>(letter));
  if (c < 'A' || c > 'Z') return "";
  return Ext(static_cast<char>(kLetterScan[c - 'A']));
}

std::string Ctrl(char letter) {
  int c = std::toupper(static_cast<unsigned char>(letter));
  if (c < 'A' || c > 'Z') return "";
  // Counts from A = 1, so 'c' gives character 3; unlike Alt, the result is one character with no
  // leading 0.
  return std::string(1, static_cast<char>(c - 'A' + 1));
}

}  // namespace key

std::string Keyboard::ReadKey() {
  double now = clock_.EpochSeconds();
  if (!waitStart_) waitStart_ = now;
  while (!queue_.empty()) {
    Entry& e = queue_.front();
    if (e.key.empty()) {
      // Two waits of 2 and 3 seconds pushed at 10 and first looked at when the clock is 20 are due
      // at 12 and 15, so both end in this one call and the key behind them is returned.
      double due = *waitStart_ + e.wait;
      if (now < due) return "";
      queue_.pop_front();
      // The next entry counts from the moment this wait ended, so a chain
      // of waits adds up exactly whenever the program looks.
      waitStart_ = due;
      continue;
    }
    // Moved out first, because pop_front destroys the entry that e refers to.
    std::string k = std::move(e.key);
    queue_.pop_front();
    // A wait behind this key counts from the moment the key was read, not from when it was queued.
    waitStart_ = now;
    return k;
  }
  return "";
}

void Keyboard::Push(std::string key) {
  // An empty key marks a wait inside the queue, so it must not enter as a key.
  if (key.empty()) return;
  if (queue_.empty()) waitStart_ = clock_.EpochSeconds();
  queue_.push_back({std::move(key), 0});
}

void Keyboard::PushWait(double seconds) {
  // Written as a negation so that NaN is turned away too; a script's {wait 0} also ends here
  // without an entry.
  if (!(seconds > 0)) return;
  // Without a fresh start the wait would count from the last key read: after a key at 10, a wait
  // of 2 pushed at 100 would already be over.
  if (queue_.empty()) waitStart_ = clock_.EpochSeconds();
  queue_.push_back({"", seconds});
}

bool Keyboard::PushScript(std::string_view script, std::string* error) {
  std::vector<ScriptItem> items;
  if (!ParseKeyScript(script, items, error)) return false;
  for (auto& it : items) {
    if (it.key.empty())
      PushWait(it.wait);
    else
      Push(std::move(it.key));
  }
  return true;
}

namespace {

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// A decimal number: digits with at most one point, at least one digit.
bool ParseSeconds(std::string_view text, double& seconds) {
  size_t digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  // "5", ".5" and "5." pass, while "." has no digit; signs and exponents were refused in the loop.
  if (digits == 0 || points > 1) return false;
  seconds = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

// The key a brace token names (without the braces), or "" when unknown.
std::string NamedKey(std::string_view token) {
  struct Named {
    const char* name;
    const std::string* key;
  };
  static const Named kNamed[] = {
      {"f1", &key::F1},       {"f2", &key::F2},     {"f3", &key::F3},
      {"f4", &key::F4},       {"f5", &key::F5},     {"f6", &key::F6},
      {"f7", &key::F7},       {"f8", &key::F8},     {"f9", &key::F9},
      {"f10", &key::F10},     {"up", &key::Up},     {"down", &key::Down},
      {"left", &key::Left},   {"right", &key::Right}, {"pgup", &key::PgUp},
      {"pgdn", &key::PgDn},   {"ctrl-pgup", &key::CtrlPgUp}, {"ctrl-pgdn", &key::CtrlPgDn},
      {"home", &key::Home},   {"end", &key::End},   {"ins", &key::Ins},
      {"del", &key::Del}};
  std::string lower = LowerAscii(token);
  for (const auto& n : kNamed)
    if (lower == n.name) return *n.key;
  if (lower.compare(0, 7, "shift-f") == 0 && lower.size() > 7) {
    // Comparing the whole rest with "1" to "10" refuses "shift-f11" and "shift-f01".
    for (int n = 1; n <= 10; ++n)
      if (lower.substr(7) == std::to_string(n)) return key::ShiftF(n);
  }
  if (lower.size() == 5 && lower.compare(0, 4, "alt-") == 0 && lower[4] >= 'a' && lower[4] <= 'z')
    return key::Alt(lower[4]);
  if (lower.size() == 6 && lower.compare(0, 5, "ctrl-") == 0 && lower[5] >= 'a' && lower[5] <= 'z')
    return key::Ctrl(lower[5]);
  return "";
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

// Items are appended to out only after the last character has parsed, so a failure leaves out as
// it was.
bool ParseKeyScript(std::string_view script, std::vector<ScriptItem>& out, std::string* error) {
  std::vector<ScriptItem> items;
  size_t i = 0;
  while (i < script.size()) {
    char c = script[i];
    if (c == '\\') {
      if (i + 1 >= script.size()) return Fail(error, "key script ends with a lone \\");
      char e = script[i + 1];
      std::string k;
      switch (e) {
        case 'r': k = key::Enter; break;
        case 'e': k = key::Esc; break;
        case 't': k = key::Tab; break;
        case 'b': k = key::Backspace; break;
        case '\\': k = "\\"; break;
        case '{': k = "{"; break;
        default:
          return Fail(error, "unknown key escape \\" + std::string(1, e) + " in key script");
      }
      items.push_back({k, 0});
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t close = script.find('}', i + 1);
      if (close == std::string_view::npos)
        return Fail(error, "unclosed key token {" + std::string(script.substr(i + 1)) + " in key script");
      std::string_view token = script.substr(i + 1, close - i - 1);
      std::string lower = LowerAscii(token);
      // The space is required: {wait} and {wait2} fall through to NamedKey and are reported as
      // unknown tokens.
      if (lower.compare(0, 4, "wait") == 0 && lower.size() > 4 && lower[4] == ' ') {
        size_t s = 4;
        while (s < lower.size() && lower[s] == ' ') ++s;
        size_t e = lower.size();
        while (e > s && lower[e - 1] == ' ') --e;
        double seconds = 0;
        // With nothing but spaces after "wait" the text is empty here and is refused for having no
        // digit.
        if (!ParseSeconds(std::string_view(lower).substr(s, e - s), seconds))
          return Fail(error, "bad wait time in key token {" + std::string(token) + "}");
        items.push_back({"", seconds});
      } else {
        std::string k = NamedKey(token);
        if (k.empty()) return Fail(error, "unknown key token {" + std::string(token) + "} in key script");
        items.push_back({k, 0});
      }
      i = close + 1;
      continue;
    }
    // Everything else stands for itself, including a "}" that closes no token.
    items.push_back({std::string(1, c), 0});
    ++i;
  }
  for (auto& it : items) out.push_back(std::move(it));
  return true;
}

}  // namespace kv
