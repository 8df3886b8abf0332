#include "common/platform/tncsim/simulator.h"

#include <cmath>
#include <utility>

#include "common/platform/clock.h"
#include "common/text.h"

namespace kv {

namespace {

bool IsOff(const std::string& value) { return Upper(value).rfind("OF", 0) == 0; }

constexpr char kCtrlC = 3;
constexpr char kCtrlX = 24;
constexpr char kBackspace = 8;
constexpr char kDelete = 127;

}  // namespace

std::string SentFrame::MonitorLine(bool repeated) const {
  std::string line = source + ">" + path.dest;
  for (size_t i = 0; i < path.digis.size(); ++i) {
    line += "," + path.digis[i];
    if (repeated && i == 0) line += "*";
  }
  return line + ":" + info;
}

TncSimulator::TncSimulator(Clock& clock, Traffic traffic, SimOptions options)
    : clock_(clock),
      options_(options),
      lastNow_(clock.EpochSeconds()),
      player_(std::move(traffic), lastNow_, options.startAt) {
  for (const auto& c : TncCommands()) settings_[c.name] = c.initial;
  if (auto path = ParseUnproto(settings_["UNPROTO"])) unproto_ = *path;
}

std::string TncSimulator::Eol() const {
  auto it = settings_.find("AUTOLF");
  return it != settings_.end() && IsOff(it->second) ? "\r" : "\r\n";
}

void TncSimulator::Prompt() { out_ += Eol() + "cmd:"; }

std::string TncSimulator::Setting(std::string_view command) const {
  const TncCommand* c = FindTncCommand(command);
  if (!c) return {};
  if (std::string_view(c->name) == "UNPROTO") return unproto_.Text();
  auto it = settings_.find(c->name);
  return it == settings_.end() ? std::string() : it->second;
}

void TncSimulator::FromHost(std::string_view bytes) {
  double now = clock_.EpochSeconds();
  Advance(now);
  for (char c : bytes) {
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
    bool echo = !converse_ || !IsOff(settings_["ECHO"]);
    if (c == '\r') {
      std::string line = std::exchange(line_, {});
      if (echo) out_ += Eol();
      if (!converse_) {
        CommandLine(line);
      } else if (!line.empty()) {
        SendFrame(line);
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
      line_ += c;
      if (echo) out_ += c;
    }
  }
  LimitOutput();
}

// What the host does not read is lost beyond a TNC-sized buffer.
void TncSimulator::LimitOutput() {
  if (out_.size() > kMaxOutput) out_.resize(kMaxOutput);
}

void TncSimulator::CommandLine(const std::string& typed) {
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
    if (!rest.empty()) out_ += "?not simulated" + Eol();
  } else if (rest.empty()) {
    out_ += name + " " + (name == "UNPROTO" ? unproto_.Text() : settings_[name]) + Eol();
  } else if (name == "MYCALL") {
    auto call = NormalAddress(rest);
    if (call && rest.find_first_of(" \t,") == std::string_view::npos) {
      settings_[name] = *call;
    } else {
      bad = true;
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
  if (bad) out_ += "?bad" + Eol();
  out_ += "cmd:";
}

void TncSimulator::SendFrame(const std::string& info) {
  SentFrame frame;
  frame.at = clock_.EpochSeconds();
  frame.source = settings_["MYCALL"];
  frame.path = unproto_;
  frame.info = info;
  if (options_.digiEcho && !frame.path.digis.empty()) {
    echoes_.push_back({frame.at + options_.echoDelay, frame.MonitorLine(true)});
    if (echoes_.size() > kMaxHeld) echoes_.pop_front();
  }
  frames_.push_back(std::move(frame));
  ++sent_;
  if (frames_.size() > kMaxFrames) frames_.pop_front();
}

bool TncSimulator::Holding(double now) const { return !converse_ && now - lastCommandByte_ < kCommandQuiet; }

void TncSimulator::Monitor(const std::string& line) {
  if (IsOff(settings_["MONITOR"])) return;
  held_.push_back(line);
  if (held_.size() > kMaxHeld) held_.pop_front();
}

void TncSimulator::Hear(const std::string& line) {
  Advance(clock_.EpochSeconds());
  Monitor(line);
}

void TncSimulator::Advance(double now) {
  // A clock set back (a GPS time lock) moves the playback with it instead
  // of stalling it until the clock catches up.
  if (now < lastNow_) {
    double back = now - lastNow_;
    player_.Shift(back);
    lastCommandByte_ += back;
    for (auto& e : echoes_) e.due += back;
  }
  lastNow_ = now;

  player_.CatchUp(now);
  for (;;) {
    double trafficDue = player_.NextDue();
    double echoDue = echoes_.empty() ? HUGE_VAL : echoes_.front().due;
    if (trafficDue > now && echoDue > now) break;
    if (echoDue <= trafficDue) {
      Monitor(echoes_.front().line);
      echoes_.pop_front();
    } else {
      Monitor(player_.Take(now));
    }
  }
  if (!Holding(now)) {
    std::string eol = Eol();
    for (const auto& line : held_) out_ += line + eol;
    held_.clear();
  }
  LimitOutput();
}

std::string TncSimulator::ToHost() {
  Advance(clock_.EpochSeconds());
  return std::exchange(out_, {});
}

}  // namespace kv
