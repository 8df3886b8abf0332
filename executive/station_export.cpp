/*
 * Reads fixed-column position records into plain fields and writes them out as GeoJSON, GPX or KML
 * text. FeatureOf refuses a record without a readable position and dates the others through
 * StampTime; TracksOf groups such features by call. The three writers take stations and tracks
 * side by side, leave out tracks of fewer than two points, and escape record text through JsonText
 * or XmlText. Nothing is kept between calls, so a result depends only on the arguments and, for
 * local stamps, on the machine's time zone.
 */
#include "executive/station_export.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "common/text.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Columns 45-51 hold a course and speed ("090/045", "GGA/NUL") or a first
// extension ("PHG5132"); otherwise the comment starts there already.
bool HasCourseField(std::string_view rec) {
  const std::string_view cs = MidView(rec, plist::CourseSpeed);
  if (cs.size() < static_cast<size_t>(plist::CourseSpeed.len)) return false;
  // The separator alone is not enough: a blank anywhere in the seven columns means comment text
  // that happens to have a slash there.
  if (MidView(rec, plist::SpeedSeparator) == "/" && cs.find(' ') == std::string_view::npos) return true;
  const std::string_view tag = MidView(rec, plist::ExtensionTag);
  // PWR is matched in either case, the other tags only in capitals. In PHG5132 the tag is PHG and
  // the value 5132.
  const bool knownTag = tag == "PHG" || tag == "DFS" || tag == "RNG" || EqualsAsUpper(tag, "PWR");
  return knownTag && MidView(rec, plist::ExtensionValue).find(' ') == std::string_view::npos;
}

// The "/A=" altitude in feet after the symbol.
std::optional<int> AltitudeOf(std::string_view rec) {
  const std::string_view after = MidView(rec, plist::CourseSpeed.col);
  const size_t at = after.find("/A=");
  if (at == std::string_view::npos) return std::nullopt;
  // Exactly six digits must follow: /A=001234 gives 1234, while /A=1234 followed by a blank gives
  // nothing. Only the first /A= is tried.
  const std::string_view digits = after.substr(at + 3, 6);
  if (digits.size() != 6 || !AllDigits(digits)) return std::nullopt;
  return static_cast<int>(Val(digits));
}

// The report type is tested before the symbol, so an object drawn with a weather symbol is still
// an object. The type characters must stay in step with those in ObjectState.
std::string KindOf(std::string_view type, std::string_view table, std::string_view symbol) {
  if (type == "+" || type == "_" || type == "*" || type == "-") return "object";
  if (symbol == "_" || symbol == "W") return "weather";
  if (symbol == "\\" && table == "/") return "df";
  return "station";
}

std::string ObjectState(std::string_view type) {
  if (type == "+") return "own";
  if (type == "_") return "killed";
  if (type == "*" || type == "-") return "received";
  return {};
}

// XML text: the markup characters as entities, control bytes and bytes
// beyond ASCII as character references of their byte value.
std::string XmlText(std::string_view s) {
  std::string out;
  // The bytes are taken unsigned, so those beyond ASCII compare as 128 to 255 and not as negative
  // numbers; byte 176 becomes the reference with the number 176.
  for (unsigned char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c < 32 || c >= 127) {
          // XML 1.0 allows no control characters at all: they are dropped.
          if (c >= 127) out += "&#" + std::to_string(c) + ";";
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string Coord(double v) { return JsonNumber(v, 6); }

// The GeoJSON properties every station and track point shares.
std::string JsonProperties(const StationFeature& f) {
  // The text has no braces around it; GeoJsonOf supplies them. State and sender are left out when
  // empty, while a missing course, speed, altitude or time is written as null, so those keys are
  // present in each feature.
  std::string p = "\"call\":" + JsonText(f.call) + ",\"kind\":" + JsonText(f.kind);
  if (!f.objectState.empty()) p += ",\"object_state\":" + JsonText(f.objectState);
  if (!f.sender.empty()) p += ",\"sender\":" + JsonText(f.sender);
  p += ",\"own\":" + std::string(f.own ? "true" : "false");
  p += ",\"symbol_table\":" + JsonText(f.table) + ",\"symbol\":" + JsonText(f.symbol);
  p += ",\"course_deg\":" + (f.course ? std::to_string(*f.course) : std::string("null"));
  p += ",\"speed_knots\":" + (f.speed ? std::to_string(*f.speed) : std::string("null"));
  p += ",\"altitude_ft\":" + (f.altitude ? std::to_string(*f.altitude) : std::string("null"));
  p += ",\"heard\":" + (f.heard.empty() ? std::string("null") : JsonText(f.heard));
  p += ",\"comment\":" + JsonText(f.comment);
  return p;
}

std::string Description(const StationFeature& f) {
  std::string d = f.comment;
  // The separator goes only between parts: comment Mobile, course 90 and speed 45 give "Mobile;
  // course 90 deg; speed 45 kn". The result is not escaped, so callers pass it through XmlText.
  auto add = [&d](const std::string& part) { d += (d.empty() ? "" : "; ") + part; };
  if (f.course) add("course " + std::to_string(*f.course) + " deg");
  if (f.speed) add("speed " + std::to_string(*f.speed) + " kn");
  if (f.altitude) add("altitude " + std::to_string(*f.altitude) + " ft");
  return d;
}

std::string GpxPoint(const char* tag, const StationFeature& f, const std::string& indent) {
  // Serves both wpt and trkpt, whose children GPX 1.1 expects in a fixed order: ele, time, name,
  // desc, sym, extensions. Moving a line here would break that order.
  std::string s = indent + "<" + tag + " lat=\"" + Coord(f.lat) + "\" lon=\"" + Coord(f.lon) + "\">";
  // GPX heights are in metres: 1000 ft is written as 304.8.
  if (f.altitude) s += "<ele>" + JsonNumber(*f.altitude * 0.3048, 1) + "</ele>";
  if (!f.heard.empty()) s += "<time>" + f.heard + "</time>";
  s += "<name>" + XmlText(f.call) + "</name>";
  const std::string desc = Description(f);
  if (!desc.empty()) s += "<desc>" + XmlText(desc) + "</desc>";
  s += "<sym>" + XmlText(f.table + f.symbol) + "</sym>";
  if (f.course) s += "<extensions><course>" + std::to_string(*f.course) + "</course></extensions>";
  return s + "</" + tag + ">\n";
}

std::string KmlCoord(const StationFeature& f) {
  // KML puts longitude first, then latitude and the height in metres, with commas and no blanks,
  // because a blank separates the points of a LineString.
  std::string s = Coord(f.lon) + "," + Coord(f.lat);
  if (f.altitude) s += "," + JsonNumber(*f.altitude * 0.3048, 1);
  return s;
}

}  // namespace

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

std::string JsonNumber(double v, int decimals) {
  if (!std::isfinite(v)) return "null";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  // Trailing zeros say nothing: 42.625000 is 42.625, 3.000000 is 3.
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative value is printed as -0.000000 and trimmed to -0, which goes out as a plain 0.
  return s == "-0" ? "0" : s;
}

std::optional<std::time_t> StampTime(std::string_view ddhhmm, const StampDating& dating) {
  if (ddhhmm.size() != 6 || !AllDigits(ddhhmm)) return std::nullopt;
  const int day = static_cast<int>(Val(ddhhmm.substr(0, 2)));
  const int hour = static_cast<int>(Val(ddhhmm.substr(2, 2)));
  const int minute = static_cast<int>(Val(ddhhmm.substr(4, 2)));
  if (day < 1 || day > 31 || hour > 23 || minute > 59) return std::nullopt;
  std::tm ref{};
  // The reference is split in the same zone as the stamps, since its day and month can differ
  // between UTC and local time around midnight.
  if (dating.utc) {
    gmtime_r(&dating.reference, &ref);
  } else {
    localtime_r(&dating.reference, &ref);
  }
  std::tm tm{};
  tm.tm_year = ref.tm_year;
  tm.tm_mon = ref.tm_mon;
  // A day after the reference day is one of the month before.
  if (day > ref.tm_mday) {
    // tm_mon counts from 0, so January steps back to December (11) of the year before: with a
    // reference of 5 January, day 28 means 28 December.
    if (--tm.tm_mon < 0) {
      tm.tm_mon = 11;
      --tm.tm_year;
    }
  }
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // -1 lets mktime work out whether summer time applied at that moment.
  tm.tm_isdst = -1;
  const std::time_t t = dating.utc ? timegm(&tm) : std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime moves a 31st of a 30-day month into the next month: not a stamp.
  std::tm back{};
  if (dating.utc) {
    gmtime_r(&t, &back);
  } else {
    localtime_r(&t, &back);
  }
  // Day 30 with a reference of 15 March asks for 30 February. It comes back as 1 or 2 March, so
  // the days differ and the stamp is refused.
  if (back.tm_mday != day) return std::nullopt;
  return t;
}

std::string IsoTime(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::optional<StationFeature> FeatureOf(std::string_view rec, const StampDating& dating, bool own) {
  const std::string_view position = MidView(rec, plist::Position);
  if (position.size() < static_cast<size_t>(plist::Position.len)) return std::nullopt;
  const std::string_view latH = MidView(rec, plist::LatHemisphere);
  const std::string_view lonH = MidView(rec, plist::LonHemisphere);
  if ((latH != "N" && latH != "S") || (lonH != "E" && lonH != "W")) return std::nullopt;
  StationFeature f;
  f.call = std::string(TrimView(MidView(rec, plist::Call)));
  // The record's minutes hold two decimals: the position is exact to
  // 1/6000 degree, more than a float keeps near 180 degrees.
  const double latMin = Val(MidView(rec, plist::LatMinutes));
  const double lonMin = Val(MidView(rec, plist::LonMinutes));
  // The sign is applied to the sum of degrees and minutes: 33 degrees 30.00 minutes S gives -33.5,
  // not -32.5.
  f.lat = (Val(MidView(rec, plist::LatDegrees)) + latMin / 60.0) * (latH == "S" ? -1 : 1);
  f.lon = (Val(MidView(rec, plist::LonDegrees)) + lonMin / 60.0) * (lonH == "W" ? -1 : 1);
  f.table = std::string(MidView(rec, plist::SymbolTable));
  f.symbol = std::string(MidView(rec, plist::Symbol));
  const std::string_view type = MidView(rec, plist::ReportType);
  f.own = own;
  f.kind = KindOf(type, f.table, f.symbol);
  f.objectState = ObjectState(type);
  std::string_view tail;
  if (HasCourseField(rec)) {
    const std::string_view course = MidView(rec, plist::Course);
    const std::string_view speed = MidView(rec, plist::Speed);
    // A field such as GGA/NUL counts as a course field but holds no digits, so course and speed
    // stay unset. For a weather record the pair is not taken as movement.
    if (MidView(rec, plist::SpeedSeparator) == "/" && AllDigits(course) && AllDigits(speed) && f.kind != "weather") {
      f.course = static_cast<int>(Val(course));
      f.speed = static_cast<int>(Val(speed));
    }
    tail = MidView(rec, plist::Comment);
    // The "/" that parts the field from the comment is no part of it.
    if (StartsWith(tail, "/")) tail.remove_prefix(1);
  } else {
    tail = MidView(rec, plist::CourseSpeed.col);
  }
  std::string comment(tail);
  if (f.kind == "object") {
    const std::string_view tag = MidView(rec, plist::ObjectTag);
    if (tag.size() == static_cast<size_t>(plist::ObjectTag.len) && tag.front() == '<' && tag.back() == '>') {
      f.sender = std::string(TrimView(tag.substr(1, tag.size() - 2)));
      // The tag's length is cut from the end of the comment, which relies on the tag lying in the
      // last columns of the record.
      comment.resize(comment.size() - tag.size());
    }
  }
  f.comment = std::string(TrimView(comment));
  // Read from the record, not from f.comment: a comment that begins with /A= has lost its slash
  // above.
  f.altitude = AltitudeOf(rec);
  f.heardEpoch = StampTime(MidView(rec, plist::TimeHeard), dating);
  if (f.heardEpoch) f.heard = IsoTime(*f.heardEpoch);
  return f;
}

std::vector<StationTrack> TracksOf(std::vector<StationFeature> positions) {
  std::vector<StationTrack> tracks;
  std::map<std::string, size_t> byCall;
  for (StationFeature& p : positions) {
    // The map holds a position in tracks and not a pointer, because push_back may move the tracks
    // in memory. For a known call emplace changes nothing and yields the index stored first.
    auto [it, added] = byCall.emplace(p.call, tracks.size());
    if (added) tracks.push_back({p.call, {}});
    std::vector<StationFeature>& points = tracks[it->second].points;
    // A record copied again unchanged adds no point.
    if (!points.empty() && points.back().lat == p.lat && points.back().lon == p.lon &&
        points.back().heard == p.heard) {
      // Only the last point of the same call is compared, so a station that returns to an earlier
      // place gets a new point.
      continue;
    }
    points.push_back(std::move(p));
  }
  return tracks;
}

std::string GeoJsonOf(const std::vector<StationFeature>& stations, const std::vector<StationTrack>& tracks,
                      size_t expectedBytes) {
  std::string out;
  out.reserve(expectedBytes);
  out += "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  // JSON allows no comma after the last element, so the comma is written in front of each feature
  // but the first.
  auto next = [&] {
    if (!first) out += ",";
    first = false;
    out += "\n";
  };
  for (const StationFeature& f : stations) {
    next();
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + Coord(f.lon) + "," +
           Coord(f.lat) + "]},\"properties\":{" + JsonProperties(f) + "}}";
  }
  for (const StationTrack& t : tracks) {
    // A GeoJSON LineString needs at least two positions.
    if (t.points.size() < 2) continue;
    next();
    std::string coords, times;
    for (const StationFeature& p : t.points) {
      if (!coords.empty()) {
        coords += ",";
        times += ",";
      }
      coords += "[" + Coord(p.lon) + "," + Coord(p.lat) + "]";
      // A null holds the place of an unknown time, so entry n of times belongs to entry n of the
      // coordinates.
      times += p.heard.empty() ? "null" : JsonText(p.heard);
    }
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[" + coords +
           "]},\"properties\":{\"call\":" + JsonText(t.call) + ",\"kind\":\"track\",\"start\":" +
           (t.points.front().heard.empty() ? "null" : JsonText(t.points.front().heard)) +
           ",\"end\":" + (t.points.back().heard.empty() ? "null" : JsonText(t.points.back().heard)) +
           ",\"times\":[" + times + "]}}";
  }
  out += "\n]}\n";
  return out;
}

std::string GpxOf(const std::vector<StationFeature>& stations, const std::vector<StationTrack>& tracks,
                  size_t expectedBytes) {
  std::string out;
  out.reserve(expectedBytes);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"KIVO\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  // GPX 1.1 wants the waypoints ahead of the tracks, so the two loops cannot be swapped.
  for (const StationFeature& f : stations) out += GpxPoint("wpt", f, "  ");
  for (const StationTrack& t : tracks) {
    if (t.points.size() < 2) continue;
    out += "  <trk><name>" + XmlText(t.call) + "</name><trkseg>\n";
    for (const StationFeature& p : t.points) out += GpxPoint("trkpt", p, "    ");
    out += "  </trkseg></trk>\n";
  }
  out += "</gpx>\n";
  return out;
}

std::string KmlOf(const std::vector<StationFeature>& stations, const std::vector<StationTrack>& tracks,
                  size_t expectedBytes) {
  std::string out;
  out.reserve(expectedBytes);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>KIVO stations</name>\n";
  for (const StationFeature& f : stations) {
    out += "<Placemark><name>" + XmlText(f.call) + "</name>";
    const std::string desc = Description(f);
    if (!desc.empty()) out += "<description>" + XmlText(desc) + "</description>";
    if (!f.heard.empty()) out += "<TimeStamp><when>" + f.heard + "</when></TimeStamp>";
    out += "<ExtendedData><Data name=\"kind\"><value>" + XmlText(f.kind) + "</value></Data>";
    out += "<Data name=\"symbol\"><value>" + XmlText(f.table + f.symbol) + "</value></Data></ExtendedData>";
    out += "<Point><coordinates>" + KmlCoord(f) + "</coordinates></Point></Placemark>\n";
  }
  for (const StationTrack& t : tracks) {
    if (t.points.size() < 2) continue;
    out += "<Placemark><name>" + XmlText(t.call) + " track</name>";
    // The span is written only when both ends are known; times missing in between do not matter.
    if (!t.points.front().heard.empty() && !t.points.back().heard.empty()) {
      out += "<TimeSpan><begin>" + t.points.front().heard + "</begin><end>" + t.points.back().heard + "</end></TimeSpan>";
    }
    out += "<LineString><coordinates>";
    for (const StationFeature& p : t.points) out += KmlCoord(p) + " ";
    out += "</coordinates></LineString></Placemark>\n";
  }
  out += "</Document></kml>\n";
  return out;
}

}  // namespace kv
