/*
 * Decides, pass by pass, which of the station's own transmissions are due, and shows the time left
 * for each on the status line. TransmitScheduler runs XmtCheck, which rebases the timers after
 * midnight before the senders compare them with the clock; XmtStatusLine then reads the due times
 * the senders left in k.proto and k.radio. Due times are seconds since midnight, so they mean
 * nothing across a day change without that rebasing. The forced flag in k.radio passes by the due
 * tests and lasts no longer than one XmtCheck. The operator entries edit entry 0 of the station
 * lists and set a due time to now, leaving the sending to a later pass.
 */
#include "protocol/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "protocol/messages.h"
#include "protocol/report_formats.h"
#include "radio/pacing.h"
#include "radio/tnc.h"
#include "radio/tnc_link.h"
#include "radio/tnc_path.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr float kChangedPeriod = 8;  // seconds to the next report after a change
// Infinity loses to any real due time in a minimum, and a result still equal to it means that
// nothing is waiting.
constexpr double kNever = std::numeric_limits<double>::infinity();

bool OnMap(const Kivo& k) { return k.exec.PageName == page::Map; }

// Whether a device feeds the station's own reports (GPS, LORAN, weather,
// DF): a change then waits for the own-report interval instead of 8 s.
bool DeviceFeedsReports(const Settings& c) {
  return c.SinglePortGps || c.HspSwitching || c.GpsOnAux || c.Unit600Baud || c.DfUnit != 0 || c.WxOnAux;
}

// An index outside PList is ignored, and an entry beyond the end of MarkFlag is drawn with mark 0.
void RedrawOnMap(Kivo& k, int index) {
  if (!OnMap(k) || index < 0 || index >= static_cast<int>(k.st.PList.size())) return;
  float range = 0;
  const size_t i = static_cast<size_t>(index);
  const float mark = i < k.st.MarkFlag.size() ? k.st.MarkFlag[i] : 0;
  DrwUnit(k, range, k.st.PList[i], mark, std::string(), 0, 0);
}

// The report parts that make it news: time-stamp suffix, position,
// symbol, course and speed and the start of the comment; and the rest of
// the comment.
bool ReportChanged(const std::string& now, const std::string& last) {
  // Columns 1 to 7 and 42 to 52 are left out, so a fresh time stamp alone does not count as news
  // and the period can go on growing.
  return Mid(now, 8, 34) != Mid(last, 8, 34) || Mid(now, 53) != Mid(last, 53);
}

double Now(const Kivo& k) { return k.io.clock.Timer(); }

}  // namespace

bool XmtForced(const Kivo& k) { return k.radio.TransmitForced; }

// The flag is a plain bool, not a count: when two of these overlap, the first to be destroyed ends
// the forcing for both.
ForcedTransmission::ForcedTransmission(Kivo& k) : k_(k) { k_.radio.TransmitForced = true; }
ForcedTransmission::~ForcedTransmission() { k_.radio.TransmitForced = false; }

void MidnightReset(Kivo& k) {
  ProtocolState& p = k.proto;
  const double now = Now(k);
  // A clock reading below the previous pass means midnight has gone by. A position due at 86410
  // could not be reached by a clock that restarts at 86400; with a period of 30 it becomes due at
  // 30.
  if (now < p.SchedulerRunTime) {
    k.radio.NextBeaconTime = k.radio.BeaconPeriod;
    p.NextPositionTime = p.PositionPeriod;
    for (auto& line : p.Outgoing) line.due = line.interval;
    StationTables& t = k.st;
    for (size_t i = 0; i < t.XmitTime.size() && i < t.XmitRate.size(); ++i) t.XmitTime[i] = t.XmitRate[i];
  }
  p.SchedulerRunTime = now;
}

void XmtCheck(Kivo& k) {
  MidnightReset(k);
  // While the TNC's link is down nothing goes out: what falls due waits,
  // its period unchanged, and goes out once the link is back.
  if ((k.cfg.Transmit || XmtForced(k)) && !TncLinkDown(k)) {
    SendBeaconWhenDue(k);
    SendPosit(k);
    ObjectPass(k);
    SendMsgs(k, "");
  }
  // Cleared even when the link was down and nothing was sent, so a forced request does not carry
  // over to a later pass.
  k.radio.TransmitForced = false;
}

void TransmitScheduler(Kivo& k) {
  XmtCheck(k);
  XmtStatusLine(k);
}

void SendBeaconWhenDue(Kivo& k) {
  if (XmtForced(k) || Now(k) >= k.radio.NextBeaconTime) SendBeacon(k);
}

void SendPosit(Kivo& k) {
  ProtocolState& p = k.proto;
  const Settings& c = k.cfg;
  if (c.MasterSlave == -1 || k.st.PList.empty()) return;
  const bool forced = XmtForced(k);
  // A return here or at the refusal below leaves NextPositionTime alone, so a refused report stays
  // due and is tried again on the next pass.
  if (!forced && Now(k) < p.NextPositionTime) return;
  // A receive-only TNC port refuses the report; it is not counted as sent.
  if (TncReceiveOnly(k)) {
    RefuseTransmission(k);
    return;
  }
  SetTncPath(k, true);

  // OwnReport refreshes the time stamps of a station on the move; a fixed
  // one is drawn again where the map shows it.
  if (OwnReportStep(k) == OwnSendStep::RedrawSymbol) RedrawOnMap(k, 0);
  const std::string report = OwnReport(k);
  if (!report.empty()) {
    if (c.AmtorMode) {
      for (const std::string& line : AmtorReportLines(k)) TncWrite(k, line);
    } else {
      SendPacket(k, report, 2);
    }
  }

  // An empty report is compared too: two in a row count as unchanged and the period still grows. A
  // changed report resets the period even when forced; forcing holds back just the growth below.
  if (ReportChanged(report, p.LastPositionText)) {
    p.PositionPeriod = DeviceFeedsReports(c) ? std::max(10.0f, c.OwnReportInterval) : kChangedPeriod;
    if (!report.empty()) k.radio.PendingCommand = RTrim("BT /" + Mid(report, 2));
  } else if (!forced) {
    // Unchanged reports space out: 8, 18, 38, 78 seconds and so on, up to MaxPacketInterval.
    p.PositionPeriod = std::min(2 + 2 * p.PositionPeriod, c.MaxPacketInterval);
  }
  p.LastPositionText = report;
  // The clock is read again here, so the period counts from the end of sending.
  p.NextPositionTime = Now(k) + p.PositionPeriod;
}

void SendObject(Kivo& k, char type, int index) {
  ProtocolState& p = k.proto;
  StationTables& t = k.st;
  if ((type != '+' && type != '_') || !k.cfg.UpMode) return;
  if (index < 0 || index >= static_cast<int>(t.PList.size()) || index >= static_cast<int>(t.XmitTime.size()) ||
      index >= static_cast<int>(t.XmitRate.size())) {
    return;
  }
  // Set before the due test, so that the status line shows the object countdown while the object
  // is still waiting.
  p.HasObjects = true;
  const size_t i = static_cast<size_t>(index);
  const double now = Now(k);
  // An object not yet due enters its time into the minimum that ObjectPass reset; one sent below
  // enters its new time instead.
  if (t.XmitTime[i] > now && t.XmitTime[i] < p.NextObjectTime) p.NextObjectTime = t.XmitTime[i];
  const bool forced = XmtForced(k);
  // Being due is not enough without the Transmit setting; forcing overrides both.
  if (!((t.XmitTime[i] <= now && k.cfg.Transmit) || forced)) return;
  if (TncReceiveOnly(k)) {
    RefuseTransmission(k);
    return;
  }

  SetTncPath(k, true);
  RedrawOnMap(k, index);
  Delay(k.con, 0.4 * (k.cfg.HfBand ? 2 : 1));
  std::string& rec = t.PList[i];
  // The type character is replaced on the air: a stored "+" goes out as "*", while "_" stays. The
  // TimeHeard columns are not part of the packet.
  const std::string wire = Mid(rec, plist::CallSign) + (type == '+' ? "*" : "_") + Mid(rec, Onward(plist::ReportStamp));
  SendPacket(k, wire, 2);
  SetMid(rec, plist::TimeHeard, Pad(t.ReceiveStamp, plist::TimeHeard.len));
  if (!forced) {
    // Objects back off more slowly than the position report: a rate of 8 becomes 14, then 23, then
    // 36.5, up to MaxPacketInterval. A forced send leaves rate and due time as they were.
    t.XmitRate[i] = std::min(1.5f * t.XmitRate[i] + 2, k.cfg.MaxPacketInterval);
    t.XmitTime[i] = static_cast<float>(Now(k) + t.XmitRate[i]);
    p.NextObjectTime = std::min(p.NextObjectTime, static_cast<double>(t.XmitTime[i]));
  }
}

void ObjectPass(Kivo& k) {
  // Must come before the loop, since SendObject can only lower this value; a time left from the
  // last pass would otherwise stick.
  k.proto.NextObjectTime = kNever;
  const int last = std::min(k.st.PCount, static_cast<int>(k.st.PList.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const std::string type = Mid(k.st.PList[static_cast<size_t>(i)], plist::ReportType);
    // A record too short to have a type column passes a blank, which SendObject rejects.
    SendObject(k, type.empty() ? ' ' : type[0], i);
  }
}

std::string Countdown(double secondsLeft) {
  // Rounds down: 59.9 gives "59", 60 gives "1m", 599 gives "9m" and 600 gives ">9". An overdue
  // time shows as "0".
  const double s = std::floor(secondsLeft);
  if (s < 60) return std::to_string(static_cast<int>(std::clamp(s, 0.0, 59.0)));
  if (s < 600) return std::to_string(static_cast<int>(s / 60)) + "m";
  return ">9";
}

void XmtStatusLine(Kivo& k) {
  ProtocolState& p = k.proto;
  RadioState& r = k.radio;
  const Settings& c = k.cfg;
  const double now = Now(k);

  // A blanked screen (dozing, or the screen saver) stays blank.
  if (!k.con.Dozing && !k.exec.ScreenSaved) {
    Screen& s = k.io.screen;
    std::string line = c.Transmit ? " ToGo:" : " OFF! ";
    line += "B" + Countdown(r.NextBeaconTime - now);
    line += " P" + Countdown(p.NextPositionTime - now);
    if (p.HasObjects && p.NextObjectTime < kNever) line += " O" + Countdown(p.NextObjectTime - now);
    double messageDue = kNever;
    for (const auto& line : p.Outgoing) {
      // Acknowledged lines stay in Outgoing but no longer count towards the countdown.
      if (!IsAcknowledged(line.text)) messageDue = std::min(messageDue, line.due);
    }
    if (messageDue < kNever) line += " M" + Countdown(messageDue - now);
    s.Locate(1, 60);
    s.Print(Pad(line, 21));
    s.Box(59 * 8, 0, kScreenWidth - 1, RowTop(k.con, 2), c.Transmit ? kLightRed : kLightMagenta);
    if (c.ClockOnUtc) {
      s.Locate(1, 52);
      s.Print("At " + Mid(k.io.clock.Time(), 1, 2) + Mid(k.io.clock.Time(), 4, 2) + "z");
    }
    if (c.SpaceMode) {
      s.Locate(2, 54);
      s.Print(p.SpaceSuccessTime > 0 ? "SUCCESS " : "ARMED ! ");
    }
  }

  if (p.QueryCount > 0 && !TncLinkDown(k)) {
    SetTncPath(k, true);
    SendPacket(k, p.QueryText, 1);
    --p.QueryCount;
  }

  // The digipeat check: at most once every 912 s, on a path that should
  // bring the own packets back.
  const std::string& path = r.PathInTnc;
  if (now - p.DigipeatCheckTime > 12 && c.Transmit && c.TncPortInUse && path.size() >= 8 &&
      Mid(path, 6, 4) != "GATE") {
    // Storing a time 900 s ahead makes the difference tested above start at -900, and it must
    // climb past 12 before the check runs again.
    p.DigipeatCheckTime = now + 900;
    if (std::fabs(now - p.OwnHeardTime) > 18 && !c.MeteorScatter) {
      BottomLine(k.con, " KIVO did not see a DIGIpeat of your last packet...  ", kLightRed);
    }
  }
}

void SpaceModeStep(Kivo& k) {
  ProtocolState& p = k.proto;
  RadioState& r = k.radio;
  if (!k.cfg.SpaceMode) return;
  const double now = Now(k);
  // The digipeater must have been heard less than 9 s ago with no success on record. Setting the
  // heard time to -1 uses that reception up, so it triggers this once.
  if (p.SpaceSuccessTime == 0 && p.SpaceDigiHeardTime >= 0 && std::fabs(now - p.SpaceDigiHeardTime) < 9 &&
      now > 10) {
    p.SpaceDigiHeardTime = -1;
    r.BeaconPeriod = 4;
    r.NextBeaconTime = now + k.random.Next() * 15;
  } else if (now > 600 && p.SpaceSuccessTime > 0 && std::fabs(now - p.SpaceSuccessTime) > 600) {
    p.SpaceSuccessTime = 0;
  }
}

void EnterBeaconText(Kivo& k) {
  StationTables& t = k.st;
  if (t.LList.empty() || t.PList.empty()) return;
  std::string answer;
  AskLine(k.con, answer, "Enter BText (or NONE) ? ");
  if (answer.empty()) return;
  // An empty answer has already left the old text alone; NONE becomes an empty text, which the
  // padding below turns into blanks over the whole field.
  const std::string text = answer == "NONE" ? std::string() : answer;
  // Must run before ReportPrefix is copied into the beacon stamp below.
  TimeStamp(k);
  std::string& own = t.LList[0];
  own = Pad(own, llist::Width);
  SetMid(own, llist::Head, Pad(k.cfg.Callsign, plist::CallSign.len) + " " + TimeHeard(k));
  if (Mid(own, 25, 1) != "]") SetMid(own, llist::BeaconStamp, Pad(t.ReportPrefix, llist::BeaconStamp.len));
  SetMid(own, llist::BeaconText, Pad(text, llist::BeaconText.len));
  if (k.cfg.GridMode) SetMid(t.PList[0], Onward(plist::CourseSpeed), Pad(text, plist::Width - 44));
  k.radio.BeaconPeriod = 8;
  // Makes the beacon due at once, and the short period set above starts its spacing afresh.
  k.radio.NextBeaconTime = Now(k);
  if (!k.cfg.DxMode) AppendAll(k, own);
}

void EnterHeading(Kivo& k) {
  if (k.st.PList.empty()) return;
  std::string answer;
  AskLine(k.con, answer, "Your Vehicle heading (End with M for magnetic)");
  if (Trim(answer).empty()) return;
  double heading = Val(answer);
  if (EndsWith(Trim(answer), "M")) heading += k.cfg.MagVariation;
  // The remainder keeps the sign of its operand, so 360 is added and the remainder taken again:
  // -10 becomes 350 and 725 becomes 5.
  heading = std::fmod(std::fmod(heading, 360) + 360, 360);
  std::string& own = k.st.PList[0];
  own = Pad(own, plist::Width);
  const bool hasSpeed = Mid(own, plist::SpeedSeparator) == "/";
  char course[8];
  // Rounding can bring 359.6 up to 360; the last remainder turns that into "000".
  std::snprintf(course, sizeof course, "%03d", static_cast<int>(std::lround(heading)) % 360);
  // A speed already in the record is kept; without the "/" separator those columns hold no speed,
  // and "000" is written.
  SetMid(own, plist::CourseSpeed, std::string(course) + "/" + (hasSpeed ? Mid(own, plist::Speed) : "000"));
  k.proto.NextPositionTime = Now(k);
}

}  // namespace kv
