#include "executive/offline_decoder.h"

#include <istream>
#include <ostream>

#include "common/program.h"
#include "common/text.h"
#include "executive/receive_loop.h"
#include "protocol/decode.h"
#include "radio/receive.h"

namespace kv {

int RunOfflineDecoder(Kivo& k, std::istream& in, std::ostream& out) {
  StationTables& t = k.st;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The same cleaning the TNC line reader does.
    const size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    StripLeadingControls(line);
    ResetLineResults(k);
    k.proto.HeardTag = "Hrd:";
    ReceiveLine(k, line);
    const std::string record = k.proto.PositionUpdated ? RTrim(t.WorkRec) : std::string();
    out << k.proto.HeardTag << '\t' << t.PM << '\t' << record << '\n';
  }
  for (int i = 1; i <= t.PCount; ++i) out << "P\t" << i << '\t' << RTrim(t.PList[i]) << '\n';
  for (int i = 1; i <= t.LCount; ++i) out << "L\t" << i << '\t' << RTrim(t.LList[i]) << '\n';
  for (int i = 1; i <= t.AllCount; ++i) out << "A\t" << i << '\t' << RTrim(t.AllLog[i]) << '\n';
  return 0;
}

}  // namespace kv
