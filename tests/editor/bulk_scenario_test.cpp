// The whole-map commands typed into the editor on small fixture maps; each
// saved map is compared with the expected map beside its fixture.
#include <gtest/gtest.h>

#include "common/text.h"
#include "editor/draw.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

// Drives the whole-map commands as a user would: a fixture map is copied into the test's MAPS
// directory, loaded into the editor, and worked on by a script of typed keys. The result is judged
// by the text of the saved map, or by the screen rows, the speaker's tones and the count of
// modifications. Where a command must leave the map alone, the expected map is the fixture itself.
class BulkScenario : public EditorTest {
 protected:
  // The test works on a copy, because Ctrl-S writes the map back and would otherwise overwrite the
  // fixture.
  void Bring(const std::string& fixture) { WriteFile("MAPS/" + fixture, ReadAll(EditorData() / "bulk" / fixture)); }
  void OpenBulk(const std::string& fixture) {
    Bring(fixture);
    ASSERT_EQ(LoadMap(p(), dir() / "MAPS" / fixture, fixture), MapReadStatus::Ok);
  }
  std::string Expected(const std::string& name) { return ReadAll(EditorData() / "bulk" / name); }
  // The speaker's last three tones are the chime.
  bool Chimed() {
    const auto& t = tp().speaker.tones;
    // The sizes are unsigned, so with fewer than three tones n - 3 would wrap round to a huge
    // index.
    if (t.size() < 3) return false;
    const size_t n = t.size();
    return t[n - 3].frequency == 800 && t[n - 2].frequency == 1500 && t[n - 1].frequency == 500;
  }
};

TEST_F(BulkScenario, EachCommandOnItsFixture) {
  struct Case {
    const char* name;
    const char* fixture;
    const char* keys;
    const char* expected;
    std::vector<const char*> others;  // more maps in MAPS
  };
  // Pairs of rows differ by one answer: trim works only after Y, and Enter alone leaves the map as
  // it was. The import rows type OTHER for the copied other.map, so the name is found without its
  // extension and in the other case.
  const Case cases[] = {
      {"point filter", "filter.map", "{Alt-S}\r{Ctrl-S}\r", "filter.expected.map", {}},
      {"point filter, test mode only", "filter.map", "T\r{Ctrl-S}\r", "filter.map", {}},
      {"trim", "trim.map", "{Alt-T}Y\r{Ctrl-S}\r", "trim.expected.map", {}},
      {"trim refused", "trim.map", "{Alt-T}\r{Ctrl-S}\r", "trim.map", {}},
      {"join", "join.map", "{Alt-J}{Ctrl-S}\r", "join.expected.map", {}},
      {"conversion to twice the scale", "convert.map", "{F2}1800\r\r\r\r{Ctrl-S}\r", "convert.expected.map", {}},
      {"conversion aborted", "convert.map", "{F2}\r{Ctrl-S}\r", "convert.map", {}},
      {"import one colour", "import.map", "{Alt-I}OTHER\r10\r{Ctrl-S}\r", "import.expected.map", {"other.map"}},
      {"import from a map of another origin and scale", "import.map", "{Alt-I}HALF\rALL\r{Ctrl-S}\r",
       "half.expected.map", {"half.map"}},
      {"import of a colour the other map lacks", "import.map", "{Alt-I}OTHER\r9\r{Ctrl-S}\r", "import.map",
       {"other.map"}},
      {"import of a map that is not there", "import.map", "{Alt-I}NONE\r{Ctrl-S}\r", "import.map", {}},
      {"overlay draws only", "import.map", "{Ctrl-O}OTHER\r\r{Ctrl-S}\r", "import.map", {"other.map"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework sets the fixture up once for the whole test, so each row renews it by hand. No
    // map or setting of an earlier row can then reach the next one, and the framework's own
    // TearDown still finds a fixture that is set up.
    TearDown();
    SetUp();
    for (const char* o : c.others) Bring(o);
    OpenBulk(c.fixture);
    Run(c.keys);
    EXPECT_EQ(Saved(c.fixture), Expected(c.expected));
  }
}

TEST_F(BulkScenario, TheFilterMarksAndChimes) {
  OpenBulk("filter.map");
  // T runs the filter in test mode, so the spots are reported while the count of modifications
  // stays 0.
  Run("T\r");
  EXPECT_TRUE(Chimed());
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_EQ(Row(1).substr(70, 7), "PTS 11 ");
  EXPECT_EQ(Row(43).substr(0, 33), " Points the filter would remove: ");
}

TEST_F(BulkScenario, ACompressedMapIsNotImported) {
  OpenBulk("import.map");
  MapFile other;
  ASSERT_TRUE(ReadMapFile(EditorData() / "bulk/other.map", other, EditorReadOptions()).Ok());
  // The cut leaves the points without an end record, so one is added again; the names are cut to
  // two and closed in the same way to keep them in step with the start records.
  other.points.resize(7);  // the two features the compressed form can hold
  other.points.push_back({0, 0});
  other.names.resize(2);
  other.names.push_back(kEndRecordName);
  MapWriteResult w;
  WriteFile("MAPS/PACKED.MAP", FormatMapFile(other, true, &w));
  // Makes sure the file really was written compressed; otherwise the refusal below would be tested
  // on an ordinary map.
  ASSERT_TRUE(w.compressed);
  Run("{Alt-I}PACKED\r\r");
  EXPECT_EQ(Row(43).substr(0, 44), "OOPS, Cannot use a map in COMPRESSED format!");
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_EQ(p().map.Count(), 4);
}

TEST_F(BulkScenario, ImportReportsWhatItLeftOut) {
  Bring("other.map");
  OpenBulk("import.map");
  // The second Enter answers the colour question with nothing typed.
  Run("{Alt-I}OTHER\r\r");
  EXPECT_TRUE(Chimed());
  EXPECT_EQ(Trim(Row(43)), "Imported 2 features, 1 features outside");
  // The last name is offered next time.
  EXPECT_EQ(p().tools.importName, "OTHER.MAP");
}

TEST_F(BulkScenario, ConversionOffTheGridLeavesTheMap) {
  OpenBulk("convert.map");
  // 900000 units a degree is 500 times the 1800 of the successful conversion, which pushes points
  // off the grid. The save afterwards must still write the old map.
  Run("{F2}900000\r\r\r\r{Ctrl-S}\r");
  EXPECT_EQ(Saved("convert.map"), Expected("convert.map"));
}

}  // namespace
}  // namespace kv::test
