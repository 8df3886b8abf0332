/*
 * Turns a device text into an open port and reads lines from ports against a deadline. Opening
 * first replaces a COM name with its mapped device, then tries a port offered for that device, the
 * registered prefixes, a tty path and last "tcp:", so an earlier match hides the later ones. The
 * three maps are filled beforehand through the registering, mapping and offering calls, and they
 * match only because both sides normalise their keys alike. The scripted port at the end plays the
 * device from memory.
 */
#include "common/platform/serial.h"

#include <algorithm>

#include "common/platform/clock.h"
#include "common/text.h"

namespace kv {

namespace {

// "COM1:".."COM4:" in any case, colon optional, blanks around ignored;
// "" when name is no COM name.
std::string ComName(const std::string& name) {
  std::string n = Upper(Trim(name));
  // " com2 " and "COM2:" both give "COM2:", while "COM5" and "COM10" give "".
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n.size() == 4 && n.compare(0, 3, "COM") == 0 && n[3] >= '1' && n[3] <= '4') return n + ":";
  return "";
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

void SerialOpener::Register(const std::string& prefix, Factory factory) {
  // Stored in lower case because Open compares against the lowered device text. Registering a
  // prefix again replaces its factory.
  factories_[Lower(prefix)] = std::move(factory);
}

void SerialOpener::MapPort(const std::string& comName, const std::string& device) {
  std::string com = ComName(comName);
  if (com.empty()) return;
  // A blank device removes the mapping, after which opening that COM name is an error.
  if (Trim(device).empty())
    comMap_.erase(com);
  else
    comMap_[com] = Trim(device);
}

std::string SerialOpener::DeviceFor(const std::string& comName) const {
  auto it = comMap_.find(ComName(comName));
  return it == comMap_.end() ? "" : it->second;
}

std::unique_ptr<SerialPort> SerialOpener::Open(const std::string& name, const SerialSettings& settings,
                                               std::string* error) {
  std::string device = Trim(name);
  std::string com = ComName(device);
  if (!com.empty()) {
    device = DeviceFor(com);
    if (device.empty()) {
      Fail(error, com + " is not mapped to a device (give it one with the port options)");
      return nullptr;
    }
  }
  if (device.empty()) {
    Fail(error, "no serial device given");
    return nullptr;
  }
  // The match is exact, including case, and is made on the device text after any COM name has been
  // replaced. The entry is used up, so the next open of the same device goes on to the prefixes
  // below.
  if (auto it = offered_.find(device); it != offered_.end()) {
    auto port = std::move(it->second);
    offered_.erase(it);
    return port;
  }
  // The longest registered prefix wins, so "sim:" and "simx:" can coexist.
  std::string lower = Lower(device);
  const Factory* best = nullptr;
  size_t bestLen = 0;
  for (const auto& [prefix, factory] : factories_) {
    // With "sim:" and "sim:b" registered, "SIM:b1" matches both at lengths 4 and 5 and takes the
    // second.
    if (!prefix.empty() && StartsWith(lower, prefix) && prefix.size() > bestLen) {
      best = &factory;
      bestLen = prefix.size();
    }
  }
  if (best) {
    // The factory gets the text with its case kept, since what follows the prefix may be a file
    // name.
    auto port = (*best)(device, settings, error);
    if (!port && error && error->empty()) *error = "cannot open " + device;
    return port;
  }
  if (device[0] == '/') return OpenTtyPort(device, settings, bufferSize_, error);
  if (StartsWith(lower, "tcp:")) return OpenTcpPort(device.substr(4), bufferSize_, error);
  Fail(error, "unknown serial device \"" + device + "\" (a tty path, tcp:HOST:PORT or a known prefix)");
  return nullptr;
}

void SerialOpener::Offer(const std::string& device, std::unique_ptr<SerialPort> port) {
  if (port) offered_[Trim(device)] = std::move(port);
}

ScriptedPort& SerialOpener::OfferScripted(const std::string& device) {
  auto port = std::make_unique<ScriptedPort>(Trim(device), bufferSize_);
  // Moving the unique_ptr leaves the port where it is, so the reference holds until whoever owns
  // the port destroys it. Offering another port for the same device before it is opened does that
  // too.
  ScriptedPort& ref = *port;
  Offer(device, std::move(port));
  return ref;
}

namespace {

std::string ReadPortUntil(SerialPort& port, Clock& clock, double timeout, bool* complete, bool atComma) {
  if (complete) *complete = false;
  std::string line;
  // The time-out covers the whole line, not the gap between bytes. It is tested once nothing
  // waits, so a time-out of 0 still collects what has already arrived.
  double start = clock.EpochSeconds();
  for (;;) {
    while (port.Waiting() > 0) {
      // One byte at a time, so that nothing past the terminator is taken from the port.
      std::string b = port.Read(1);
      // A failed read can return nothing while bytes still wait; leaving the inner loop lets the
      // time-out and the sleep apply instead of spinning.
      if (b.empty()) break;
      if (b[0] == '\r' || (atComma && b[0] == ',')) {
        if (complete) *complete = true;
        return line;
      }
      if (b[0] != '\n') line += b[0];
      if (static_cast<int>(line.size()) >= kMaxPortLine) return line;
    }
    if (clock.EpochSeconds() - start >= timeout) return line;
    clock.Sleep(0.005);
  }
}

}  // namespace

std::string ReadPortLine(SerialPort& port, Clock& clock, double timeout, bool* complete) {
  return ReadPortUntil(port, clock, timeout, complete, false);
}

std::string ReadPortItem(SerialPort& port, Clock& clock, double timeout, bool* complete) {
  return ReadPortUntil(port, clock, timeout, complete, true);
}

void ScriptedPort::Feed(std::string_view bytes) { rx_.Add(bytes); }

void ScriptedPort::ReadAppend(std::string& out, int n) {
  if (failingReads > 0) {
    failingReads -= 1;
    // The fed bytes stay in the buffer: with failingReads at 1, the first read yields nothing and
    // the second gets them.
    fault_ = true;
    return;
  }
  rx_.TakeAppend(out, n);
}

void ScriptedPort::Write(std::string_view bytes) {
  if (failingWrites > 0) {
    failingWrites -= 1;
    fault_ = true;
    return;
  }
  written += bytes;
}

}  // namespace kv
