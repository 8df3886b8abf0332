/*
 * Holds the command table and reads the words and addresses typed against it. FindTncCommand
 * resolves a full or shortened name to its table entry, whose name the interpreter uses as the key
 * of its settings. ParseUnproto builds a path out of addresses that NormalAddress has checked and
 * normalised, and UnprotoPath::Text writes such a path back as text.
 */
#include "common/platform/tncsim/tnc_commands.h"

#include "common/platform/ax25.h"
#include "common/text.h"

namespace kv {

// The static table is built on the first call and lives until the program ends, so pointers from
// FindTncCommand stay valid.
const std::vector<TncCommand>& TncCommands() {
  // The commands KIVO and its initialisation files use, and the common
  // ones an operator types at the TNC terminal.
  static const std::vector<TncCommand> commands = {
      {"ALFDISP", 4, "OFF"},    {"AUTOLF", 2, "ON"},      {"AX25L2V2", 2, "ON"},
      {"BEACON", 1, "EVERY 0"}, {"BKONDEL", 2, "ON"},     {"BTEXT", 2, ""},
      {"CONNECT", 1, ""},       {"CONVERSE", 4, ""},      {"DIGIPEAT", 3, "ON"},
      {"DISCONNE", 1, ""},      {"DWAIT", 2, "0"},        {"ECHO", 1, "ON"},
      {"FLOW", 1, "ON"},        {"FULLDUP", 3, "OFF"},    {"HBAUD", 2, "1200"},
      {"HEADERLN", 3, "OFF"},   {"HID", 3, "OFF"},        {"K", 1, ""},
      {"LFADD", 3, "OFF"},      {"MALL", 2, "ON"},        {"MAXFRAME", 3, "4"},
      {"MCOM", 4, "OFF"},       {"MCON", 3, "OFF"},       {"MONITOR", 1, "ON"},
      {"MRPT", 2, "ON"},        {"MSTAMP", 3, "OFF"},     {"MYALIAS", 3, ""},
      {"MYCALL", 2, "NOCALL"},  {"PACLEN", 1, "128"},     {"PERSIST", 4, "63"},
      {"RESET", 5, ""},         {"RETRY", 3, "10"},       {"SCREENLN", 2, "80"},
      {"SLOTTIME", 2, "10"},    {"TXDELAY", 2, "30"},     {"UNPROTO", 1, "CQ"},
      {"VHF", 3, "ON"},         {"XFLOW", 2, "OFF"},
  };
  return commands;
}

const TncCommand* FindTncCommand(std::string_view word) {
  std::string u = Upper(word);
  if (u.empty()) return nullptr;
  // An exact name wins over a longer name it abbreviates ("K" is K, not KISS).
  for (const auto& c : TncCommands()) {
    if (u == c.name) return &c;
  }
  for (const auto& c : TncCommands()) {
    std::string_view name(c.name);
    // The minimum lengths settle shared prefixes: "CON" is CONNECT, because CONVERSE needs four
    // letters, while "CONV" no longer fits CONNECT and finds CONVERSE. Likewise "MY" is MYCALL,
    // since MYALIAS needs three.
    if (static_cast<int>(u.size()) >= c.shortest && u.size() <= name.size() && name.substr(0, u.size()) == u) {
      return &c;
    }
  }
  return nullptr;
}

std::optional<std::string> NormalAddress(std::string_view text) {
  // Only what an AX.25 address field can carry is a station address.
  auto address = ParseAx25Address(text);
  if (!address) return std::nullopt;
  return address->Text();
}

std::string UnprotoPath::Text() const {
  std::string text = dest;
  // Only the first digipeater is introduced by VIA; later ones follow a comma.
  for (size_t i = 0; i < digis.size(); ++i) text += (i == 0 ? " VIA " : ",") + digis[i];
  return text;
}

std::optional<UnprotoPath> ParseUnproto(std::string_view text) {
  std::vector<std::string> words = SplitWords(text);
  if (words.empty()) return std::nullopt;
  UnprotoPath path;
  auto dest = NormalAddress(words[0]);
  if (!dest) return std::nullopt;
  path.dest = *dest;
  size_t i = 1;
  if (i < words.size()) {
    std::string via = Upper(words[i]);
    // The keyword is optional, so a second word "V" or "VIA" is never read as a digipeater. "CQ
    // VIA" with nothing after it yields a path without digipeaters.
    if (via == "VIA" || via == "V") ++i;
  }
  for (; i < words.size(); ++i) {
    auto digi = NormalAddress(words[i]);
    // One bad address or a ninth digipeater refuses the whole path instead of shortening it.
    if (!digi || path.digis.size() == 8) return std::nullopt;
    path.digis.push_back(*digi);
  }
  return path;
}

}  // namespace kv
