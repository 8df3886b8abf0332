/*
 * Turns the bytes a host types into command answers or lines to send, and merges monitor lines
 * into the same output buffer. FromHost gathers bytes in line_; a carriage return hands the line
 * to CommandLine in command mode or to send_ in converse mode. Monitor only queues lines; Release
 * moves them to the output, and ToHost does that before emptying it. No clock is read here, so
 * FromHost, Release and ToHost must be given times from one clock.
 */
#include "common/platform/tncsim/tnc_interpreter.h"

#include <utility>

#include "common/text.h"

namespace kv {

namespace {

// A prefix test: "OF" and "OFF" are off, "ON" and an empty value are not.
bool IsOff(const std::string& value) { return Upper(value).rfind("OF", 0) == 0; }

constexpr char kCtrlC = 3;
constexpr char kCtrlX = 24;
constexpr char kBackspace = 8;
constexpr char kDelete = 127;

}  // namespace

TncInterpreter::TncInterpreter(SendLine send, std::string connectReply)
    : send_(std::move(send)), connectReply_(std::move(connectReply)) {
  for (const auto& c : TncCommands()) settings_[c.name] = c.initial;
  if (auto path = ParseUnproto(settings_["UNPROTO"])) unproto_ = *path;
}

bool TncInterpreter::IsOffSetting(const char* name) const {
  auto it = settings_.find(name);
  return it != settings_.end() && IsOff(it->second);
}

std::string TncInterpreter::Eol() const { return IsOffSetting("AUTOLF") ? "\r" : "\r\n"; }

void TncInterpreter::Prompt() { out_ += Eol() + "cmd:"; }

std::string TncInterpreter::Setting(std::string_view command) const {
  const TncCommand* c = FindTncCommand(command);
  if (!c) return {};
  if (std::string_view(c->name) == "UNPROTO") return unproto_.Text();
  auto it = settings_.find(c->name);
  return it == settings_.end() ? std::string() : it->second;
}

void TncInterpreter::FromHost(std::string_view bytes, double now) {
  for (char c : bytes) {
    // Ctrl-C works in both modes and at once; a half-typed converse line is dropped, not sent.
    if (c == kCtrlC) {
      line_.clear();
      converse_ = false;
      lastCommandByte_ = now;
      Prompt();
      continue;
    }
    if (!converse_) lastCommandByte_ = now;
    // Command mode always echoes, so an operator at the terminal sees what
    // is typed; converse mode echoes while ECHO is on.
    bool echo = !converse_ || !IsOffSetting("ECHO");
    if (c == '\r') {
      std::string line = std::exchange(line_, {});
      if (echo) out_ += Eol();
      if (!converse_) {
        CommandLine(line);
      } else if (line.empty()) {
      } else if (!badCall_.empty()) {
        ++unsent_;
      } else {
        send_(settings_["MYCALL"], unproto_, line);
      }
    } else if (c == '\n') {
      // A line feed after the carriage return is not part of the next line.
    } else if (c == kBackspace || c == kDelete) {
      if (!line_.empty()) {
        line_.pop_back();
        if (echo) out_ += "\b \b";
      }
    } else if (c == kCtrlX) {
      line_.clear();
      if (echo) out_ += Eol();
    } else if (line_.size() < kMaxLine && (converse_ || static_cast<unsigned char>(c) >= 32)) {
      // Past kMaxLine, bytes are dropped without echo, but a carriage return still ends the line.
      // Converse text may hold control bytes, commands may not; the cast in the test keeps bytes
      // above 127 from counting as negative.
      line_ += c;
      if (echo) out_ += c;
    }
  }
  LimitOutput();
}

// What the host does not read is lost beyond a TNC-sized buffer.
void TncInterpreter::LimitOutput() {
  // Cuts the newest bytes and keeps the oldest.
  if (out_.size() > kMaxOutput) out_.resize(kMaxOutput);
}

void TncInterpreter::CommandLine(const std::string& typed) {
  std::string_view line = TrimBlanks(typed);
  if (line.empty()) {
    out_ += "cmd:";
    return;
  }
  size_t blank = line.find_first_of(" \t");
  std::string_view word = line.substr(0, blank);
  std::string_view rest = blank == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(blank));
  const TncCommand* command = FindTncCommand(word);
  if (!command) {
    out_ += "?bad" + Eol() + "cmd:";
    return;
  }
  std::string name = command->name;
  // No prompt follows: from the next byte on, input is converse text.
  if (name == "CONVERSE" || name == "K") {
    converse_ = true;
    return;
  }
  bool bad = false;
  if (name == "RESET") {
    for (const auto& c : TncCommands()) settings_[c.name] = c.initial;
    unproto_ = UnprotoPath{};
  } else if (name == "DISCONNE") {
    // Nothing is ever connected.
  } else if (name == "CONNECT") {
    if (!rest.empty()) out_ += connectReply_ + Eol();
  } else if (rest.empty()) {
    out_ += name + " " + (name == "UNPROTO" ? unproto_.Text() : settings_[name]) + Eol();
  } else if (name == "MYCALL") {
    auto call = NormalAddress(rest);
    if (call && rest.find_first_of(" \t,") == std::string_view::npos) {
      settings_[name] = *call;
      badCall_.clear();
    } else {
      bad = true;
      // settings_ keeps the old call, but a non-empty badCall_ stops FromHost from sending under
      // it.
      badCall_ = Upper(rest);
    }
  } else if (name == "UNPROTO") {
    if (auto path = ParseUnproto(rest)) {
      unproto_ = *path;
      settings_[name] = unproto_.Text();
    } else {
      bad = true;
    }
  } else {
    settings_[name] = name == "BTEXT" ? std::string(rest) : Upper(rest);
  }
  if (bad) {
    out_ += "?bad" + Eol();
    refused_ = std::string(rest);
  }
  out_ += "cmd:";
}

// With the last command byte at 100.0, lines are held at 102.9 and let go at 103.0. Entering
// converse mode ends the hold at once, and the far-past start value means there is none at first.
bool TncInterpreter::Holding(double now) const { return !converse_ && now - lastCommandByte_ < kCommandQuiet; }

// MONITOR is checked on arrival, so lines already held still go out after it is turned off.
void TncInterpreter::Monitor(const std::string& line) {
  if (IsOffSetting("MONITOR")) return;
  held_.push_back(line);
  if (held_.size() > kMaxHeld) held_.pop_front();
}

void TncInterpreter::Release(double now) {
  if (Holding(now)) return;
  std::string eol = Eol();
  for (const auto& line : held_) out_ += line + eol;
  held_.clear();
  LimitOutput();
}

std::string TncInterpreter::ToHost(double now) {
  Release(now);
  return std::exchange(out_, {});
}

}  // namespace kv
