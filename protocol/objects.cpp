// Objects: a report carried by one station for a named object is
// rewritten so that it reads as a report sent by the object itself.
#include "common/program.h"
#include "common/text.h"
#include "protocol/report_formats.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

bool RewriteObject(Kivo& k, std::string& line) {
  ProtocolState& p = k.proto;
  const int c = p.HeaderColon;
  // Only primary-table objects are rewritten.
  if (MidView(line, c + 26, 1) != "/") return false;
  p.IsObject = true;
  const std::string name = CallKey(MidView(line, c + 1, 9));  // information columns 1-9
  FindP(k, name);
  const int gt = Instr(line, ">", 4);
  const std::string_view header = MidView(line, gt, c - gt + 1);  // ">" .. ":"
  // Built in a buffer kept from line to line, then exchanged with the line.
  std::string& rebuilt = p.ObjectLine;
  rebuilt.assign(name);
  rebuilt += header;
  rebuilt += MidView(line, c + 10);
  rebuilt.append(80, ' ');
  const int colon = static_cast<int>(name.size() + header.size());
  // The record takes the information from the type character after the
  // colon on, in the type column: the sender's tag is put where it lands
  // in the record's tag columns.
  const int tagAt = colon + 1 + (plist::ObjectTag.col - plist::ReportType.col);
  if (static_cast<int>(rebuilt.size()) > tagAt + plist::ObjectTag.len) {
    std::string tag(1, '<');  // at most 5 characters: no heap
    tag += RightView(TrimView(p.SourceCall), 3);
    tag += '>';
    SetMid(rebuilt, tagAt, tag);
  }
  line.swap(rebuilt);
  p.HeaderColon = colon;
  return true;
}

}  // namespace kv
