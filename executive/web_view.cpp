#include "executive/web_view.h"

#include <cmath>
#include <cstdio>

#include "common/platform/web_server.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

// A JSON string of record text: control bytes and bytes beyond ASCII (the
// records hold whatever came over the radio) as escapes.
std::string JsonText(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Course or speed when the record holds digits there, else null.
std::string Figure(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return "null";
  }
  return text.empty() ? "null" : JsonNumber(Val(text));
}

}  // namespace

std::string StationsJson(const Kivo& k) {
  const StationTables& t = k.st;
  std::string json = "{\"size\":" + std::to_string(t.PSize) + ",\"count\":" + std::to_string(t.PCount);
  json += ",\"view\":{\"lat\":" + JsonNumber(k.map.ViewLat) + ",\"lon\":" + JsonNumber(-k.map.ViewLon) +
          ",\"range\":" + JsonNumber(k.map.ViewRange) + "},\"stations\":[";
  const int last = std::min(t.PCount, static_cast<int>(t.PList.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const std::string rec = Pad(t.PList[static_cast<size_t>(i)], plist::Width);
    const RecordPos pos = RecordPosition(rec);
    const bool moving = Mid(rec, plist::SpeedSeparator) == "/";
    if (i > 1) json += ",";
    json += "{\"call\":" + JsonText(Trim(Mid(rec, plist::Call)));
    json += ",\"lat\":" + JsonNumber(pos.lat) + ",\"lon\":" + JsonNumber(-pos.lon);
    json += ",\"table\":" + JsonText(Mid(rec, plist::SymbolTable)) + ",\"symbol\":" + JsonText(Mid(rec, plist::Symbol));
    json += ",\"course\":" + (moving ? Figure(Mid(rec, plist::Course)) : std::string("null"));
    json += ",\"speed\":" + (moving ? Figure(Mid(rec, plist::Speed)) : std::string("null"));
    json += ",\"heard\":" + JsonText(Mid(rec, plist::TimeHeard));
    json += ",\"comment\":" + JsonText(RTrim(Mid(rec, plist::Comment))) + "}";
  }
  return json + "]}";
}

void WebStep(Kivo& k) {
  WebServer* web = k.io.web;
  // The table is built only for a browser that asked for it (the server
  // serves a table younger than a second as it is), not while nobody looks.
  if (!web || !web->StationsWanted()) return;
  web->PublishStations(StationsJson(k));
}

}  // namespace kv
