// The remote view's HTTP server, through a real client on the loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "common/platform/clock.h"
#include "common/platform/keyboard.h"
#include "common/platform/screen.h"
#include "common/platform/web_server.h"

namespace kv {
namespace {

// Runs a real server with a known token and talks to it through an HTTP client, so requests pass
// over real sockets. Data flows both ways: screens and station text are published to the server
// and fetched back, while posted keys and mouse events wait in the server until WebDisplay::Idle
// hands them to the Keyboard and FedMouse. The last test needs no server and checks the address
// parser and the token helpers alone.
class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebOptions o;
    o.token = "secret-token";
    server_ = std::make_unique<WebServer>(o);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    // The port is asked of the server, so this must come after Start has succeeded.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    client_->set_connection_timeout(5);
    client_->set_read_timeout(5);
  }
  httplib::Result PostKeys(const std::string& body, const std::string& token) {
    httplib::Headers headers;
    // An empty token sends no header at all, so a test can tell a missing token from a wrong one.
    if (!token.empty()) headers.emplace("X-Kivo-Token", token);
    return client_->Post("/keys", headers, body, "text/plain");
  }
  // Members are destroyed in reverse order, so the client goes before the server it is connected
  // to.
  std::unique_ptr<WebServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(WebServerTest, ServesThePageTheScreenAndTheTable) {
  Screen screen;
  screen.SetMode(9);
  screen.Print("hello browser");
  FakeClock clock;
  Keyboard keys(clock);
  FedMouse mouse;
  WebDisplay display(std::make_unique<HeadlessDisplay>(), *server_);
  display.Idle(screen, keys, mouse);
  EXPECT_EQ(server_->Version(), 1);
  display.Idle(screen, keys, mouse);
  EXPECT_EQ(server_->Version(), 1) << "nothing changed: nothing published";

  auto png = client_->Get("/screen.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->status, 200);
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  std::string expected;
  // The screen has not changed since Idle published it, so encoding it again here must give the
  // served bytes exactly.
  ASSERT_TRUE(screen.EncodePng(&expected));
  EXPECT_EQ(png->body, expected);

  server_->PublishStations("{\"count\":0}");
  auto json = client_->Get("/stations.json");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->body, "{\"count\":0}");
  auto page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("EventSource(\"/events\")"), std::string::npos);
}

TEST_F(WebServerTest, KeysNeedTheTokenAndAreTypedBetweenPasses) {
  auto refused = PostKeys("x", "");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  // Same length and different only in the case of the last letter, so a comparison that stops
  // early or ignores case would let it through.
  auto wrong = PostKeys("x", "secret-tokeN");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 403);
  // The token is right here, so the 400 comes from the unknown key name. The check below shows
  // that none of the three refused posts left a script waiting.
  auto bad = PostKeys("{NoSuchKey}", "secret-token");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_TRUE(server_->TakeKeyScripts().empty());

  auto ok = PostKeys("a{PgDn}", "secret-token");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  Screen screen;
  FakeClock clock;
  Keyboard keys(clock);
  FedMouse mouse;
  WebDisplay display(std::make_unique<HeadlessDisplay>(), *server_);
  // The posted script reaches the keyboard only through this Idle call; "a{PgDn}" then reads back
  // as two keys, in order.
  display.Idle(screen, keys, mouse);
  EXPECT_EQ(keys.ReadKey(), "a");
  EXPECT_EQ(keys.ReadKey(), key::PgDn);

  // The mouse too, one event a step so a click is not lost.
  httplib::Headers headers{{"X-Kivo-Token", "secret-token"}};
  ASSERT_EQ(client_->Post("/mouse", headers, "100 50 1", "text/plain")->status, 200);
  ASSERT_EQ(client_->Post("/mouse", headers, "100 50 0", "text/plain")->status, 200);
  // With the right token, 900 as the first number is refused as a bad request; the next post has a
  // good body but no token and gets 403.
  ASSERT_EQ(client_->Post("/mouse", headers, "900 50 0", "text/plain")->status, 400);
  ASSERT_EQ(client_->Post("/mouse", "100 50 0", "text/plain")->status, 403);
  display.Idle(screen, keys, mouse);
  EXPECT_EQ(mouse.Read().buttons, 1);
  display.Idle(screen, keys, mouse);
  EXPECT_EQ(mouse.Read().buttons, 0);
}

TEST_F(WebServerTest, AnOversizedRequestIsRefused) {
  // The token is right and the body is plain letters, so the size alone earns the 413.
  auto big = PostKeys(std::string(100000, 'x'), "secret-token");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_TRUE(server_->TakeKeyScripts().empty());
}

TEST_F(WebServerTest, TheEventStreamTellsOfANewScreen) {
  std::string received;
  httplib::Client events("127.0.0.1", server_->Port());
  events.set_read_timeout(5);
  // Get blocks until the receiver returns false, so it needs its own thread. Only that thread
  // touches received until the join, which makes the read after it sound without a lock.
  std::thread reader([&] {
    events.Get("/events", [&](const char* data, size_t n) {
      received.append(data, n);
      // The search covers the whole text so far, so a match split over two chunks is still found.
      return received.find("data: 2") == std::string::npos;  // stop after the second screen
    });
  });
  server_->PublishScreen("one");
  // Gives the reader time to connect before the second screen is published. The stream carries the
  // version number, not the image, so the second publication is awaited as "data: 2".
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server_->PublishScreen("two");
  reader.join();
  EXPECT_NE(received.find("data: 2\n\n"), std::string::npos) << received;
}

TEST(WebAddress, PortWithOrWithoutAnAddress) {
  WebOptions o;
  std::string error;
  ASSERT_TRUE(ParseWebAddress("8080", o, &error));
  EXPECT_EQ(o.address, "127.0.0.1");
  EXPECT_EQ(o.port, 8080);
  ASSERT_TRUE(ParseWebAddress("0.0.0.0:9000", o, &error));
  EXPECT_EQ(o.address, "0.0.0.0");
  EXPECT_EQ(o.port, 9000);
  // Refused in turn: nothing at all, no number, no address, no port, a text with two colons whose
  // end is above 65535, and a number with a letter after it.
  for (const char* bad : {"", "http", ":80", "host:", "1:2:99999", "80x"}) {
    EXPECT_FALSE(ParseWebAddress(bad, o, &error)) << bad;
  }
  EXPECT_TRUE(SameToken("abc", "abc"));
  EXPECT_FALSE(SameToken("abc", "abd"));
  // A token that is only the beginning of the other must not match.
  EXPECT_FALSE(SameToken("abc", "abcd"));
  EXPECT_EQ(RandomWebToken().size(), 32u);
  EXPECT_NE(RandomWebToken(), RandomWebToken());
}

}  // namespace
}  // namespace kv
