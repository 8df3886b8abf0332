// Telemetry reports and the telemetry page.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kv {

struct Kivo;

// The channel definitions of the telemetry page, as comma-separated lists.
struct TelemetryDefs {
  std::string parm = "Analog1,Analog2,Anlog3,Anlog4,Reltv4,Digtl1,Digtl2,Digtl3,Dig4,Dig5";
  std::string unit = "units1,units2,units3,units4,unts5,on,on,on,on,on";
  std::string eqns = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";
  std::string bits = "11111,DEFAULT TITLE";
};
// The definitions picked out of the received messages (TrafficRing slots
// 1..23, keyword at columns 13-16, list from 18) and then the own outgoing
// message lines (keyword at 14-17, list from 19); later ones win.
TelemetryDefs TelemetryDefinitions(const std::vector<std::string>& trafficRing,
                                   const std::vector<std::string>& outgoingLines);
// Item n (1-based) of a comma-separated list; empty when missing.
std::string ListItem(const std::string& list, int n);
// The page's text rows: row 2 title, rows 4-6 headings and rule, then one
// row per sample (newest first, at most 16) from the AllLog entries.
std::vector<std::string> TelemetryRows(const TelemetryDefs& defs, const std::vector<std::string>& allLog,
                                       int allCount);

// Redraws the telemetry page after a "T#" packet was stored.
void RefreshTelemetry(Kivo& k);
// Alt-T: the telemetry page.
void TelemetryPage(Kivo& k);

}  // namespace kv
