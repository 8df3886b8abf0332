/*
 * Writes port traffic to a size-bounded text file, and wraps a serial port so that what is read
 * and written through it is logged. LoggedPort gathers received bytes in line_ until a carriage
 * return, the length limit, a write or destruction closes the line; written bytes are logged at
 * once, before they are forwarded. TrafficLog drops lines unless Open has succeeded.
 */
#include "common/platform/traffic_log.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/platform/clock.h"
#include "common/platform/note_log.h"

namespace kv {

namespace {

// A received line longer than any TNC sends is logged in pieces.
constexpr size_t kMaxLoggedLine = 1024;

}  // namespace

TrafficLog::~TrafficLog() {
  if (file_) std::fclose(file_);
}

bool TrafficLog::Open(const std::string& path, std::string* error, long rotateBytes) {
  path_ = path;
  rotateBytes_ = rotateBytes;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  // Counts what earlier runs left in the file, so the size limit covers it too.
  std::fseek(file_, 0, SEEK_END);
  size_ = std::ftell(file_);
  return true;
}

void TrafficLog::Rotate() {
  std::fclose(file_);
  std::rename(path_.c_str(), (path_ + ".1").c_str());
  file_ = std::fopen(path_.c_str(), "a");
  size_ = 0;
}

void TrafficLog::Line(double epoch, char direction, std::string_view text) {
  if (!file_) return;
  // Checked before writing, so the line that crosses the limit still goes into the old file.
  if (size_ >= rotateBytes_) Rotate();
  // Rotate leaves file_ null when the new file cannot be opened.
  if (!file_) return;
  const std::string line = EpochText(epoch) + ' ' + direction + ' ' + EscapeControls(std::string(text)) + '\n';
  if (std::fwrite(line.data(), 1, line.size(), file_) == line.size()) size_ += static_cast<long>(line.size());
  std::fflush(file_);
}

LoggedPort::LoggedPort(std::unique_ptr<SerialPort> port, std::unique_ptr<TrafficLog> log, Clock& clock)
    : port_(std::move(port)), log_(std::move(log)), clock_(clock) {}

LoggedPort::~LoggedPort() { FlushReceived(); }

void LoggedPort::FlushReceived() {
  if (line_.empty()) return;
  log_->Line(clock_.EpochSeconds(), '<', line_);
  line_.clear();
}

void LoggedPort::Received(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r') {
      log_->Line(clock_.EpochSeconds(), '<', line_);
      line_.clear();
      continue;
    }
    line_ += c;
    if (line_.size() >= kMaxLoggedLine) FlushReceived();
  }
}

std::string LoggedPort::Read(int n) {
  std::string bytes = port_->Read(n);
  Received(bytes);
  return bytes;
}

void LoggedPort::ReadAppend(std::string& out, int n) {
  const size_t before = out.size();
  port_->ReadAppend(out, n);
  Received(std::string_view(out).substr(before));
}

void LoggedPort::Write(std::string_view bytes) {
  // Logs an open line such as a "cmd:" prompt first, so it stands before the answer to it.
  FlushReceived();
  const double now = clock_.EpochSeconds();
  // "A\rB\r" gives the lines A and B, with no empty third.
  for (std::string_view rest = bytes; !rest.empty();) {
    const size_t cr = rest.find('\r');
    log_->Line(now, '>', rest.substr(0, cr));
    rest = cr == std::string_view::npos ? std::string_view() : rest.substr(cr + 1);
  }
  port_->Write(bytes);
}

}  // namespace kv
