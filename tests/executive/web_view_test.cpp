// The station table as the remote view serves it.
#include <httplib.h>

#include <string>
#include <thread>

#include "common/platform/web_server.h"
#include "executive/web_view.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

TEST_F(ReceiveTest, TheStationTableAsJson) {
  Decode("W1AW-3>KIVO:@011200z4237.50N/07104.20W>090/045Mobile \"quoted\"\x1b[2J");
  Decode("VK2XX>KIVO:!3352.00S/15112.00E-Sydney");
  k().map.ViewLat = 42;
  k().map.ViewLon = 71;
  k().map.ViewRange = 64;
  const std::string json = StationsJson(k());
  EXPECT_EQ(json.substr(0, json.find("\"stations\"")),
            "{\"size\":" + std::to_string(k().st.PSize) + ",\"count\":2,\"view\":{\"lat\":42,\"lon\":-71,\"range\":64},");
  EXPECT_NE(json.find("{\"call\":\"W1AW-3\",\"lat\":42.625,\"lon\":-71.07,\"table\":\"/\",\"symbol\":\">\","
                      "\"course\":90,\"speed\":45,"),
            std::string::npos)
      << json;
  // What came over the radio is escaped, never passed through raw.
  EXPECT_NE(json.find("Mobile \\\"quoted\\\"\\u001b[2J"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"call\":\"VK2XX\",\"lat\":-33.8667,\"lon\":151.2,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"course\":null"), std::string::npos) << "a fixed station has no course";
}

// With nobody looking the table is not built; a browser's request gets one
// built for it.
TEST_F(ReceiveTest, TheTableIsBuiltOnlyForABrowser) {
  WebServer server(WebOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  k().io.web = &server;
  Decode("W1AW-3>KIVO:!4237.50N/07104.20W-Home");
  for (int pass = 0; pass < 5; ++pass) {
    tp().clock.Advance(2);
    WebStep(k());
  }
  EXPECT_EQ(server.StationsVersion(), 0) << "built with no browser";
  std::string body;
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
  browser.join();
  k().io.web = nullptr;
  EXPECT_NE(body.find("\"call\":\"W1AW-3\""), std::string::npos) << body;
}

}  // namespace
}  // namespace kv::test
