// The station table as the remote view serves it.
#include <string>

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

}  // namespace
}  // namespace kv::test
