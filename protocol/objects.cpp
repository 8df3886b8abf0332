// Objects: a report carried by one station for a named object is
// rewritten so that it reads as a report sent by the object itself.
#include "common/text.h"
#include "common/program.h"
#include "stations/tables.h"
#include "protocol/report_formats.h"

namespace kv {

bool RewriteObject(Kivo& k, std::string& line) {
  ProtocolState& p = k.proto;
  const int c = p.HeaderColon;
  // Only primary-table objects are rewritten.
  if (Mid(line, c + 26, 1) != "/") return false;
  p.IsObject = true;
  const std::string name = Pad(Mid(line, c + 1, 9), 9) + " ";
  FindP(k, name);
  const int gt = Instr(line, ">", 4);
  const std::string header = Mid(line, gt, c - gt + 1);  // ">" .. ":"
  std::string rebuilt = name + header + Mid(line, c + 10) + Spaces(80);
  const int colon = 10 + static_cast<int>(header.size());
  if (static_cast<int>(rebuilt.size()) > colon + 64) {
    // The sender's tag lands in record columns 76-80.
    std::string tag = "<";
    tag += Right(Trim(p.SourceCall), 3);
    tag += '>';
    SetMid(rebuilt, colon + 59, tag);
  }
  line = rebuilt;
  p.HeaderColon = colon;
  return true;
}

}  // namespace kv
