/*
 * Converts frames between three forms: the Ax25Frame struct, the bytes a TNC carries, and a
 * one-line monitor text. Both directions of the byte form share the address layout and the HasPid
 * test, so a change to either must be made for encoding and decoding together. Text callsigns go
 * through ParseAx25Address, which the encoder also uses to check a frame before writing. Failures
 * come back as false or an empty optional, with the reason stored only if the caller passed a
 * place for it.
 */
#include "common/platform/ax25.h"

#include <cctype>

#include "common/text.h"

namespace kv {

namespace {

constexpr size_t kCallLength = 6;
constexpr size_t kAddressLength = 7;
constexpr uint8_t kExtensionBit = 0x01;
constexpr uint8_t kRepeatedBit = 0x80;   // H on a digipeater, C on destination and source
constexpr uint8_t kReservedBits = 0x60;  // sent as ones
constexpr uint8_t kSsidMask = 0x1E;

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

bool IsCallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Packs one address into seven bytes. Short calls are padded with blanks, and each character moves
// up one bit to leave the extension bit clear, so 'A' (0x41) goes out as 0x82. The last byte
// combines the flags: SSID 7 on a repeated final digipeater gives 0x60 | 0x80 | 0x0E | 0x01 =
// 0xEF. The SSID must already be 0-15, or it would spill into the neighbouring bits.
void EncodeAddress(const Ax25Address& a, bool last, uint8_t highBit, std::string& out) {
  for (size_t i = 0; i < kCallLength; ++i) {
    const char c = i < a.call.size() ? a.call[i] : ' ';
    out += static_cast<char>(static_cast<uint8_t>(c) << 1);
  }
  out += static_cast<char>(kReservedBits | highBit | (a.ssid << 1) | (last ? kExtensionBit : 0));
}

// One 7-byte address; false when a byte cannot be part of a callsign.
bool DecodeAddress(std::string_view bytes, Ax25Address& a) {
  a = Ax25Address{};
  bool padding = false;
  for (size_t i = 0; i < kCallLength; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    // A set low bit here would end the address field in the middle of a callsign.
    if (b & kExtensionBit) return false;
    const char c = static_cast<char>(b >> 1);
    if (c == ' ') {
      padding = true;
    } else if (padding || !IsCallChar(c)) {
      return false;  // a character after the padding, or no callsign character
    } else {
      a.call += c;
    }
  }
  // Six blanks pass the loop above but name no station.
  if (a.call.empty()) return false;
  const uint8_t ssid = static_cast<uint8_t>(bytes[kCallLength]);
  a.ssid = (ssid & kSsidMask) >> 1;
  a.repeated = (ssid & kRepeatedBit) != 0;
  return true;
}

std::optional<Ax25Frame> Refuse(Ax25Fault* fault, Ax25Fault why) {
  if (fault) *fault = why;
  return std::nullopt;
}

// Frames that carry a PID byte: information frames and UI frames.
bool HasPid(uint8_t control) { return (control & 0x01) == 0 || (control & 0xEF) == kAx25UiControl; }

}  // namespace

std::string Ax25Address::Text() const { return ssid == 0 ? call : call + "-" + std::to_string(ssid); }

std::optional<Ax25Address> ParseAx25Address(std::string_view text) {
  const std::string u = Upper(text);
  const size_t dash = u.find('-');
  Ax25Address a;
  a.call = u.substr(0, dash);
  if (a.call.empty() || a.call.size() > kCallLength) return std::nullopt;
  for (char c : a.call) {
    if (!IsCallChar(c)) return std::nullopt;
  }
  if (dash == std::string::npos) return a;
  const std::string ssid = u.substr(dash + 1);
  // Two digits at most keep the value within what std::stoi can hold, and the digit check below
  // keeps it from throwing.
  if (ssid.empty() || ssid.size() > 2) return std::nullopt;
  for (char c : ssid) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  a.ssid = std::stoi(ssid);
  if (a.ssid > 15) return std::nullopt;
  return a;
}

bool EncodeAx25(const Ax25Frame& frame, std::string& bytes, std::string* error) {
  bytes.clear();
  if (frame.digis.size() > kAx25MaxDigis) return Fail(error, "more than 8 digipeaters");
  if (frame.info.size() > kAx25MaxInfo) return Fail(error, "packet over 256 bytes");
  // The call is parsed without its SSID and must come back unchanged. That refuses lower case,
  // which parsing would raise, and a dash inside the call, which parsing would split off.
  auto check = [&](const Ax25Address& a) {
    const auto parsed = ParseAx25Address(a.call);
    return parsed && parsed->call == a.call && a.ssid >= 0 && a.ssid <= 15;
  };
  for (const Ax25Address* a : {&frame.dest, &frame.source}) {
    if (!check(*a)) return Fail(error, "callsign \"" + a->Text() + "\" cannot be sent (1-6 letters or digits, SSID 0-15)");
  }
  for (const Ax25Address& a : frame.digis) {
    if (!check(a)) return Fail(error, "callsign \"" + a.Text() + "\" cannot be sent (1-6 letters or digits, SSID 0-15)");
  }
  // A command frame of version 2: C set in the destination, clear in the source.
  EncodeAddress(frame.dest, false, kRepeatedBit, bytes);
  // The extension bit goes on exactly one address: the source when there are no digipeaters,
  // otherwise the last digipeater.
  EncodeAddress(frame.source, frame.digis.empty(), 0, bytes);
  for (size_t i = 0; i < frame.digis.size(); ++i) {
    const Ax25Address& d = frame.digis[i];
    EncodeAddress(d, i + 1 == frame.digis.size(), d.repeated ? kRepeatedBit : 0, bytes);
  }
  bytes += static_cast<char>(frame.control);
  if (HasPid(frame.control)) bytes += static_cast<char>(frame.pid);
  bytes += frame.info;
  return true;
}

std::optional<Ax25Frame> DecodeAx25(std::string_view bytes, Ax25Fault* fault) {
  if (fault) *fault = Ax25Fault::kNone;
  if (bytes.size() > kAx25MaxFrame) return Refuse(fault, Ax25Fault::kTooLong);
  std::vector<Ax25Address> addresses;
  size_t at = 0;
  for (bool last = false; !last;) {
    // Tested before the next address is read, so ten addresses are accepted and an eleventh is
    // refused.
    if (addresses.size() == 2 + kAx25MaxDigis) return Refuse(fault, Ax25Fault::kTooManyDigis);
    // The subtraction cannot wrap: at only moves on by seven after seven bytes were found to be
    // there.
    if (bytes.size() - at < kAddressLength) return Refuse(fault, Ax25Fault::kNoAddressEnd);
    Ax25Address a;
    if (!DecodeAddress(bytes.substr(at, kAddressLength), a)) return Refuse(fault, Ax25Fault::kBadAddress);
    last = (static_cast<uint8_t>(bytes[at + kCallLength]) & kExtensionBit) != 0;
    // The destination never ends the address field: a source must follow.
    if (last && addresses.empty()) return Refuse(fault, Ax25Fault::kBadAddress);
    addresses.push_back(std::move(a));
    at += kAddressLength;
  }
  if (at >= bytes.size()) return Refuse(fault, Ax25Fault::kShort);  // no control field
  Ax25Frame frame;
  frame.control = static_cast<uint8_t>(bytes[at++]);
  if (HasPid(frame.control)) {
    if (at >= bytes.size()) return Refuse(fault, Ax25Fault::kShort);
    frame.pid = static_cast<uint8_t>(bytes[at++]);
  } else {
    // Replaces the struct's default of 0xF0, so the frame does not show a PID it never carried.
    frame.pid = 0;
  }
  frame.info = std::string(bytes.substr(at));
  // The frame limit alone is not enough: with two addresses, control and PID take 16 bytes, so a
  // 328-byte frame could hold 312 bytes of information.
  if (frame.info.size() > kAx25MaxInfo) return Refuse(fault, Ax25Fault::kTooLong);
  frame.dest = addresses[0];
  frame.source = addresses[1];
  // DecodeAddress reads the top bit as repeated for every address. Left set, it would make a
  // decoded command frame unequal to the one that was encoded.
  frame.dest.repeated = frame.source.repeated = false;  // command/response bits
  frame.digis.assign(addresses.begin() + 2, addresses.end());
  return frame;
}

std::string Ax25MonitorLine(const Ax25Frame& frame) {
  std::string line = frame.source.Text() + ">" + frame.dest.Text();
  // Starts one past the last index, so no digipeater gets a star when none has repeated the frame.
  size_t lastRepeated = frame.digis.size();
  for (size_t i = 0; i < frame.digis.size(); ++i) {
    if (frame.digis[i].repeated) lastRepeated = i;
  }
  for (size_t i = 0; i < frame.digis.size(); ++i) {
    line += "," + frame.digis[i].Text();
    if (i == lastRepeated) line += "*";
  }
  std::string info = frame.info;
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.pop_back();
  for (char& c : info) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line + ":" + info;
}

std::optional<Ax25Frame> ParseMonitorLine(std::string_view line, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Ax25Frame> {
    Fail(error, std::move(why));
    return std::nullopt;
  };
  const size_t colon = line.find(':');
  const size_t gt = line.find('>');
  // The first colon ends the header, so later colons belong to the information, and a '>' found
  // only after it does not count.
  if (colon == std::string_view::npos || gt == std::string_view::npos || gt > colon)
    return fail("no SRC>DST: header");
  Ax25Frame frame;
  auto address = [&](std::string_view text, Ax25Address& a) {
    auto parsed = ParseAx25Address(text);
    if (!parsed) return false;
    a = *parsed;
    return true;
  };
  if (!address(line.substr(0, gt), frame.source))
    return fail("source \"" + std::string(line.substr(0, gt)) + "\" cannot be sent");
  std::string_view rest = line.substr(gt + 1, colon - gt - 1);
  size_t comma = rest.find(',');
  if (!address(rest.substr(0, comma), frame.dest))
    return fail("destination \"" + std::string(rest.substr(0, comma)) + "\" cannot be sent");
  // Each pass takes the word after the last comma found. An empty word, as from a trailing comma,
  // fails to parse and refuses the line.
  while (comma != std::string_view::npos) {
    rest.remove_prefix(comma + 1);
    comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    const bool marked = !word.empty() && word.back() == '*';
    if (marked) word.remove_suffix(1);
    Ax25Address digi;
    if (!address(word, digi)) return fail("digipeater \"" + std::string(word) + "\" cannot be sent");
    if (frame.digis.size() == kAx25MaxDigis) return fail("more than 8 digipeaters");
    frame.digis.push_back(digi);
    if (marked) {
      // The star stands only on the last repeater, so the mark is spread backwards:
      // "DIGI1,DIGI2*,DIGI3" marks the first two and leaves DIGI3 clear.
      for (Ax25Address& d : frame.digis) d.repeated = true;
    }
  }
  frame.info = std::string(line.substr(colon + 1));
  if (frame.info.size() > kAx25MaxInfo) return fail("information longer than 256 bytes");
  return frame;
}

}  // namespace kv
