// Position and object report forms: recognition, record building, the
// moved test, the symbol-by-SSID rule and the own report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stations/tables.h"

namespace kv {

struct Kivo;

// The three-character recognition test of a position form at base column b.
bool IsPositionForm(std::string_view line, int b);
// Position report decoding of a line whose header colon is k.proto.HeaderColon;
// call is the 10-character key of the station (or object) the record is for
// (a text that the station tables do not hold).
void DecodePositionReport(Kivo& k, std::string& line, std::string_view call);
// Moved test of new record r against stored record s (PList entry index):
// 2 when changed, else the threshold.
float MovedTest(Kivo& k, std::string_view r, std::string_view s, int index);
// What sending the own report does to the record first, for a station
// without GPS outside grid-square mode: a station on the move (or one
// whose record asks for it) gets fresh time stamps, a fixed one is drawn
// again on the map.
enum class OwnSendStep { Nothing, RefreshStamps, RedrawSymbol };
OwnSendStep OwnReportStep(const Kivo& k);
// The own report text from PList entry 0 (refreshing its time stamp when
// due); empty while the own latitude is unset.
std::string OwnReport(Kivo& k);
// The own report as the plain-text DE lines of AMTOR operation.
std::vector<std::string> AmtorReportLines(const Kivo& k);

// Rewrites an object report (information column 10 "*" or "-") into a
// report sent by the object; false when it is not rewritten.
bool RewriteObject(Kivo& k, std::string& line);
// Rewrites a compressed report into the plain time-stamped form.
void Ckivo(Kivo& k, std::string_view dest, std::string& line, int colon);
// Rewrites a plain-text "KIVO DE " line into an ordinary packet.
void RewritePlainDe(std::string& line);

}  // namespace kv
