// The command set of the simulated TNC: names, abbreviations, defaults,
// and the checks of the address commands (MYCALL, UNPROTO).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TncCommand {
  const char* name;     // full name, upper case
  int shortest;         // shortest accepted abbreviation
  const char* initial;  // value at power-on
};

// The command a typed word names (a prefix of a name, at least as long as
// its shortest abbreviation, any case); nullptr when none.
const TncCommand* FindTncCommand(std::string_view word);
const std::vector<TncCommand>& TncCommands();

// A station address: 1-6 letters or digits, optionally "-" and an SSID of
// 0-15. Returns the address in upper case (SSID 0 dropped), or nothing.
std::optional<std::string> NormalAddress(std::string_view text);

// The unproto address: destination and digipeaters.
struct UnprotoPath {
  std::string dest = "CQ";
  std::vector<std::string> digis;
  // "KIVO VIA RELAY,WIDE" (the form the TNC shows).
  std::string Text() const;
};

// Reads "DEST", "DEST VIA D1,D2", "DEST V D1 D2" or "DEST,D1,D2" (at most
// 8 digipeaters); nothing when an address is invalid.
std::optional<UnprotoPath> ParseUnproto(std::string_view text);

}  // namespace kv
