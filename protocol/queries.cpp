/*
 * Sends queries and answers them by moving this station's own schedules forward. SendQuery and
 * QueueGeneralQuery only set QueryText and QueryCount in k.proto; QueryReply transmits nothing
 * itself but rewrites the due times of position, beacon, objects and messages. SendQuery and
 * QueryReply must agree on the columns of an area query.
 */
#include "protocol/queries.h"

#include <cmath>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr const char* kQuery = "?KIVO?";
constexpr double kMilesPerDegree = 70;

int BandFactor(const Kivo& k) { return k.cfg.HfBand ? 2 : 1; }

}  // namespace

void LoadQueryText(Kivo& k) {
  k.proto.QueryText = kQuery;
  k.proto.QueryCount = 0;
}

void QueueGeneralQuery(Kivo& k) {
  k.proto.QueryText = kQuery;
  k.proto.QueryCount = 2;
}

void QueryReply(Kivo& k, const std::string& line, int colon, bool randomDelay) {
  ProtocolState& p = k.proto;
  const std::string info = Mid(line, colon + 1);
  const int band = BandFactor(k);
  // A query without an area reaches every station whose map shows the
  // world around latitude 0, longitude 0 within 8192 miles.
  double radius = 8192, queryLat = 0, queryLon = 0;
  double ownLat = k.map.ViewLat, ownLon = k.map.ViewLon;
  if (info.size() > 19) {
    const RecordPos own = RecordPosition(k.st.PList[0]);
    ownLat = own.lat;
    ownLon = own.lon;
    // Latitude is in columns 7-12, longitude in 14-20 and radius from 22 on, as SendQuery lays
    // them out; it sends the longitude negated, hence the sign here.
    queryLat = Val(Mid(info, 7, 6));
    queryLon = -Val(Mid(info, 14, 7));
    radius = Val(Mid(info, 22, 4));
    // Below 8 miles, or 64 on HF, the answer is not delayed at random.
    if (radius < std::pow(8, band)) randomDelay = false;
  }
  if (!(std::fabs(ownLat - queryLat) < radius / kMilesPerDegree &&
        std::fabs(ownLon - queryLon) < radius * k.map.CosLat / kMilesPerDegree)) {
    return;
  }
  const double now = k.io.clock.Timer();
  // Without HF and random delay s is 4: position now, beacon at 8 seconds, objects from 12,
  // messages from 14 in steps of 2. Objects and messages already due sooner keep their times.
  double s = 4 * band + (randomDelay ? std::floor(k.random.Next() * 60 * band) : 0);
  p.NextPositionTime = now + s - 4;
  k.radio.NextBeaconTime = now + s + 4;
  s += 8;
  StationTables& t = k.st;
  for (size_t i = 0; i < t.XmitTime.size(); ++i) {
    if (t.XmitTime[i] > now + s) t.XmitTime[i] = static_cast<float>(static_cast<double>(i) + now + s);
  }
  for (size_t i = 0; i < p.Outgoing.size(); ++i) {
    if (p.Outgoing[i].due > now + s) p.Outgoing[i].due = now + s + static_cast<double>(i + 1) * 2 * band;
  }
}

void AnswerGeneralQuery(Kivo& k, const std::string& line, int colon) { QueryReply(k, line, colon, true); }

void EchoOwnPacket(Kivo& k, const std::string&) {
  // The decoder has stamped the time the own packet came back.
  if (!k.cfg.SpaceMode) return;
  ProtocolState& p = k.proto;
  const double now = k.io.clock.Timer();
  p.SpaceSuccessTime = now;
  const int row = k.con.Rows - 2;
  k.io.screen.Locate(row, 1);
  k.io.screen.Print(" CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ");
  FrameRow(k.con, row, kLightMagenta);
  Beep(k.con, Alert::Digipeated);
  // After the success both schedules go straight to the capped interval.
  const float top = k.cfg.MaxPacketInterval;
  p.PositionPeriod = top;
  k.radio.BeaconPeriod = top;
  p.NextPositionTime = now + top;
  k.radio.NextBeaconTime = now + top;
}

void SendQuery(Kivo& k) {
  ProtocolState& p = k.proto;
  const double fallback = k.cfg.HfBand ? 4096 : 64;
  std::string answer;
  AskLine(k.con, answer, "Enter Query radius in miles (" + NumTextTrim(fallback) + ") or Callsign");
  answer = Trim(answer);
  const double value = Val(answer);
  // Tells a radius from a call: "64" gives 64 >= 10, a radius; "2X0ABC" gives 2 < 50, a call.
  if (answer.empty() || value >= 10 * (static_cast<double>(answer.size()) - 1)) {
    const double radius = answer.empty() ? fallback : value;
    p.QueryText = std::string(kQuery) + Pad(Left(NumText(k.map.ViewLat), 6), 6) + "," +
                  Pad(Left(NumText(-k.map.ViewLon) + "  ", 7), 7) + "," + NumText(radius);
  } else {
    // Padding to nine columns puts "?KI" at column 11, where DecodeMessage looks for it.
    p.QueryText = Pad(answer, 9) + ":" + kQuery;
  }
  p.QueryCount = 2;
}

}  // namespace kv
