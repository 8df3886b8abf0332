// The station table as the remote view serves it, and the record fields
// every export reads.
#include <httplib.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "common/platform/web_server.h"
#include "executive/station_export.h"
#include "executive/web_view.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Feeds packets and fixed-column station records to the export code and checks what comes out as
// JSON, GeoJSON, GPX and KML, both by direct calls and through a running local web server. The
// fixture's program object holds the station table, which Decode fills and StationsJson or WebStep
// then reads. FeatureOf and StampTime are tested apart from it, on records padded to 80 characters
// and on six-digit stamps with a reference time. In the server tests a second thread makes the
// HTTP request while the test thread keeps calling WebStep, because the table is built there.
TEST_F(ReceiveTest, TheStationTableAsJson) {
  Decode("W1AW-3>KIVO:@011200z4237.50N/07104.20W>090/045Mobile \"quoted\"\x1b[2J");
  Decode("VK2XX>KIVO:!3352.00S/15112.00E-Sydney, Troup County");
  Decode("W6XX>KIVO:!3400.00N/15112.34W-far west");
  k().map.ViewLat = 42;
  // The program counts west as positive, so 71 here must leave as -71 in the JSON.
  k().map.ViewLon = 71;
  k().map.ViewRange = 64;
  const std::string json = StationsJson(k());
  const std::string head = json.substr(0, json.find("\"stations\""));
  EXPECT_EQ(head.substr(0, 12), "{\"version\":2") << head;
  // Size is the table's capacity, while the count of 3 covers the decoded stations only: the own
  // station is listed too but not counted.
  EXPECT_NE(head.find(",\"size\":" + std::to_string(k().st.PSize) +
                      ",\"count\":3,\"view\":{\"lat\":42,\"lon\":-71,\"range\":64},"),
            std::string::npos)
      << head;
  // The own station comes first, marked.
  EXPECT_NE(json.find("\"stations\":[{\"call\":\"N0CALL\",\"own\":true,\"kind\":\"station\""), std::string::npos) << json;
  // 4237.50N is 42 + 37.50/60 = 42.625, and 07104.20W is -(71 + 4.20/60) = -71.07. The leading
  // 090/045 becomes course and speed.
  EXPECT_NE(json.find("{\"call\":\"W1AW-3\",\"own\":false,\"kind\":\"station\",\"lat\":42.625,\"lon\":-71.07,"
                      "\"table\":\"/\",\"symbol\":\">\",\"course\":90,\"speed\":45,"),
            std::string::npos)
      << json;
  // What came over the radio is escaped, never passed through raw.
  EXPECT_NE(json.find("Mobile \\\"quoted\\\"\\u001b[2J"), std::string::npos) << json;
  // The whole comment, wherever the record has it.
  EXPECT_NE(json.find("{\"call\":\"VK2XX\",\"own\":false,\"kind\":\"station\",\"lat\":-33.866667,\"lon\":151.2,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"comment\":\"Sydney, Troup County\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"course\":null"), std::string::npos) << "a fixed station has no course";
  // Past 100 degrees the longitude keeps its minutes' precision.
  EXPECT_NE(json.find("\"lon\":-151.205667"), std::string::npos) << json;
  // Times are ISO 8601 UTC with the date.
  EXPECT_NE(json.find("\"heard\":\"20"), std::string::npos) << json;
}

// One record and the fields expected from it. A course or altitude of -1 stands for an empty
// optional, which the loop turns into -1 with value_or.
struct FeatureCase {
  std::string record;
  const char* kind;
  const char* comment;
  int course;  // -1: none
  int altitude;
  const char* sender;
};

TEST(StationFeatureTest, FieldsOfRecordForms) {
  // The reference time can be 0 because no case below looks at a time.
  const StampDating dating{0, true};
  // The call fills columns 1 to 10, the stamp 11 to 16, and the packet starts at 18. A packet
  // without a time has ****** and a slash in its place, so the latitude still starts at column 26.
  // Prefixes such as PHG3260/ are cut from the comment, and the weather record's 228/007 must not
  // be taken for a course. The object is padded to 75 so that its sender lands in the last five
  // columns.
  const FeatureCase cases[] = {
      {"W1AW-3    031155 @031155z4237.50N/07104.20W>090/045/Mobile /A=001234", "station", "Mobile /A=001234", 90,
       1234, ""},
      {"VK2XX     031100 !******/3352.00S/15112.00E-Sydney, Troup County", "station", "Sydney, Troup County", -1, -1,
       ""},
      {"N0ROME    031643 @032143z3415.42N/08509.88W-PHG3260/Rome", "station", "Rome", -1, -1, ""},
      {"N0BBSA    031643 !******/3351.00N/08415.00W[Mailbox and BBS, 145.01", "station", "Mailbox and BBS, 145.01",
       -1, -1, ""},
      {"N0WXDK    031643 @032143z3348.06N/08413.80W_228/007/T060/R000", "weather", "T060/R000", -1, -1, ""},
      {Pad("OBJ1      030900 *030900z3000.00N/17959.99E+Far east object", 75) + "<OCA>", "object",
       "Far east object", -1, -1, "OCA"},
      {"FOX       030900 @030900z3000.00N/09000.00W\\DFS2360/123/456", "df", "123/456", -1, -1, ""},
  };
  for (const FeatureCase& c : cases) {
    const auto f = FeatureOf(Pad(c.record, 80), dating, false);
    // An assertion rather than an expectation, since the lines below dereference the optional.
    ASSERT_TRUE(f.has_value()) << c.record;
    EXPECT_EQ(f->kind, c.kind) << c.record;
    EXPECT_EQ(f->comment, c.comment) << c.record;
    EXPECT_EQ(f->course.value_or(-1), c.course) << c.record;
    EXPECT_EQ(f->altitude.value_or(-1), c.altitude) << c.record;
    EXPECT_EQ(f->sender, c.sender) << c.record;
  }
  // No position, no feature.
  EXPECT_FALSE(FeatureOf("SHORT     031100 !", dating, false).has_value());
}

TEST(StationFeatureTest, StampsTakeTheirMonthFromTheReferenceTime) {
  const std::time_t saved = 1798977600;  // 2027-01-03 12:00:00 UTC
  const StampDating utc{saved, true};
  // A stamp is day, hour and minute, so 031155 is the 3rd at 11:55. Going back a month from
  // January also takes the year back, to 2026.
  struct {
    const char* stamp;
    const char* iso;
  } cases[] = {
      {"031155", "2027-01-03T11:55:00Z"},
      {"312350", "2026-12-31T23:50:00Z"},  // a day after the reference day: the month before
      {"010000", "2027-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    const auto t = StampTime(c.stamp, utc);
    ASSERT_TRUE(t.has_value()) << c.stamp;
    EXPECT_EQ(IsoTime(*t), c.iso) << c.stamp;
  }
  // In order: empty, too short, a letter among the digits, day 0, hour 24 with minute 60, and hour
  // 25.
  for (const char* bad : {"", "0311", "3x1155", "001200", "032460", "032500"}) {
    EXPECT_FALSE(StampTime(bad, utc).has_value()) << bad;
  }
  // A 31st in a month of 30 days is no stamp (it would slide into the next month).
  const std::time_t mayFirst = 1809172800;  // 2027-05-01 12:00:00 UTC
  // Day 31 lies after the 1st, so the month before is tried; that is April, which ends on the
  // 30th.
  EXPECT_FALSE(StampTime("311200", StampDating{mayFirst, true}).has_value());
}

TEST(StationFeatureTest, LocalStampsAreConvertedToUtc) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards the pointer
  // is only tested for null.
  const std::string saved = old ? old : "";
  setenv("TZ", "EST5EDT", 1);
  tzset();
  // With false the stamp is read as local time. January is standard time in EST5EDT, five hours
  // behind UTC, so 11:55 becomes 16:55.
  const auto t = StampTime("031155", StampDating{1798977600, false});
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(IsoTime(*t), "2027-01-03T16:55:00Z");
  // An unset TZ is not the same as an empty one, so a variable that was absent is removed again.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // The zone belongs to the whole process, so the library has to reread it before later tests run.
  tzset();
}

TEST(StationFeatureTest, ExportsEscapeWhatTheRadioSent) {
  const StampDating dating{0, true};
  auto f = FeatureOf(Pad("BAD<1>    031155 @031155z4237.50N/07104.20W>090/045/a&b</name>\x01", 80), dating, false);
  ASSERT_TRUE(f.has_value());
  const std::vector<StationFeature> stations{*f};
  for (const std::string& xml : {GpxOf(stations, {}), KmlOf(stations, {})}) {
    // XML 1.0 has no way to write the character 0x01, not even as a reference, so it cannot be
    // escaped as it is in JSON.
    EXPECT_EQ(xml.find("</name>\x01"), std::string::npos);
    EXPECT_NE(xml.find("a&amp;b&lt;/name&gt;"), std::string::npos) << xml;
    EXPECT_NE(xml.find("BAD&lt;1&gt;"), std::string::npos) << xml;
  }
  // In a JSON string the ampersand and angle brackets are ordinary characters; only the control
  // character needs an escape.
  EXPECT_NE(GeoJsonOf(stations, {}).find("a&b</name>\\u0001"), std::string::npos);
}

// With nobody looking the table is not built; a browser's request gets one
// built for it.
TEST_F(ReceiveTest, TheTableIsBuiltOnlyForABrowser) {
  WebServer server(WebOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  k().io.web = &server;
  Decode("W1AW-3>KIVO:!4237.50N/07104.20W-Home");
  // The clock moves on by 10 over the five passes, so a version still at 0 is not just a matter of
  // no time having passed.
  for (int pass = 0; pass < 5; ++pass) {
    tp().clock.Advance(2);
    WebStep(k());
  }
  EXPECT_EQ(server.StationsVersion(), 0) << "built with no browser";
  std::string body;
  // Get blocks until the answer arrives, so it needs its own thread while this one runs WebStep.
  std::thread browser([&] {
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(20);
    auto r = client.Get("/stations.json");
    if (r) body = r->body;
  });
  while (server.StationsVersion() == 0) {
    WebStep(k());
    std::this_thread::yield();
  }
  // The join comes before body is read, because the other thread writes it.
  browser.join();
  // The program holds a plain pointer to a local server, so it is cleared before the server is
  // destroyed.
  k().io.web = nullptr;
  EXPECT_NE(body.find("\"call\":\"W1AW-3\""), std::string::npos) << body;
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The other table forms, each built when asked for: GDAL reads them back
// with the positions of the records.
TEST_F(ReceiveTest, TheViewServesGeoJsonGpxAndKmlThatGdalReads) {
  WebServer server(WebOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  k().io.web = &server;
  Decode("W1AW-3>KIVO:!4237.50N/07104.20W>090/045Mobile");
  Decode("VK2XX>KIVO:!3352.00S/15112.00E-Sydney");
  Decode("W1AW-3>KIVO:!4240.00N/07100.00W>090/045Mobile");  // moved: a track of two points
  struct Form {
    const char* path;
    const char* type;
  } forms[] = {{"/stations.geojson", "application/geo+json"},
               {"/stations.kml", "application/vnd.google-earth.kml+xml"},
               {"/tracks.gpx", "application/gpx+xml"}};
  const std::filesystem::path dir = this->dir();
  for (const Form& form : forms) {
    std::string body, type;
    bool done = false;
    std::thread browser([&] {
      httplib::Client client("127.0.0.1", server.Port());
      client.set_read_timeout(20);
      if (auto r = client.Get(form.path)) {
        body = r->body;
        type = r->get_header_value("Content-Type");
      }
      done = true;
    });
    while (!done) {
      WebStep(k());
      std::this_thread::yield();
    }
    browser.join();
    EXPECT_EQ(type, form.type) << form.path;
    const std::filesystem::path file = dir / (std::string("export") + std::filesystem::path(form.path).extension().string());
    // The stream is a temporary that closes at the end of this statement, so ogrinfo finds the
    // complete file.
    std::ofstream(file, std::ios::binary) << body;
    if (std::system("command -v ogrinfo > /dev/null 2>&1") != 0) GTEST_SKIP() << "ogrinfo is not installed";
    // Error output is merged in, so a failed read shows its reason in the test message.
    const std::string command = "ogrinfo -ro -al " + file.string() + " 2>&1";
    std::string read;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) read.append(buf, n);
      pclose(p);
    }
    // Longitude comes first, west negative: W1AW-3 is expected at its second position, 4240.00N
    // being 42 + 40/60.
    EXPECT_NE(read.find("(-71 42.666667"), std::string::npos) << form.path << "\n" << read;
    EXPECT_NE(read.find("(151.2 -33.866667"), std::string::npos) << form.path << "\n" << read;
    // Only this form is checked for the track, with the older point first.
    if (std::string(form.path) == "/tracks.gpx") {
      EXPECT_NE(read.find("MULTILINESTRING ((-71.07 42.625,-71 42.666667))"), std::string::npos) << read;
    }
  }
  k().io.web = nullptr;
}

}  // namespace
}  // namespace kv::test
