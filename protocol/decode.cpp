// DoRcvPkt: one received line from cleaning to the information dispatch.
#include "protocol/decode.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "navigation/nmea.h"
#include "protocol/messages.h"
#include "protocol/queries.h"
#include "protocol/report_formats.h"
#include "radio/tnc_terminal.h"
#include "reports/dx_cluster.h"
#include "reports/telemetry.h"
#include "reports/weather.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

// The LList text of entry i, trailing spaces removed (a view into the entry).
std::string_view StoredText(const Kivo& k, int i) { return RTrimView(MidView(k.st.LList[i], Onward(llist::Text))); }

// Removes TNC prompts from the start of the line.
void StripPrompts(std::string& line) {
  if (StartsWith(line, "pms:")) line.erase(0, 4);
  for (;;) {
    const int p = Instr(line, "cmd:");
    if (p < 1 || p > 8) break;
    line.erase(0, static_cast<size_t>(p + 3));
  }
}

// Own navigation input sharing the TNC port; true when the line was taken.
bool OwnNavigationInput(Kivo& k, std::string& line) {
  ProtocolState& p = k.proto;
  if (!k.cfg.SinglePortGps && !k.cfg.HspSwitching) return false;
  if (StartsWith(line, "$") && MidView(line, 7, 1) == "," && !p.GpsFixPending) {
    k.st.PM = 0;
    p.GpsFixPending = false;
    p.VtgSeen = false;
    DecodeNmea(k, line, Mid(k.st.PList[0], plist::Call), 0);
    ViewMark(k, kCyan);
    return true;
  }
  if (!k.cfg.Arnav) return false;
  const int s = Instr(line, "\x02");
  const int e = Instr(line, "\x03");
  if (s > 0 && s < 8 && (s == 1 || s == e + 1)) {
    line = Mid(k.st.PList[0], plist::CallSign) + ">KIVO:" + Mid(line, s);
    ReadArnav(k, line, 15);
    p.HeardTag = "ARN:";
    // The record is the station's own: the receive loop writes entry 0.
    k.st.PM = 0;
    k.st.WorkRec = Mid(k.st.PList[0], plist::Head) + Mid(line, 16);
    p.PositionUpdated = true;
    return true;
  }
  return false;
}

// The status text store at the end of report decoding.
void StoreStatusText(Kivo& k, std::string_view info) {
  StationTables& t = k.st;
  ProtocolState& p = k.proto;
  const int lm = t.LM;
  if (lm <= 0 || lm > t.LCount || !p.ReportText || p.IsObject) return;
  const std::string_view text = p.StoreText ? std::string_view(*p.StoreText) : info;
  // The comparison runs over the length of the information, also when a
  // position report stores only its time stamp and comment.
  const int n = static_cast<int>(info.size());
  std::string& entry = t.LList[lm];
  const bool unchanged = RightView(RTrimView(MidView(entry, Onward(llist::Text))), n) == RightView(text, n);
  p.HeardTag = "BCN:";
  entry.assign(p.SourceCall);
  entry += TimeHeard(k);
  entry += text;
  entry.resize(kLRecordWidth, ' ');
  const bool gdInTo = k.cfg.GdInToFilter || k.cfg.GridMode;
  if (!k.cfg.DxMode && !unchanged && (gdInTo || k.cfg.OtherBcnsFilter)) {
    AppendAll(k, t.LList[lm]);
    p.HeardTag = "New:";
    Beep(k.con, Alert::NewStatus);
  }
  if (!unchanged) ListLineUpdate(k, t.LList[lm], " Bcn");
  if (MidView(t.LList[lm], llist::TelemetryMark) == "T#" && k.exec.PageName == page::Telemetry) RefreshTelemetry(k);
}

// The LList and PathList entries and the heard count.
void UpdateLatest(Kivo& k, std::string_view line, int c) {
  StationTables& t = k.st;
  const ProtocolState& p = k.proto;
  if (t.LM < 0) AddL(k, p.SourceCall);
  if (!k.cfg.DxMode) {
    // The header up to the colon, then 30 blanks over what the field held.
    constexpr std::string_view kBlanks = "                              ";
    std::string& entry = t.PathList[t.LM];
    const std::string_view header = LeftView(line, std::min(c, pathlist::Header.len));
    const int headerLen = static_cast<int>(header.size());
    SetMid(entry, pathlist::Header, header);
    SetMid(entry, pathlist::Header.col + headerLen, kBlanks, pathlist::Header.len - headerLen);
    const int star = Instr(line, "*");
    if (star == 0 || star < p.SourceEnd) SetMid(t.PathList[t.LM], pathlist::HeardDirect, "*");
  }
  CountHeard(k);
}

// A received report may write the own entry (index 0) only where the own
// call is decoded like any other station's: in master or slave mode, a
// report the own call sends of itself. Anything else named like the
// station (an object, a DX spot) would become the station's own report
// and go out as its position.
bool MayWriteOwnEntry(const Kivo& k) {
  const ProtocolState& p = k.proto;
  return k.cfg.MasterSlave != 0 && !p.IsObject && p.SourceCall == MidView(k.st.PList[0], plist::Call);
}

void RefuseOwnEntry(Kivo& k) {
  k.proto.PositionUpdated = false;
  k.proto.HeardTag = "MyC?";
  NoticeField(k.con, "Report named as you ignored", kLightRed);
}

bool SpaceDigiHeard(const Kivo& k) {
  const std::string& path = k.cfg.DigiPath;
  int n = static_cast<int>(path.size()) - 5;
  if (n < 1) n = 3;
  const std::string_view digi = MidView(path, 6, n);
  return !digi.empty() && LeftView(k.proto.SourceCall, n) == LeftView(digi, n);
}

void Dispatch(Kivo& k, std::string& line) {
  ProtocolState& p = k.proto;
  StationTables& t = k.st;
  const Settings& cfg = k.cfg;
  int c = p.HeaderColon;
  // The information, a view into line: it is taken again after every
  // rewrite of the line.
  std::string_view info = MidView(line, c + 1);
  const int infoLen = static_cast<int>(info.size());
  const double now = k.io.clock.Timer();
  FindP(k, p.SourceCall);

  const bool arnavRecord = StartsWith(info, "\x02") && cfg.Arnav;
  if (arnavRecord) ReadArnav(k, line, c);
  if (p.AcceptCode == 99) {
    Ckivo(k, std::string(MidView(line, p.SourceEnd + 2, 6)), line, c);
    info = MidView(line, c + 1);
  } else if (arnavRecord) {
    // The ARNAV reader has rewritten the line; the queries and weather
    // forms below are tested on the record as received, which begins with
    // STX and so is none of them.
    info = {};
  }
  if (EqualsAsUpper(LeftView(info, 6), "?KIVO?")) {
    ViewMark(k, kRed);
    AnswerGeneralQuery(k, line, c);
    p.AcceptCode = 0;
  } else if (StartsWith(info, "?WX?") && MidView(t.PList[0], plist::Symbol) == "_") {
    ViewMark(k, kRed);
    p.NextPositionTime = now + k.random.Next() * 30;
    p.AcceptCode = 0;
  } else if (StartsWith(info, "!KIVO1<") && infoLen == 24) {
    p.SsidSymbols.assign(RightView(info, 17));
    p.AcceptCode = 0;
  } else if (StartsWith(info, "Ping! ") && std::fabs(now - p.LastPingTime) > 10) {
    p.LastPingTime = now;
    Beep(k.con, Alert::Ping);
    p.AcceptCode = 0;
  } else {
    const int len = static_cast<int>(info.size());
    if ((StartsWith(info, "*") && len == 14) || (StartsWith(info, "#") && len == 14) ||
        (StartsWith(info, "!!") && len == 42)) {
      DecodeWeather(k, line, c + 1);
    } else if (StartsWith(info, "$ULT") && len == 49) {
      DecodeWeather(k, line, c + 3);
    }
  }
  if (p.AcceptCode == 0) return;

  if (cfg.SpaceMode && SpaceDigiHeard(k)) p.SpaceDigiHeardTime = now;
  // The report type (0 past the end of the line).
  const int a = CharCode(line, c + 10);
  if (a == '_') SetMid(line, c + 10, "-");
  info = MidView(line, c + 1);

  FindL(k, p.SourceCall);
  if (a != '_' || t.LM >= 0) UpdateLatest(k, line, c);

  const bool addressee = MidView(info, 7, 3) == "   " || Instr(MidView(info, 4, 4), "-") > 0;
  const bool lmValid = t.LM >= 0 && t.LM <= t.LCount;
  if (p.DestPrefix == "ID" && !(lmValid && EndsWith(StoredText(k, t.LM), "NEW"))) {
    p.HeardTag = "ID: ";
    return;
  }
  if (a == ':' && addressee) {
    p.HeardTag = "Msg:";
    DecodeMessage(k, line, c);
    return;
  }

  std::string call = p.SourceCall;
  bool objectKnown = true;
  if (a == '*' || a == '_') {
    if (RewriteObject(k, line)) {
      call.assign(LeftView(line, plist::Call.len));  // the object's key heads the rewritten line
      c = p.HeaderColon;
      info = MidView(line, c + 1);
      objectKnown = t.PM >= 0;
    } else {
      // An alternate-table object stays a report of the sender.
      FindP(k, CallKey(LeftView(info, 9)));
      objectKnown = t.PM >= 0;
      FindP(k, p.SourceCall);
    }
  }
  if (a == '_' && !objectKnown) {
    p.HeardTag = "Kld:";
    return;
  }
  FindP(k, call);
  if (t.PM == 0 && !MayWriteOwnEntry(k)) {
    RefuseOwnEntry(k);
    return;
  }
  if (StartsWith(info, "$")) {
    ViewMark(k, kCyan);
    p.InfoCopy.assign(info);
    DecodeNmea(k, p.InfoCopy, call, c);
    return;
  }
  p.HeardTag = "KIV:";
  DecodePositionReport(k, line, call);
  if (cfg.DxMode) ParseDxCluster(k, line);
  if (p.PositionUpdated && t.PM == 0 && !MayWriteOwnEntry(k)) RefuseOwnEntry(k);
  StoreStatusText(k, MidView(line, p.HeaderColon + 1));
}

}  // namespace

void ResetLineResults(Kivo& k) {
  ProtocolState& p = k.proto;
  p.PositionUpdated = false;
  p.ReportText = false;
  p.IsObject = false;
  p.AlarmFromWeather = false;
  p.StatusComment.clear();
  p.StoreText.reset();
  p.SourceCall.assign(10, ' ');
  p.DestPrefix.clear();
  p.SourceEnd = 0;
  p.HeaderColon = 0;
  p.AcceptCode = 0;
  k.st.WorkRec.clear();
  k.st.PM = -1;
}

void ViewMark(Kivo& k, int colour) {
  if (k.exec.PageName != page::View) return;
  const int rows = k.con.Rows;
  k.io.screen.Box(0, RowTop(k.con, rows - 1), 639, RowTop(k.con, rows + 1) - 1, colour);
}

void ShowHeard(Kivo& k, int col, std::string_view text) {
  const ExecState& e = k.exec;
  if (e.PageName == page::View || e.HookedIndex != -1 || k.con.Dozing || e.PageName == page::Doze) return;
  if (e.PageName != page::Map && e.PageName != page::Other) return;  // a full-screen page is up
  std::string_view shown = text;
  if (k.cfg.JunkFilter) {
    for (unsigned char ch : text) {
      if (ch < 32) {
        shown = "Embedded Ctrl-Chars.  Packet not displayed";
        break;
      }
    }
  }
  shown = shown.substr(0, static_cast<size_t>(std::max(0, 80 - col)));
  if (col > 2) {
    ClearRowAndPrint(k.con, k.con.Rows, col, shown);
  } else {
    k.io.screen.Locate(k.con.Rows, col);
    k.io.screen.Print(shown);
  }
}

void DoRcvPkt(Kivo& k, std::string& line) {
  ProtocolState& p = k.proto;
  k.exec.ErrorSite = "In DoRcvPkt";
  p.HeardTag = "Hrd:";
  TimeStamp(k);
  StripPrompts(line);

  if (k.exec.PageName == page::View) {
    k.io.screen.Locate(k.con.Rows - 1, 2);
    AssignPadded(p.ViewLine, line, 78);
    k.io.screen.Print(p.ViewLine);
  }
  if (line.size() > 12 && k.radio.TncDtr) ShowHeard(k, 6, line);

  if (StartsWith(line, "*** CON") && !k.con.Dozing) {
    HandleConnectNotice(k, line);
  } else if (line.size() > 128) {
    p.HeardTag = "Long";
  } else if (MidView(line, 46, 2) == "Z " && ReadMailDirectory(k, line)) {
    // taken by the mail-directory reader
  } else if (OwnNavigationInput(k, line)) {
    // the station's own GPS or ARNAV receiver
  } else if (p.GpsFixPending && MidView(line, 4, 4) == "VTG,") {
    p.HeardTag = "LN2:";
    ViewMark(k, kCyan);
    DecodeNmea(k, line, std::string(), 0);
  } else {
    if (StartsWith(line, "KIVO DE")) RewritePlainDe(line);
    MyCall(k, line);
    if (p.AcceptCode != 0) Dispatch(k, line);
  }

  if (line.size() > 12) ShowHeard(k, 2, p.HeardTag);
  k.exec.ErrorSite = "Finished RcvPkt";
}

}  // namespace kv
