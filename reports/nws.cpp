// NWS stations as weather sites: loaded from the position file for the
// current view and filled from an observation file of hourly reports.
#include "reports/nws.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "map/projection.h"
#include "reports/report_files.h"
#include "reports/weather.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr const char* kPositionFile = "SYSTEM\\NWSposns.dat";
constexpr const char* kDefaultData = "NWSDATA.TXT";

// NWSposns.dat columns.
constexpr Field SiteId{1, 5};
constexpr Field SiteLat{8, 4};   // DDMM north
constexpr Field SiteLon{13, 5};  // DDDMM west
constexpr int kSiteDescription = 20;

// Observation file columns.
constexpr Field ObsId{1, 4};
constexpr Field ObsType{5, 3};
constexpr Field ObsTime{8, 4};
constexpr int kObsReport = 13;

// NWS site record columns.
constexpr Field SiteKey{1, 4};
constexpr Field ObsTimeCol{21, 4};
constexpr int kWeatherCol = 45;
constexpr int kWeatherWidth = kPRecordWidth - kWeatherCol + 1;  // to the end of the record
constexpr double kHighestTemp = 130;
constexpr int kLListReport = 26;

// The number loses its fraction and is right-aligned with spaces, so 3496.67 in width 4 becomes
// "3496" and 950 becomes " 950". Equal widths let LoadNwsSites compare bounds and file columns as
// text, because a space sorts below any digit.
std::string BoundText(double v, int width) {
  return Right(Spaces(width) + std::to_string(static_cast<long>(v)), width);
}

// Sites are drawn only while the map page is up. The page test sits here, so LoadNwsSites can fill
// the tables from another page without drawing over it.
void DrawSite(Kivo& k, const std::string& record) {
  if (k.exec.PageName != page::Map) return;
  float range = 0;
  DrwUnit(k, range, record, 0, std::string(), 0, 0);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A temperature or dew-point field as the weather fields hold it ("068",
// "-05"); "" when it is no whole number the three characters can hold.
std::string TemperatureField(const std::string& field) {
  // "68" gives "068" and "-5" gives "-05". A lone "-", "68.5" or a four-digit number fails the
  // digit test and gives "".
  const std::string t = Trim(field);
  const bool negative = StartsWith(t, "-");
  const std::string digits = negative ? t.substr(1) : t;
  if (digits.size() > 3 || !AllDigits(digits)) return {};
  const double v = negative ? -Val(digits) : Val(digits);
  // StationTemp holds low values at -99, so "-100" has to be refused here or it would pass as a
  // real reading of -99.
  return v < -99 ? std::string() : StationTemp(v);
}

}  // namespace

int LoadNwsSites(Kivo& k, bool keep) {
  std::vector<std::string> lines;
  k.exec.ErrorCode = 0;
  if (!ReadReportFile(k, kPositionFile, lines)) return 0;
  StatusRow(k.con, "Loading P-List with POSITIONS of all NWS stations in range...", kLightBlue);
  MapState& m = k.map;
  // m is a reference, so the clamp changes the map's own view range and stays in force after the
  // load.
  m.ViewRange = std::clamp(m.ViewRange, 32.0f, 256.0f);
  // The longitude bounds divide by this value, so a zero cosine is replaced by 1.
  const double cosLat = m.CosLat != 0 ? m.CosLat : 1;
  // At ViewLat 40 with a range of 60 the latitude bounds are "3900" and "4100". Longitude widens
  // the range by 1/cosLat, since a degree of longitude gets shorter away from the equator.
  const std::string latLo = BoundText((m.ViewLat - m.ViewRange / 60) * 100, 4);
  const std::string latHi = BoundText((m.ViewLat + m.ViewRange / 60) * 100, 4);
  const std::string lonLo = BoundText((m.ViewLon - m.ViewRange / (cosLat * 60)) * 100, 5);
  const std::string lonHi = BoundText((m.ViewLon + m.ViewRange / (cosLat * 60)) * 100, 5);
  StationTables& t = k.st;
  TimeStamp(k);
  int taken = 0;
  for (const std::string& line : lines) {
    const std::string lat = Mid(line, SiteLat), lon = Mid(line, SiteLon);
    // The size tests keep out lines that end inside a coordinate, because the text comparison
    // below works only on equal widths. Trim allows space-padded numbers. Blank lines are skipped
    // without being counted as ignored.
    if (!AllDigits(Trim(lat)) || !AllDigits(Trim(lon)) || lat.size() != 4 || lon.size() != 5) {
      if (!Trim(line).empty()) ++k.rep.IgnoredLines;
      continue;
    }
    // Both ends are exclusive: a site exactly on a bound is left out.
    if (!(lat > latLo && lat < latHi && lon > lonLo && lon < lonHi)) continue;
    const std::string description = Mid(line, kSiteDescription);
    // The column positions matter. The pieces before the lone "W" add up to 43 characters, so it
    // lands in column 44 and the text after it starts at kWeatherCol, where ReadNwsData later
    // writes the weather. The second stamp fills columns 19-24, which include ObsTimeCol.
    const std::string record = Pad(Pad(Mid(line, SiteId), 5) + Spaces(5) + Pad(t.ReceiveStamp, 6) + " *" +
                                       Pad(t.ReceiveStamp, 6) + "/" + lat + ".  N/" + lon + ".  W" + "W" +
                                       " NWS in " + description,
                                   kPRecordWidth);
    // The first 25 characters are shared with the position record, so the description starts at
    // column 26, the place ReadNwsData overwrites with the report.
    const std::string latest = Pad(Left(record, 25) + description, kLRecordWidth);
    if (keep) {
      // Both tables are tested before either is changed, so a site enters both or neither. A full
      // table ends the load, and the count returned covers the sites taken so far.
      if (t.PCount + 1 >= t.PSize || t.LCount + 1 >= t.LSize) break;
      t.PCount += 1;
      t.PList[static_cast<size_t>(t.PCount)] = record;
      t.MarkFlag[static_cast<size_t>(t.PCount)] = 0;
      t.LCount += 1;
      t.LList[static_cast<size_t>(t.LCount)] = latest;
      // PathList shares its index with LList, so the slot is blanked to keep a new station from
      // inheriting old path text.
      t.PathList[static_cast<size_t>(t.LCount)] = Spaces(kPRecordWidth);
    } else {
      // Drawn from the free slot after the last entry and not kept.
      const size_t slot = static_cast<size_t>(t.PCount + 1);
      // PCount is not raised, so the next site overwrites this slot. When the table has no slot
      // left the copy is skipped, and the site is still drawn from record.
      if (slot < t.PList.size()) t.PList[slot] = record;
    }
    DrawSite(k, record);
    ++taken;
  }
  StatusRow(k.con, "", kBlack);
  return taken;
}

// A report of "1013/68/55/1812 992/" sets pressure "013", temp "068", dew "055", wind "1812" and
// altimeter "992", and returns "180/012/T068/D055/B992/NWS data" padded to the record's end.
std::string NwsWeatherText(const std::string& line, NwsFields& f) {
  const std::string report = Mid(line, kObsReport);
  // The fields around the "/" separators; a missing separator keeps the
  // previous line's value.
  const int s1 = Instr(report, "/");
  if (s1 > 0) {
    if (s1 > 3) f.pressure = Mid(report, s1 - 3, 3);
    const int s2 = Instr(report, "/", s1 + 1);
    if (s2 > 0) {
      // A field that is present but unreadable stores "", which replaces the carried value. The
      // line then counts as garbled, and so does a later line that lacks the field and inherits
      // the "".
      f.temp = TemperatureField(Mid(report, s1 + 1, s2 - s1 - 1));
      const int s3 = Instr(report, "/", s2 + 1);
      if (s3 > 0) {
        f.dew = TemperatureField(Mid(report, s2 + 1, s3 - s2 - 1));
        f.wind = Pad(Mid(report, s3 + 1, 4), 4);
        const int s4 = Instr(report, "/", s3 + 1);
        // The altimeter is found by its fixed distance from the third separator: four wind
        // characters, one skipped, then three digits. The fourth "/" only shows that the group is
        // complete.
        if (s4 > 0) f.altimeter = Pad(Mid(report, s3 + 6, 3), 3);
      }
    }
  }
  // Numbers, not texts, are compared: "360/" sorts above "360", and "-5"
  // below any limit.
  const std::string direction = Left(f.wind, 2);
  // The direction is in tens of degrees, so 36 is the highest value and the "0" added below turns
  // "18" into "180".
  const bool garbled = f.temp.empty() || f.dew.empty() || Val(f.temp) > kHighestTemp || Val(f.dew) > kHighestTemp ||
                       !AllDigits(direction) || Val(direction) > 36;
  if (garbled) return Pad("NWS Wx garbled...", kWeatherWidth);
  return Pad(direction + "0/" + "0" + Mid(f.wind, 3, 2) + "/T" + f.temp + "/D" + f.dew + "/B" + f.altimeter +
                 "/NWS data",
             kWeatherWidth);
}

int ReadNwsData(Kivo& k, const std::string& dosName) {
  std::vector<std::string> lines;
  k.exec.ErrorCode = 0;
  if (!ReadReportFile(k, dosName, lines)) return 0;
  StatusRow(k.con, "Parsing NWS data for all stations in P-List...", kLightBlue);
  StationTables& t = k.st;
  int first = -1;
  // The search starts at 1 because entry 0 is the own station. If no entry has the "W" symbol,
  // first stays -1 and no line is used, so the sites must be loaded before the data.
  for (int i = 1; i <= t.PCount; ++i) {
    if (Mid(t.PList[static_cast<size_t>(i)], plist::Symbol) == "W") {
      first = i;
      break;
    }
  }
  // Declared outside the loop so that values carry over from one matched line to the next. Lines
  // without a matching site never reach NwsWeatherText and leave the fields alone.
  NwsFields fields;
  int matched = 0;
  for (const std::string& line : lines) {
    if (first < 0) break;
    const std::string id = Mid(line, ObsId);
    if (Trim(id).empty()) continue;
    int site = -1;
    for (int i = first; i <= t.PCount; ++i) {
      if (Mid(t.PList[static_cast<size_t>(i)], SiteKey) == id) {
        site = i;
        break;
      }
    }
    if (site < 0) continue;
    // This counts report lines, not stations: two lines for one site count twice, and the later
    // one overwrites the earlier.
    ++matched;
    std::string& rec = t.PList[static_cast<size_t>(site)];
    SetMid(rec, ObsTimeCol, Pad(Mid(line, ObsTime), 4));
    SetMid(rec, kWeatherCol, NwsWeatherText(line, fields));
    if (k.exec.PageName == page::Map) {
      float range = 0;
      DrwUnit(k, range, rec, 0, std::string(), 0, 0, fields.temp);
    }
    // There is no break here, so every latest-report entry with this identifier is updated, unlike
    // the position search above, which stops at its first match.
    for (int i = 1; i <= t.LCount; ++i) {
      std::string& l = t.LList[static_cast<size_t>(i)];
      if (Mid(l, SiteKey) != id) continue;
      // The padding runs to the end of the record so that nothing of the site description or of a
      // longer earlier report remains.
      SetMid(l, kLListReport, Pad(Mid(line, ObsType) + Mid(line, kObsReport), kLRecordWidth - kLListReport + 1));
      SetMid(l, ObsTimeCol, Mid(rec, ObsTimeCol));
    }
  }
  StatusRow(k.con, "", kBlack);
  return matched;
}

void NwsCommandsMenu(Kivo& k) {
  const std::string key = MenuPrompt(k.con, "NWS COMMANDS:  Add-NWSstns-to-PList, Load-NWSdata, Show-NWSstns");
  if (key == "A") {
    LoadNwsSites(k, true);
  } else if (key == "S") {
    LoadNwsSites(k, false);
  } else if (key == "L") {
    std::string name;
    AskLine(k.con, name, "Enter filename for NWS data if other than NWSDATA.TXT");
    name = Trim(name);
    ReadNwsData(k, name.empty() ? kDefaultData : name);
  }
}

}  // namespace kv
