// Reading and writing through the editor: every bundled map unchanged,
// maps over the limits, damaged files, and saves that always read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/platform/keyboard.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/map_files.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/file_size_limit.h"

namespace kv::test {
namespace {

// The comma-separated fields of a label line.
std::vector<std::string> SplitFields(const std::string& line) {
  // Starting with one empty field keeps back() valid and makes an empty line one field. Empty
  // fields are kept, so ",,," gives four.
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == ',')
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

class EditorFiles : public EditorTest {
 protected:
  // Saves the map in memory and reads the file back: it must be the map.
  void ExpectSavedReadsBack(const std::string& name) {
    // Reads the file with ReadMapFile and not LoadMap, so the map in memory stays in place to
    // compare against. Points are compared by value, names and labels by number. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_EQ(SaveMap(p(), dir() / "MAPS" / name), SaveStatus::Ok);
    MapFile back;
    const MapReadResult r = ReadMapFile(dir() / "MAPS" / name, back, EditorReadOptions());
    ASSERT_TRUE(r.Ok());
    // The saved file must read without one bad line, even when the map came from a damaged file.
    EXPECT_EQ(r.badLines, 0u) << (r.problems.empty() ? "" : r.problems.front().what);
    const MapFile& f = p().map.file;
    ASSERT_EQ(back.points.size(), f.points.size());
    for (size_t i = 0; i < f.points.size(); ++i) {
      ASSERT_EQ(back.points[i].x, f.points[i].x) << i;
      ASSERT_EQ(back.points[i].y, f.points[i].y) << i;
    }
    EXPECT_EQ(back.names.size(), f.names.size());
    EXPECT_EQ(back.labels.size(), f.labels.size());
  }
};

// A CR LF at the end of the text adds no empty last line, and a last line without one is still
// returned: end is then the text's size, and start = end + 2 ends the loop.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A label coordinate without the zeros that pad it out.
std::string Unpadded(std::string t) {
  // A number without a point is returned as it is, or "900" would shrink to "9". With a point,
  // "149.900" becomes "149.9" and "39.000" becomes "39", the bare point going last.
  if (t.find('.') == std::string::npos) return t;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// The bundled maps come from kivo-mapbuild, which pads label coordinates
// with zeros ("149.900"); the editor writes the shortest form ("149.9").
// Everything else is byte for byte the same, and so are the values.
void ExpectSameMapText(const std::string& original, const std::string& saved) {
  const std::vector<std::string> a = Lines(original), b = Lines(saved);
  ASSERT_EQ(a.size(), b.size());
  // Without an end record no line counts as a label, and every line must match exactly.
  size_t labelsFrom = a.size();
  // Two lines on, because the end record's name line comes between its coordinates and the labels.
  // Writing i + 1 < size instead of i < size - 1 keeps an empty text from wrapping the unsigned
  // subtraction.
  for (size_t i = 0; i + 1 < a.size(); ++i)
    if (a[i] == " 0,-1") labelsFrom = i + 2;  // after the end record's line
  for (size_t i = 0; i < a.size(); ++i) {
    if (i < labelsFrom || a[i] == b[i]) {
      ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
      continue;
    }
    // Only the original's coordinates are stripped of padding; the saved ones are compared as
    // written, so a padded number from the editor fails. The label's name and range have to match
    // to the character.
    const std::vector<std::string> fa = SplitFields(a[i]), fb = SplitFields(b[i]);
    ASSERT_EQ(fa.size(), 4u) << a[i];
    ASSERT_EQ(fb.size(), 4u) << b[i];
    EXPECT_EQ(fa[0], fb[0]);
    EXPECT_EQ(Unpadded(fa[1]), fb[1]) << "line " << i + 1;
    EXPECT_EQ(Unpadded(fa[2]), fb[2]) << "line " << i + 1;
    EXPECT_EQ(fa[3], fb[3]);
  }
}

// Coordinates are compared for exact equality, not nearness: writing and reading a value must give
// back the same number. The sizes are asserted first so that the loops stay within both vectors.
void ExpectSameMap(const MapFile& a, const MapFile& b) {
  EXPECT_EQ(a.header, b.header);
  EXPECT_EQ(a.comments, b.comments);
  EXPECT_EQ(a.kind, b.kind);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (size_t i = 0; i < a.points.size(); ++i) {
    ASSERT_EQ(a.points[i].x, b.points[i].x) << i;
    ASSERT_EQ(a.points[i].y, b.points[i].y) << i;
  }
  EXPECT_EQ(a.names, b.names);
  ASSERT_EQ(a.labels.size(), b.labels.size());
  for (size_t i = 0; i < a.labels.size(); ++i) {
    EXPECT_EQ(a.labels[i].name, b.labels[i].name);
    EXPECT_EQ(a.labels[i].lat, b.labels[i].lat);
    EXPECT_EQ(a.labels[i].lon, b.labels[i].lon);
    EXPECT_EQ(a.labels[i].range, b.labels[i].range);
  }
}

TEST_F(EditorFiles, EveryBundledMapLoadsAndSavesUnchanged) {
  const std::filesystem::path maps = std::filesystem::path(KIVO_SOURCE_DIR) / "data/MAPS";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(maps)) {
    if (entry.path().extension() != ".MAP") continue;
    ++count;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ASSERT_EQ(LoadMap(p(), entry.path(), name), MapReadStatus::Ok);
    // An empty note means that loading had nothing to report about the file.
    EXPECT_EQ(p().loadNote, "");
    // A copy, since the LoadMap further down replaces the map held by the editor.
    const MapFile loaded = p().map.file;
    // Saving goes to the test's own MAPS directory, so the bundled maps in the source tree are
    // read but not written.
    ASSERT_EQ(SaveMap(p(), dir() / "MAPS" / name), SaveStatus::Ok);
    const std::string saved = ReadFile("MAPS/" + name);
    ExpectSameMapText(ReadAll(entry.path()), saved);
    // Read back, it is the map that was loaded; saved again, the same bytes.
    ASSERT_EQ(LoadMap(p(), dir() / "MAPS" / name, name), MapReadStatus::Ok);
    ExpectSameMap(loaded, p().map.file);
    ASSERT_EQ(SaveMap(p(), dir() / "MAPS" / name), SaveStatus::Ok);
    EXPECT_TRUE(ReadFile("MAPS/" + name) == saved);
  }
  // Without a lower bound the test would pass on a directory with no maps in it, as the loop would
  // check nothing.
  EXPECT_GT(count, 50);
}

// Builds one feature, so the file holds points + 2 records: the start record, the points and the
// end record.
std::string MapWithPoints(int points, int labels) {
  std::vector<std::string> lines = {" 39.5 ,a", " 77.5 ,b", " 900 ,c", " 39 ,d", " 77 ,e", " 32 ,f", " 1 ,g", "big",
                                    "0,0", " 10 ,Road"};
  // The 1 + keeps x from being 0, which would mark a start record; x runs from 1 to 2000 and then
  // starts again, so point 2000 is "1,0".
  for (int i = 0; i < points; ++i) lines.push_back(std::to_string(1 + i % 2000) + "," + std::to_string(i % 1000));
  lines.push_back(" 0,-1");
  lines.push_back("0,Labels begin here");
  for (int i = 0; i < labels; ++i) lines.push_back("L" + std::to_string(i) + ",39.1,77.1,64");
  return CrLf(lines);
}

TEST_F(EditorFiles, MapsOverTheLimitsOpenWithWhatFits) {
  WriteFile("MAPS/BIG.MAP", MapWithPoints(kMaxEditPoints, kMaxEditLabels + 1));  // 18002 records, 399 labels
  ASSERT_EQ(LoadMap(p(), dir() / "MAPS/BIG.MAP", "BIG.MAP"), MapReadStatus::Ok);
  // Of the 18002 records 18000 fit, and the end record has to be one of them, so the two that go
  // are points. The note must give both losses, two records and one label.
  EXPECT_EQ(p().map.Count(), kMaxEditPoints);
  EXPECT_EQ(p().map.Rec(kMaxEditPoints).x, 0);  // the end record kept last
  EXPECT_EQ(static_cast<int>(p().map.file.labels.size()), kMaxEditLabels);
  EXPECT_NE(p().loadNote.find("2 point records"), std::string::npos) << p().loadNote;
  EXPECT_NE(p().loadNote.find("1 labels"), std::string::npos) << p().loadNote;
  ExpectSavedReadsBack("BIG2.MAP");
}

TEST_F(EditorFiles, MoreFeaturesThanNamesAreCut) {
  std::vector<std::string> lines = {" 39.5 ,a", " 77.5 ,b", " 900 ,c", " 39 ,d", " 77 ,e", " 32 ,f", " 1 ,g", "many"};
  // Writes 1905 features of three records each, so with the end record 1906 names for 1900 places.
  // The 5716 records are well under the point limit, so the limit on names is what cuts here.
  for (int f = 1; f <= kMaxEditNames + 5; ++f) {
    lines.push_back("0,0");
    lines.push_back(" 3 ,F" + std::to_string(f));
    lines.push_back("10," + std::to_string(f));
    lines.push_back("11," + std::to_string(f));
  }
  lines.push_back(" 0,-1");
  lines.push_back("0,Labels begin here");
  WriteFile("MAPS/MANY.MAP", CrLf(lines));
  ASSERT_EQ(LoadMap(p(), dir() / "MAPS/MANY.MAP", "MANY.MAP"), MapReadStatus::Ok);
  EXPECT_EQ(static_cast<int>(p().map.file.names.size()), kMaxEditNames);
  EXPECT_EQ(p().map.file.names.back(), "Labels begin here");
  // The end record needs a name too, which leaves 1899 features: 1899 * 3 + 1 = 5698 records.
  // Features are dropped whole, because a start record without its name would put every later name
  // out of step.
  EXPECT_EQ(p().map.Count(), (kMaxEditNames - 1) * 3 + 1);
  EXPECT_NE(p().loadNote.find("point records"), std::string::npos);
  ExpectSavedReadsBack("MANY2.MAP");
}

TEST_F(EditorFiles, DamagedFilesOpenAndSaveReadably) {
  const std::string good = ReadAll(EditorData() / "small.map");
  std::string binary;
  // As 7919 is odd, each run of 256 steps yields every byte value once, so zeros, line ends and
  // end-of-file marks all occur, and the bytes are the same on each run.
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
  std::string flipped = good;
  // Flips bits in every 23rd byte from offset 40 on. The length stays the same and each byte
  // touched is sure to change, since the mask is not zero.
  for (size_t i = 40; i < flipped.size(); i += 23) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
  // The last case is made of lines that look right but hold bad values: 1e39 is beyond the range
  // of a float, -nan is no number, and colour 99 is above the highest one, 15.
  const std::string cases[] = {
      good.substr(0, good.size() / 2),                 // truncated in the points
      good.substr(0, 60),                              // truncated in the header
      "",                                              // empty
      binary,                                          // not a map at all
      flipped,                                         // garbled bytes
      "\x1a\x1a\x1a",                                  // end-of-file marks only
      good + "a label without fields\r\n,,,\r\n",      // bad labels
      " 1e39 ,a\r\n-nan ,b\r\n 0 ,c\r\nx\r\nCompressed\r\n\x1b\x1b\x1b\r\n 0,0\r\n 99 ,bad colour\r\n 0,-1\r\n0,end\r\n",
  };
  int n = 0;
  for (const std::string& text : cases) {
    SCOPED_TRACE(n);
    const std::string name = "BAD" + std::to_string(n++) + ".MAP";
    WriteFile("MAPS/" + name, text);
    ASSERT_EQ(LoadMap(p(), dir() / "MAPS" / name, name), MapReadStatus::Ok);
    // Holds even for the empty file: whatever was read, the map ends in an end record, which the
    // writer and the edits count on.
    EXPECT_EQ(p().map.Rec(p().map.Count()).x, 0);
    ExpectSavedReadsBack("OUT" + name);
    // The editor works on what it opened, and tells what it skipped.
    Redraw(p());
    // Nineteen characters are the length of the fixed text; what follows it depends on the damage.
    EXPECT_EQ(Row(43).substr(0, 19), " Read with problems");
    // A command is run on the damaged map as well, and the result must again save and read back.
    Dispatch(p(), key::Alt('A'));
    ExpectSavedReadsBack("OUT2" + name);
  }
}

TEST_F(EditorFiles, WhatCannotBeOpened) {
  // A directory with a map's name exists but cannot be read as a file, so it has to be told apart
  // from a name that is not there.
  std::filesystem::create_directories(dir() / "MAPS/ADIR.MAP");
  EXPECT_EQ(LoadMap(p(), dir() / "MAPS/NONE.MAP", "NONE.MAP"), MapReadStatus::NotFound);
  EXPECT_EQ(LoadMap(p(), dir() / "MAPS/ADIR.MAP", "ADIR.MAP"), MapReadStatus::OpenFailed);
  // No load before this one succeeded, so a failed load must not mark the editor as having a map.
  EXPECT_FALSE(p().loaded);
}

TEST_F(EditorFiles, AFailedSaveLeavesTheOldFile) {
  Open("small.map");
  const std::string before = Saved("small.map");
  // Stands for unsaved edits. Both failures must leave the count alone, or the editor would take
  // the changes for saved.
  p().map.mods = 3;
  EXPECT_EQ(SaveMap(p(), dir() / "NOSUCHDIR" / "X.MAP"), SaveStatus::WrongPath);
  EXPECT_EQ(p().map.mods, 3);
  // A write that fails half-way (a full disk, a file-size limit).
  EXPECT_EQ(test::WithFileSizeLimit(100, [&] { return SaveMap(p(), dir() / "MAPS/small.map"); }),
            SaveStatus::NoDisk);
  EXPECT_EQ(Saved("small.map"), before);
  EXPECT_EQ(p().map.mods, 3);
  std::vector<std::string> left;
  // Lists the whole directory, so that any file left behind by the broken write shows up, whatever
  // its name.
  for (const auto& e : std::filesystem::directory_iterator(dir() / "MAPS")) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"small.map"}) << "the temporary file stayed";
}

// A failed save says so and asks for the name again; a second empty
// answer after a failure gives up.
TEST_F(EditorFiles, AFailedSaveAsksForTheNameAgain) {
  Open("small.map");
  const std::string before = Saved("small.map");
  Keys("\r\r\r");
  // The dialogue is called directly and not through Run, so the time limit is set here; it is
  // there to end the wait if more keys are asked for than were typed.
  p().con.EndEpoch = tp().clock.EpochSeconds() + 30;
  const bool saved = test::WithFileSizeLimit(100, [&] { return SaveDialogue(p()); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(Saved("small.map"), before);
  EXPECT_NE(Row(43).find("no disk!"), std::string::npos) << Row(43);
  EXPECT_EQ(tp().keyboard.Pending(), 1u) << "the name asked twice, then given up: one Enter is left";
}

TEST_F(EditorFiles, NamesOfTheLoadDialogue) {
  // An extension is added unless a point stands at the third character or later: in "AB.C" it is
  // the third, so the name stays.
  EXPECT_EQ(WithMapExtension("MD"), "MD.MAP");
  EXPECT_EQ(WithMapExtension("MD.MAP"), "MD.MAP");
  EXPECT_EQ(WithMapExtension(".X"), ".X.MAP");     // a "." before the third character does not count
  EXPECT_EQ(WithMapExtension("AB.C"), "AB.C");
  EXPECT_EQ(MapPathFor(p(), "X.MAP"), dir() / "MAPS/X.MAP");
  EXPECT_EQ(MapPathFor(p(), "\\KIVO\\OTHER\\X.MAP"), dir() / "OTHER/X.MAP");
  EXPECT_EQ(MapPathFor(p(), "/tmp/x.map"), std::filesystem::path("/tmp/x.map"));
}

TEST_F(EditorFiles, TheLoadDialogueAsksAgainUntilAMapOpens) {
  WriteFile("MAPS/SMALL.MAP", ReadAll(EditorData() / "small.map"));
  // Three answers in turn: an empty one and an unknown name, which must both lead to the question
  // again, and then a name in lower case without extension that has to find SMALL.MAP.
  Keys("\rnothere\rsmall\r");
  p().con.EndEpoch = tp().clock.EpochSeconds() + 30;
  ASSERT_TRUE(LoadDialogue(p()));
  EXPECT_EQ(p().fileName, "SMALL.MAP");
  EXPECT_EQ(p().map.Count(), 10);
  EXPECT_FLOAT_EQ(p().view.range, 32);
  EXPECT_FLOAT_EQ(p().view.cursorLat, 38.94444f);
  EXPECT_TRUE(p().flags.redraw);
  // The answer q leaves the dialogue without a map, and the false result tells the caller so.
  Keys("q\r");
  EXPECT_FALSE(LoadDialogue(p()));
}

TEST_F(EditorFiles, GeneratedMapsOpenWithRedrawOff) {
  const std::filesystem::path usa = std::filesystem::path(KIVO_SOURCE_DIR) / "data/MAPS/USA.MAP";
  ASSERT_EQ(LoadMap(p(), usa, "USA.MAP"), MapReadStatus::Ok);
  // The opposite of small.map, which the load dialogue leaves with redraw set.
  EXPECT_FALSE(p().flags.redraw);
}

}  // namespace
}  // namespace kv::test
