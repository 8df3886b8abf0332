// The bundled station directory and its demo: the configuration layout,
// the traffic file (its forms, its area, that it is the generator's
// output) and the help and TNC files the program names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/platform/tncsim/tnc_commands.h"
#include "common/platform/tncsim/traffic.h"
#include "common/text.h"
#include "tools/trafficgen/demo_traffic.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Checks the text files of the data directory against what the program, its decoder and its
// simulator expect. Slurp and CrLfLines turn a file into lines, Degrees and DemoView give degrees
// with north and west positive, and Decompress unpacks the compressed position form. The position
// tests take their view from the configuration file, so moving its centre or range can fail them
// with the traffic unchanged. Columns count from 1, as in Mid and Instr; line vectors count from
// 0.
const fs::path kData = fs::path(KIVO_SOURCE_DIR) / "data";

// Binary mode keeps the CR LF pairs the tests look for. A file that cannot be opened gives an
// empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines of a CR LF text file.
std::vector<std::string> CrLfLines(const std::string& text) {
  // Only the pair CR LF ends a line; a bare LF stays inside it. A final CR LF adds no empty line,
  // and a last line without one is still kept.
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Degrees of a record's latitude (DDMM.mmN) or longitude (DDDMM.mmW) text,
// north and west positive.
double Degrees(const std::string& text, int degreeDigits) {
  // For "3344.90N" with two degree digits this is 33 plus 44.90 / 60, or 33.7483. Longitudes pass
  // 3, which moves the minutes one column to the right.
  double d = Val(Left(text, degreeDigits));
  double m = Val(Mid(text, degreeDigits + 1, 5));
  char h = text.empty() ? ' ' : text.back();
  double v = d + m / 60;
  return (h == 'S' || h == 'E') ? -v : v;
}

struct View {
  double lat, lon, range;
};

View DemoView() {
  auto lines = CrLfLines(Slurp(kData / "CFIG73c.DMO"));
  View v{0, 0, 0};
  // A short file gives a range of 0, and then no position can pass the strict comparisons with
  // range / 55 and range / 38.
  if (lines.size() < 7) return v;
  std::string l = lines[6];
  v.lat = Val(l);
  v.lon = Val(Mid(l, Instr(l, ",") + 1));
  v.range = Val(Mid(l, Instr(l, ",", Instr(l, ",") + 1) + 1));
  return v;
}

TEST(DemoConfig, HasTheFortySixLinesOfTheLayout) {
  std::string text = Slurp(kData / "CFIG73c.DMO");
  ASSERT_FALSE(text.empty());
  // CrLfLines would give the same count without the last CR LF, so the ending needs its own check.
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  auto lines = CrLfLines(text);
  ASSERT_EQ(lines.size(), 46u);
  // Own record: call, time, report type and position at their columns.
  const std::string& own = lines[0];
  EXPECT_LE(own.size(), 80u);
  EXPECT_EQ(Mid(own, 1, 10), "N0DEMO    ");
  EXPECT_EQ(Mid(own, 18, 1), "@");
  EXPECT_EQ(Mid(own, 33, 1), "N");
  EXPECT_EQ(Mid(own, 34, 1), "/");
  EXPECT_EQ(Mid(own, 43, 1), "W");
  EXPECT_LE(lines[1].size(), 120u);
  EXPECT_EQ(Mid(lines[1], 1, 10), "N0DEMO    ");
  EXPECT_EQ(lines[2], "MAPLIST.USA");
  EXPECT_EQ(lines[3], "\"COM1:\",\"TNC\"");
  EXPECT_EQ(lines[5], "-1,\"4800\",0");
  EXPECT_EQ(lines[7], " 1200 , Maximum time period between packets");
  for (int i = 30; i < 42; ++i) EXPECT_EQ(lines[i], "*") << "line " << i + 1;
  for (int i = 42; i < 46; ++i) EXPECT_EQ(lines[i], " 0  0  0 ") << "line " << i + 1;

  // The own position, line 29 and the map centre agree.
  View v = DemoView();
  double lat = Degrees(Mid(own, 26, 8), 2), lon = Degrees(Mid(own, 35, 9), 3);
  EXPECT_NEAR(Val(lines[28]), lat, 0.001);
  EXPECT_NEAR(Val(Mid(lines[28], Instr(lines[28], ",") + 1)), lon, 0.001);
  // With a range of 64, for example, the position must lie within 1.16 degrees of latitude and
  // 1.68 of longitude from the centre.
  EXPECT_LT(std::fabs(lat - v.lat), v.range / 55);
  EXPECT_LT(std::fabs(lon - v.lon), v.range / 38);
  double log2 = std::log2(v.range);
  EXPECT_EQ(log2, std::floor(log2)) << "the range is a power of two";
}

// What a monitor line of the demo traffic must satisfy for the decoder:
// a source of 3 to 9 characters, a header colon, at most 128 characters.
TEST(DemoTraffic, EveryLineIsAMonitorLineTheDecoderAccepts) {
  Traffic t;
  std::string error;
  ASSERT_TRUE(LoadTraffic(kData / "SYSTEM" / "DEMOTRAF.TXT", t, &error)) << error;
  EXPECT_EQ(t.skipped, 0);
  EXPECT_GT(t.lines.size(), 500u);
  EXPECT_GE(t.loop, 7000);
  EXPECT_LT(t.lines.front().at, 10) << "stations are heard at once";
  for (const auto& l : t.lines) {
    const std::string& s = l.text;
    EXPECT_LE(s.size(), 128u) << s;
    if (StartsWith(s, "KIVO DE ")) continue;  // the plain-text HF form has no header
    // The search starts at column 4, so a shorter source is not found. A missing ">" gives 0, and
    // the length -1 fails the lower bound.
    int gt = Instr(s, ">", 4);
    EXPECT_GE(gt - 1, 3) << s;
    EXPECT_LE(gt - 1, 9) << s;
    EXPECT_GE(Instr(s, ":", 7), 7) << s;
    EXPECT_TRUE(NormalAddress(Left(s, gt - 1))) << s;
  }
}

// Every position report of the traffic is recognised (the characters 8, 17
// and 26 after the base) and lies inside the demo's map view.
TEST(DemoTraffic, PositionsAreRecognisedAndInsideTheDemoView) {
  Traffic t = ParseTraffic(Slurp(kData / "SYSTEM" / "DEMOTRAF.TXT"));
  View v = DemoView();
  int positions = 0;
  for (const auto& l : t.lines) {
    const std::string& s = l.text;
    int c = Instr(s, ":");
    if (c == 0 || StartsWith(s, "KIVO DE ")) continue;
    std::string info = Mid(s, c + 1);
    int base = 0;
    char type = info.empty() ? ' ' : info[0];
    int bang = Instr(s, "!", 7);
    // The point in the latitude confirms the report: in "!3344.90N" it is 5 places after the mark.
    // The mark belongs at base + 8, hence the 8 taken off. Data logger lines, which begin with
    // "!!", are left out.
    if (bang > 0 && Mid(s, bang + 5, 1) == "." && !StartsWith(info, "!!")) {
      base = bang - 8;
    } else if (type == '@' || type == '/' || (Mid(info, 10, 1) == "*" || Mid(info, 10, 1) == "_")) {
      base = c;
    } else {
      continue;
    }
    if (Mid(info, 10, 1) == "*" || Mid(info, 10, 1) == "_") {
      // Objects: read after the rewrite as a report at the name's place.
      ASSERT_EQ(Mid(info, 26, 1), "/") << s;
      // The field's column 10 takes the part of a report's first character, so all moves 9 columns
      // on and the latitude starts at c + 18. This replaces a base found from a "!".
      base = c + 9;
    }
    std::string at8 = Mid(s, base + 8, 1), at17 = Mid(s, base + 17, 1), at26 = Upper(Mid(s, base + 26, 1));
    EXPECT_TRUE(at8 == "/" || at8 == "z" || at8 == "!") << s;
    EXPECT_TRUE(at17 == "/" || at17 == "\\") << s;
    EXPECT_TRUE(at26 == "W" || at26 == "E") << s;
    double lat = Degrees(Mid(s, base + 9, 8), 2), lon = Degrees(Mid(s, base + 18, 9), 3);
    EXPECT_LT(std::fabs(lat - v.lat), v.range / 55) << s;
    EXPECT_LT(std::fabs(lon - v.lon), v.range / 38) << s;
    ++positions;
  }
  EXPECT_GT(positions, 300);
}

// The compressed form read back as the decoder reads it.
struct Decoded {
  double lat, lon;
  int course, speed;
  bool fresh;
};

// Degrees, signs and minutes come from the six destination characters; hundredths, course, speed
// and the fresh flag come from characters 2 to 7 of the field. Elements below d[1] and e[8] are
// never set.
Decoded Decompress(const std::string& dest, const std::string& info) {
  int d[7], e[14];
  for (int i = 1; i <= 6; ++i) {
    int v = CharCode(dest, i) - 48;
    // "0" to "8" give 0 to 8, and "A", which is 17 before the subtraction, gives 9, so the values
    // run on without a gap.
    if (v > 8) v -= 8;
    d[i] = v < 0 ? 0 : v;
  }
  for (int k = 8; k <= 13; ++k) {
    int v = CharCode(info, k - 6) - 64;
    e[k] = v < 0 ? 0 : v;
  }
  // d[1] is taken apart from the top: 16 is north, 8 is west, 4 adds 100 degrees, and the last two
  // bits count 32s for d[2]. With d[1] = 25 and d[2] = 6, both signs are positive, h is 0 and d[2]
  // becomes 38: tens of 3 for latitude and 8 for longitude.
  int a = d[1] / 16;
  d[1] -= 16 * a;
  int latSign = a ? a : -1;
  int o = d[1] / 8;
  d[1] -= 8 * o;
  int lonSign = o ? o : -1;
  int h = d[1] / 4;
  d[2] += 32 * (d[1] - 4 * h);
  int latTens = d[2] / 10, lonTens = d[2] - 10 * (d[2] / 10);
  // The units share a character with 32 of the minutes: d[3] = 19 and d[4] = 13 give 3 degrees and
  // 13 + 32 = 45 minutes.
  int latUnits = d[3] % 16, latMin = d[4] + 32 * (d[3] / 16);
  int lonUnits = d[5] % 16, lonMin = d[6] + 32 * (d[5] / 16);
  int latHund = e[9] + 64 * ((e[8] >> 1) & 1), lonHund = e[10] + 64 * (e[8] & 1);
  // e[11] holds what does not fit in the next two characters. For course 275 it is 20: q = 2 gives
  // 200, w = 1 gives 64, and e[12] adds the last 11. z multiplies the speed by 10 after v has
  // added its 64.
  int q = e[11] / 8, w = (e[11] % 8) / 4, z = (e[11] % 4) / 2, v = e[11] % 2;
  Decoded r;
  r.fresh = e[8] / 32 != 0;
  r.course = e[12] + 100 * q + 64 * w;
  r.speed = (e[13] + 64 * v) * (z ? 10 : 1);
  r.lat = latSign * (10 * latTens + latUnits + (latMin + latHund / 100.0) / 60);
  r.lon = lonSign * (100 * h + 10 * lonTens + lonUnits + (lonMin + lonHund / 100.0) / 60);
  return r;
}

TEST(DemoTraffic, CompressedReportsDecodeToTheirRoute) {
  Traffic t = ParseTraffic(Slurp(kData / "SYSTEM" / "DEMOTRAF.TXT"));
  View v = DemoView();
  int seen = 0;
  for (const auto& l : t.lines) {
    int c = Instr(l.text, ":");
    if (CharCode(l.text, c + 1) != 28) continue;
    std::string info = Mid(l.text, c + 1);
    ASSERT_TRUE(info.size() == 7 || Mid(info, 8, 1) == "*") << l.text;
    int gt = Instr(l.text, ">");
    std::string dest = Mid(l.text, gt + 1, 6);
    for (char ch : info.substr(1, 6)) EXPECT_TRUE(ch >= 64 && ch < 127) << l.text;
    Decoded d = Decompress(dest, info);
    EXPECT_TRUE(d.fresh);
    EXPECT_LT(std::fabs(d.lat - v.lat), v.range / 55) << l.text;
    EXPECT_LT(std::fabs(d.lon - v.lon), v.range / 38) << l.text;
    EXPECT_LE(d.course, 360);
    EXPECT_LT(d.speed, 100);
    ++seen;
  }
  EXPECT_GT(seen, 20);
}

TEST(DemoTraffic, IsWhatTheGeneratorWrites) {
  // Regenerate with scripts/gen-traffic.sh after changing the generator.
  std::string committed = Slurp(kData / "SYSTEM" / "DEMOTRAF.TXT"), generated = GenerateDemoTraffic(1);
  size_t at = 0;
  while (at < committed.size() && at < generated.size() && committed[at] == generated[at]) ++at;
  // If the committed file only has extra bytes at its end, the loop runs through the whole
  // generated text and only the sizes differ.
  EXPECT_EQ(committed.size(), generated.size());
  EXPECT_EQ(at, generated.size()) << "first difference at byte " << at << ": \""
                                  << generated.substr(at > 40 ? at - 40 : 0, 80) << "\"";
  EXPECT_NE(GenerateDemoTraffic(2), GenerateDemoTraffic(1));
}

TEST(DemoTraffic, HoldsEveryReportForm) {
  Traffic t = ParseTraffic(GenerateDemoTraffic(1));
  struct Form {
    const char* name;
    const char* text;  // found in the information field
  } forms[] = {{"time-stamped", ":@"},    {"untimed", ":!3"},        {"object", "*15"},     {"killed object", "_15"},
               {"weather", "W_"},        {"raw weather *", ":*"},   {"data logger", ":!!"}, {"logger with rain", ":$ULTW"},
               {"NMEA RMC", ":$GPRMC"},  {"NMEA GGA", ":$GPGGA"},   {"NMEA VTG", ":$GPVTG"}, {"message", "   :"},
               {"ack", ":ack"},          {"bulletin", ":BLN"},      {"telemetry", ":T#"},   {"telemetry names", ":PARM."},
               {"grid square", ":[EM74]"}, {"six-character grid", ":[EM73ts]"}, {"DF", "\\DFS"}, {"PHG", "PHG"},
               {"query", ":?KIVO?"},     {"weather query", ":?WX?"}, {"status", ">BEACON:"}, {"ID", ">ID:"},
               {"plain-text DE", "KIVO DE "}, {"compressed", ":\x1c"}, {"message to the demo", ":N0DEMO   :"},
               {"digipeated", "*,WIDE:"}};
  for (const auto& f : forms) {
    bool found = false;
    // The whole line is searched. A pattern that begins with a colon is meant to match where the
    // header ends, while ">BEACON:" and "*,WIDE:" match in the header.
    for (const auto& l : t.lines) found = found || l.text.find(f.text) != std::string::npos;
    EXPECT_TRUE(found) << f.name;
  }
}

TEST(BundledFiles, HoldEverythingTheProgramOpens) {
  const char* files[] = {"SYSTEM/initTAPR.tnc", "SYSTEM/initAEA.tnc", "SYSTEM/RESTORE.TNC", "SYSTEM/HELPNEW.sys",
                         "SYSTEM/SUMMARY.sys",  "SYSTEM/UNPROTO.sys", "SYSTEM/WIDE.sys",    "SYSTEM/DEMOTRAF.TXT",
                         "README/AEA.TXT",      "README/GETSTART.TXT", "README/DEMO.TXT",   "README/TNC.TXT",
                         "README/KEYS.TXT",     "README/CONFIG.TXT", "BAKS/.keep",         "HSTS/.keep",
                         "LOGS/.keep",          "CFIG73c.DMO"};
  for (const char* f : files) EXPECT_TRUE(fs::is_regular_file(kData / f)) << f;
}

TEST(BundledFiles, HelpTextsFitTheScreen) {
  // Shown before a question: a file longer than a page would stop for keys.
  struct Case {
    const char* file;
    size_t maxLines;
  } cases[] = {{"SYSTEM/HELPNEW.sys", 23}, {"SYSTEM/UNPROTO.sys", 20}, {"SYSTEM/WIDE.sys", 20},
               {"SYSTEM/SUMMARY.sys", 200}, {"README/GETSTART.TXT", 200}};
  for (const auto& c : cases) {
    // A missing file gives no lines and passes both limits; HoldEverythingTheProgramOpens is the
    // test that notices it.
    auto lines = CrLfLines(Slurp(kData / c.file));
    EXPECT_LE(lines.size(), c.maxLines) << c.file;
    for (const auto& l : lines) EXPECT_LE(l.size(), 79u) << c.file << ": " << l;
  }
}

TEST(BundledFiles, InitFilesHoldOnlyCommandsAndComments) {
  for (const char* f : {"SYSTEM/initTAPR.tnc", "SYSTEM/initAEA.tnc", "SYSTEM/RESTORE.TNC"}) {
    auto lines = CrLfLines(Slurp(kData / f));
    ASSERT_FALSE(lines.empty()) << f;
    bool restore = std::string(f).find("RESTORE") != std::string::npos;
    // RESTORE.TNC is checked from its second line on; here and in the loop below, its first line
    // is not held to the rules for commands.
    for (size_t i = restore ? 1 : 0; i < lines.size(); ++i) {
      // An empty line would be sent as an empty command.
      EXPECT_FALSE(Trim(lines[i]).empty()) << f << " line " << i + 1;
    }
  }
  // Every command is one the simulator knows, so the demo's set-up and
  // exit run without error replies.
  for (const char* f : {"SYSTEM/initTAPR.tnc", "SYSTEM/initAEA.tnc", "SYSTEM/RESTORE.TNC"}) {
    auto lines = CrLfLines(Slurp(kData / f));
    bool restore = std::string(f).find("RESTORE") != std::string::npos;
    for (size_t i = restore ? 1 : 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (StartsWith(l, "*")) continue;
      EXPECT_NE(FindTncCommand(Left(l, Instr(l, " ") - 1)), nullptr) << f << ": " << l;
    }
  }
}

}  // namespace
}  // namespace kv
