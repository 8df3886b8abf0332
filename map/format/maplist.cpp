/*
 * Turns the text of a map list into a MapList and back again. ParseMapList walks the lines once
 * with a single index that carries on from the head lines to the preamble and then to the entries,
 * so these stages cannot change places. A bad entry is noted through AddProblem and passed over,
 * and the read goes on.
 */
#include "map/format/maplist.h"

#include <cmath>
#include <cstdio>

#include "common/text.h"
#include "map/format/lines.h"

namespace kv {

using namespace mapformat_detail;

float PowerOfTwoRange(float range) {
  if (!std::isfinite(range) || range <= 0) return 0;
  // The small addition keeps an exact power from falling a step when its logarithm comes out a
  // hair low.
  return std::pow(2.0f, std::floor(std::log2(range) + 0.000001f));
}

namespace {

// A head line: number, comma, the rest.
float HeadNumber(std::string_view line, std::string& rest) {
  double v = Val(line);
  int comma = Instr(line, ",");
  rest = comma > 0 ? Mid(line, comma + 1) : std::string();
  float f = static_cast<float>(v);
  return std::isfinite(f) ? f : 0.0f;
}

}  // namespace

MapList ParseMapList(std::string_view text, const MapListReadOptions& opt) {
  MapList list;
  std::vector<std::string_view> lines = SplitLines(text);
  size_t li = 0;
  float* heads[4] = {&list.defaultLat, &list.defaultLon, &list.defaultRange, &list.line4Number};
  for (int i = 0; i < 4 && li < lines.size(); ++i, ++li) *heads[i] = HeadNumber(lines[li], list.comments[i]);
  if (li < 4) AddProblem(list.problems, list.badLines, static_cast<int>(li), "the list ends in its first four lines");
  list.isDefaultList = Instr(list.comments[0], "DEFAULT", 15) > 0;
  // Seven characters of tag and 17 of table make 24; any other length leaves the table empty.
  if (list.comments[3].size() == 24 && StartsWith(list.comments[3], "!KIVO1<"))
    list.symbolTable = Right(list.comments[3], 17);

  for (; li < lines.size(); ++li) {
    if (lines[li] == "* BEGIN *") {
      list.beginFound = true;
      ++li;
      break;
    }
    list.preamble.emplace_back(lines[li]);
  }
  if (!list.beginFound) {
    // Without the marker the rest of the text was gathered as preamble, so it is dropped; the head
    // values stay.
    list.preamble.clear();
    return list;
  }

  for (; li < lines.size(); ++li) {
    std::string_view line = lines[li];
    int lineNo = static_cast<int>(li) + 1;
    if (Trim(line).empty()) continue;
    // Positions of the commas, counted from 1: "ABC,30,90,64,x" gives 4, 7, 10 and 13, so the name
    // is the first 3 characters and the latitude is 2 characters from 5.
    int c[4] = {0, 0, 0, 0};
    int from = 1;
    bool complete = true;
    for (int& ci : c) {
      ci = Instr(line, ",", from);
      if (ci == 0) {
        complete = false;
        break;
      }
      from = ci + 1;
    }
    if (!complete) {
      AddProblem(list.problems, list.badLines, lineNo, "map list entry without its fourth comma");
      continue;
    }
    MapListEntry e;
    e.name = Trim(Left(line, c[0] - 1));
    double lat = Val(Mid(line, c[0] + 1, c[1] - c[0] - 1));
    double lon = Val(Mid(line, c[1] + 1, c[2] - c[1] - 1));
    double range = Val(Mid(line, c[2] + 1, c[3] - c[2] - 1));
    e.comment = Mid(line, c[3] + 1);
    e.line = lineNo;
    bool suppressed = StartsWith(e.name, "*");
    if (e.name.empty()) {
      AddProblem(list.problems, list.badLines, lineNo, "map list entry without a name");
      continue;
    }
    if (!suppressed && opt.maxNameLength > 0 && e.name.size() > opt.maxNameLength) {
      AddProblem(list.problems, list.badLines, lineNo, "map name longer than 12 characters");
      continue;
    }
    // Tested as floats, since a value can fit a double and still overflow the float field.
    if (!std::isfinite(static_cast<float>(lat)) || !std::isfinite(static_cast<float>(lon)) ||
        !std::isfinite(static_cast<float>(range))) {
      AddProblem(list.problems, list.badLines, lineNo, "map list entry out of range");
      continue;
    }
    e.lat = static_cast<float>(lat);
    e.lon = static_cast<float>(lon);
    e.range = static_cast<float>(range);
    if (suppressed) {
      ++list.suppressed;
      if (opt.keepSuppressed) list.entries.push_back(std::move(e));
      continue;
    }
    // With suppressed entries kept, 172 entries of which 5 are suppressed make 167 active ones;
    // only these count against the limit.
    size_t active = list.entries.size() - (opt.keepSuppressed ? list.suppressed : 0);
    if (active >= opt.maxEntries) {
      ++list.skippedEntries;
      continue;
    }
    list.entries.push_back(std::move(e));
  }
  return list;
}

MapReadStatus ReadMapList(const std::filesystem::path& path, MapList& list, const MapListReadOptions& options) {
  std::string text;
  MapReadStatus st = SlurpFile(path, text);
  // Cleared on failure too, so no older entries survive.
  list = MapList{};
  if (st == MapReadStatus::Ok) list = ParseMapList(text, options);
  return st;
}

std::string FormatMapList(const MapList& list) {
  const std::string eol = "\r\n";
  std::string out;
  const float heads[4] = {list.defaultLat, list.defaultLon, list.defaultRange, list.line4Number};
  for (int i = 0; i < 4; ++i) out += NumText(heads[i]) + " ," + OneLine(list.comments[i]) + eol;
  for (const std::string& p : list.preamble) out += OneLine(p) + eol;
  out += "* BEGIN *" + eol;
  for (const MapListEntry& e : list.entries) {
    std::string name = OneLine(e.name);
    // A comma in a name would shift the fields after it; the comment may hold commas, being the
    // last field.
    for (char& ch : name)
      if (ch == ',') ch = ' ';
    out += name + "," + NumTextTrim(e.lat) + "," + NumTextTrim(e.lon) + "," + NumTextTrim(e.range) + "," +
           OneLine(e.comment) + eol;
  }
  return out;
}

bool WriteMapList(const std::filesystem::path& path, const MapList& list) {
  std::string text = FormatMapList(list);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file is closed even after a short write, and a failed close counts because buffered data
  // may be lost there.
  return (std::fclose(f) == 0) && ok;
}

}  // namespace kv
