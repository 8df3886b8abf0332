// The header routine: source, destination, filters and operating modes.
#include <algorithm>
#include <array>
#include <charconv>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "protocol/decode.h"
#include "protocol/messages.h"
#include "protocol/queries.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// MyCall compares these with the first two characters of the destination. The stated size must
// match the number of entries: a larger one would leave empty entries, which equal the prefix of a
// missing destination.
constexpr std::array<std::string_view, 14> kKnownPrefixes = {"KI", "BE", "MA", "ID", "CQ", "DF", "SK",
                                                             "QS", "GP", "WX", "SP", "TE", "DR", "QT"};

// Writes the number text of a whole number (sign position, then the
// digits) into out, which has room for 12 characters; returns its end.
char* PutNumberText(char* out, int v) {
  *out++ = v < 0 ? '-' : ' ';
  // Negating as unsigned gives the right magnitude even for the lowest int, whose signed negation
  // overflows. The sign and at most ten digits fit the 12 characters.
  const unsigned magnitude = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  return std::to_chars(out, out + 11, magnitude).ptr;
}

// The error-site text "In MyCall:j=" j " and TL=" tl, composed on the
// stack and stored in the kept text in one step.
void SetErrorSite(TagText& site, int j, int tl) {
  constexpr std::string_view kJ = "In MyCall:j=";
  constexpr std::string_view kTl = " and TL=";
  char text[kJ.size() + kTl.size() + 2 * 12];
  char* end = std::copy(kJ.begin(), kJ.end(), text);
  end = PutNumberText(end, j);
  end = std::copy(kTl.begin(), kTl.end(), end);
  end = PutNumberText(end, tl);
  site.Assign(std::string_view(text, static_cast<size_t>(end - text)));
}

bool KnownPrefix(std::string_view p) {
  for (std::string_view known : kKnownPrefixes) {
    if (p == known) return true;
  }
  return false;
}

}  // namespace

// Each early return leaves AcceptCode at 0 and a HeardTag naming the test that stopped the line.
// Those before the header colon is stored also leave HeaderColon from an earlier line.
void MyCall(Kivo& k, const std::string& line) {
  ProtocolState& p = k.proto;
  const Settings& cfg = k.cfg;
  const int len = static_cast<int>(line.size());
  const bool direct = cfg.DirectFilter || cfg.MeteorScatter;
  const bool gdInTo = cfg.GdInToFilter || cfg.GridMode;
  p.AcceptCode = 0;
  p.HeardTag = "To?";

  const int gt = Instr(line, ">", 4);
  int j = gt - 1;
  if (gt == 0 || j < 3 || j > 9) {
    p.HeardTag = "No>:";
    return;
  }
  p.SourceEnd = j;
  const int star = Instr(line, "*");
  // A "*" directly before the ">" is cut from the call: in "K1ABC*>" star and j are both 6, so the
  // source is columns 1-5. A "*" further on makes the direct modes refuse the line.
  const std::string_view source = LeftView(line, star == j ? j - 1 : j);
  if (star > j && direct) {
    p.HeardTag = "Via?";
    return;
  }
  AssignPadded(p.SourceCall, source, 10);

  if (p.SourceCall == MidView(k.st.PList[0], plist::Call) && cfg.MasterSlave == 0) {
    p.HeardTag = "My:";
    p.OwnHeardTime = k.io.clock.Timer();
    EchoOwnPacket(k, line);
    return;
  }

  const int c = Instr(line, ":", 7);
  if (c < 7 || (c > len - 3 && !gdInTo)) {
    p.HeardTag = "Hdr?";
    return;
  }
  p.HeaderColon = c;
  if (cfg.GatewayFilter && Instr(line, "GATE", j) > 0) {
    p.HeardTag = "GFL*";
    ViewMark(k, kLightRed);
    return;
  }

  if (cfg.AeaTnc) {
    // The destination follows the last ">" of the header.
    int m = j;
    // Steps to the last ">" before the colon; one inside the information text ends the search.
    // SourceCall was already taken at the first ">", so moving j changes the destination columns
    // alone.
    for (;;) {
      const int next = Instr(line, ">", m + 3);
      if (next == 0 || next - 1 >= c) break;
      m = next - 1;
    }
    j = m;
    p.SourceEnd = j;
  }

  // tl runs from j to the mark that ends the destination, so the name is tl - 2 characters from
  // column j + 2. For "K1ABC>KIVO,WIDE:" j is 5, the comma is at 11 and tl is 6: columns 7-10.
  int tl = c - j;
  const int comma = Instr(line, ",", j);
  if (comma > 0 && comma < j + 12) tl = comma - j;
  const int slash = Instr(line, "/", j);
  if (slash > 0 && slash < j + 12) tl = slash - j;
  SetErrorSite(k.exec.ErrorSite, j, tl);

  const std::string_view info = MidView(line, c + 1);
  const std::string_view ownCall = TrimView(MidView(k.st.PList[0], plist::Call));
  // A colon inside the source field leaves no destination at all; only a
  // real destination can name the own call.
  if (!ownCall.empty() && tl > 2 && MidView(line, j + 2, tl - 2) == ownCall) {
    // The returned acknowledgement text is dropped, so unlike DecodeMessage this sends no answer.
    StoreIncomingMessage(k, Mid(p.SourceCall, plist::CallSign) + Left(info, 67), line);
  }

  p.DestPrefix.assign(MidView(line, j + 2, 2));
  const std::string_view dest4 = MidView(line, j + 2, 4);
  if (dest4 == "DGPS") {
    StatusField(k.con, " DGPS ACTIVE ON FREQ", kLightCyan);
    if (cfg.Dgps && cfg.GpsOnAux && k.radio.Aux) k.radio.Aux->Write(std::string(info) + "\r");
    if (MidView(info, 20, 1) == ".") p.AcceptCode = 1;
  }
  // From here on the order decides: each mode below that is switched on replaces the code chosen
  // so far, and with OtherBcnsFilter off everything they refused is accepted after all.
  if (KnownPrefix(p.DestPrefix) || gdInTo || cfg.DxMode || cfg.SpaceMode || cfg.MeteorScatter) {
    p.AcceptCode = 1;
  }
  if (cfg.SpecialMode) {
    p.AcceptCode = 0;
    if (dest4 == "SPCL" || Upper(Mid(info, 10, 4)) == ":ACK") p.AcceptCode = 1;
  }
  if (cfg.AltNetMode) {
    p.AcceptCode = (p.DestPrefix == "AL") ? 1 : 0;
  }
  if (cfg.GameMode) {
    p.AcceptCode = 0;
    if (p.DestPrefix == "GA") {
      p.AcceptCode = 1;
      p.GamePeer = static_cast<float>(Val(Mid(info, 34, 4)));
      if (!k.con.Dozing) {
        k.io.screen.Locate(2, 35);
        std::string his = "His #";
        his += NumText(p.GamePeer);
        k.io.screen.Print(his);
        const int top = RowTop(k.con, 2);
        k.io.screen.Box(272, top, 360, RowTop(k.con, 3) - 1, kYellow);
      }
    }
  }
  if (!cfg.OtherBcnsFilter) p.AcceptCode = 1;
  if (CharCode(info, 1) == 28 && (info.size() == 7 || MidView(info, 8, 1) == "*")) p.AcceptCode = 99;
  // 99 counts as accepted too. A line left at 0 keeps "To?", unless StoreIncomingMessage has set a
  // duplicate tag.
  if (p.AcceptCode != 0) p.HeardTag = "KIV";
}

}  // namespace kv
