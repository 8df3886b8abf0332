// The remote view's HTTP server, through a real client on the loopback.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "common/platform/clock.h"
#include "common/platform/keyboard.h"
#include "common/platform/screen.h"
#include "common/platform/web_server.h"

namespace kv {
namespace {

// A client on a plain socket, for what a well-behaved client library will
// not do: stop half-way, send a body without end, hold a connection. Its
// reads wait for the server (an answer, or the connection's end); the
// receive time-out only keeps a broken server from hanging the test.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{20, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  bool Connected() const { return connected_; }
  bool Send(const std::string& text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // What arrives until the answer's head is whole (or the connection ends).
  std::string ReadHead() {
    while (in_.find("\r\n\r\n") == std::string::npos && ReadSome()) {
    }
    return in_;
  }
  // Whether the server ends the connection (rather than the time-out).
  bool ClosedByServer() {
    while (true) {
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
      if (n < 0) return false;
      in_.append(buf, static_cast<size_t>(n));
    }
  }
  const std::string& Received() const { return in_; }

 private:
  bool ReadSome() {
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in_.append(buf, static_cast<size_t>(n));
    return true;
  }
  int fd_ = -1;
  bool connected_ = false;
  std::string in_;
};

std::string Request(const std::string& method, const std::string& path, const std::string& host,
                    const std::string& more = "") {
  return method + " " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + more + "\r\n";
}

class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override { Serve(WebOptions{}); }
  void Serve(WebOptions o) {
    o.token = "secret-token";
    server_ = std::make_unique<WebServer>(o);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    client_->set_connection_timeout(5);
    client_->set_read_timeout(5);
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_->Port()); }
  httplib::Result PostKeys(const std::string& body, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("X-Kivo-Token", token);
    return client_->Post("/keys", headers, body, "text/plain");
  }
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

// An unauthorised request is answered on its head: the body it announces
// is never read, however it is sent, and the connection ends.
TEST_F(WebServerTest, AnUnauthorisedBodyIsNotRead) {
  for (const char* framing : {"Transfer-Encoding: chunked\r\n", "Content-Length: 3000\r\n"}) {
    RawClient raw(server_->Port());
    ASSERT_TRUE(raw.Connected());
    ASSERT_TRUE(raw.Send(Request("POST", "/keys", Host(), framing)));
    EXPECT_EQ(raw.ReadHead().rfind("HTTP/1.1 403", 0), 0u) << framing << raw.Received();
    // Whatever follows is not taken: sending on meets a closed connection.
    const std::string chunk = "1000\r\n" + std::string(4096, 'x') + "\r\n";
    bool refused = false;
    for (int i = 0; i < 16384 && !refused; ++i) refused = !raw.Send(chunk);
    EXPECT_TRUE(refused) << framing << ": 64 MB taken after the refusal";
  }
  EXPECT_TRUE(server_->TakeKeyScripts().empty());
}

// A body past the request limit is refused as soon as it passes it,
// chunked or not, and the connection ends there.
TEST_F(WebServerTest, ABodyPastTheLimitEndsTheConnection) {
  const std::string token = "X-Kivo-Token: secret-token\r\n";
  const std::string big(5000, 'a');
  struct Case {
    const char* what;
    std::string request;
  };
  const Case cases[] = {
      {"announced length", Request("POST", "/keys", Host(), token + "Content-Length: 100000\r\n")},
      {"one large chunk", Request("POST", "/keys", Host(), token + "Transfer-Encoding: chunked\r\n") + "1388\r\n"},
      {"small chunks", Request("POST", "/keys", Host(), token + "Transfer-Encoding: chunked\r\n") +
                           [&] {
                             std::string chunks;
                             for (int i = 0; i < 50; ++i) chunks += "64\r\n" + big.substr(0, 100) + "\r\n";
                             return chunks;
                           }()},
      {"a head without end", "GET / HTTP/1.1\r\nHost: " + Host() + "\r\nX-Filler: " + std::string(20000, 'f')},
  };
  for (const Case& c : cases) {
    RawClient raw(server_->Port());
    ASSERT_TRUE(raw.Send(c.request));
    const std::string head = raw.ReadHead();
    EXPECT_TRUE(head.rfind("HTTP/1.1 413", 0) == 0 || head.rfind("HTTP/1.1 431", 0) == 0) << c.what << ": " << head;
    EXPECT_TRUE(raw.ClosedByServer()) << c.what;
  }
  EXPECT_TRUE(server_->TakeKeyScripts().empty());
  // A chunked body within the limit is taken.
  RawClient raw(server_->Port());
  ASSERT_TRUE(raw.Send(Request("POST", "/keys", Host(), token + "Transfer-Encoding: chunked\r\n") +
                       "2\r\nab\r\n1\r\nc\r\n0\r\n\r\n"));
  EXPECT_EQ(raw.ReadHead().rfind("HTTP/1.1 200", 0), 0u) << raw.Received();
  EXPECT_EQ(server_->TakeKeyScripts(), std::vector<std::string>{"abc"});
}

// Held streams, idle connections and a slow sender leave the page and the
// operator's keys served.
TEST_F(WebServerTest, NoClientStarvesTheOthers) {
  std::vector<std::unique_ptr<RawClient>> held;
  int streams = 0;
  for (int i = 0; i < 20; ++i) {
    held.push_back(std::make_unique<RawClient>(server_->Port()));
    ASSERT_TRUE(held.back()->Send(Request("GET", "/events", Host())));
    const std::string head = held.back()->ReadHead();
    if (head.rfind("HTTP/1.1 200", 0) == 0) streams += 1;
    else EXPECT_EQ(head.rfind("HTTP/1.1 429", 0), 0u) << head;
  }
  EXPECT_EQ(streams, 4) << "streams of one client are capped";
  for (int i = 0; i < 300; ++i) {
    held.push_back(std::make_unique<RawClient>(server_->Port()));
    ASSERT_TRUE(held.back()->Connected());
    if (i % 2) held.back()->Send("GET / HT");  // begun and never ended
  }
  auto ok = PostKeys("a", "secret-token");
  ASSERT_TRUE(ok) << "the operator's key request was not served";
  EXPECT_EQ(ok->status, 200);
  auto page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(server_->TakeKeyScripts(), std::vector<std::string>{"a"});
}

TEST_F(WebServerTest, IdleAndSlowConnectionsAreClosed) {
  WebOptions o;
  o.requestTimeoutMs = 300;
  o.idleTimeoutMs = 300;
  Serve(o);
  RawClient idle(server_->Port());
  RawClient slow(server_->Port());
  ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\nHo"));
  EXPECT_TRUE(idle.ClosedByServer());
  EXPECT_TRUE(slow.ClosedByServer());
  EXPECT_EQ(slow.Received().rfind("HTTP/1.1 408", 0), 0u) << slow.Received();
}

// Only requests for the address served, or a name given, are answered: a
// page of another site that renames itself to this address (DNS
// rebinding) reads nothing. Every answer forbids sniffing, framing and
// caching.
TEST_F(WebServerTest, AnswersOnlyItsOwnHostsWithSafeHeaders) {
  WebOptions o;
  o.hosts = {"station.lan"};
  Serve(o);
  server_->PublishStations("{\"count\":3}");
  const std::string port = std::to_string(server_->Port());
  struct Case {
    std::string host;
    bool answered;
  };
  const Case cases[] = {{"127.0.0.1:" + port, true}, {"localhost:" + port, true}, {"STATION.lan:" + port, true},
                        {"station.lan", true},       {"evil.example:" + port, false},
                        {"127.0.0.1.evil.example", false}, {"", false}};
  for (const Case& c : cases) {
    RawClient raw(server_->Port());
    ASSERT_TRUE(raw.Send(c.host.empty() ? std::string("GET /stations.json HTTP/1.1\r\n\r\n")
                                        : Request("GET", "/stations.json", c.host)));
    const std::string head = raw.ReadHead();
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0) == 0, c.answered) << c.host << ": " << head;
    EXPECT_EQ(head.find("\"count\":3") != std::string::npos, c.answered) << c.host;
  }
  for (const char* path : {"/", "/screen.png", "/stations.json"}) {
    auto r = client_->Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << path;
    EXPECT_NE(r->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos)
        << path;
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store") << path;
  }
}

// The table is not built for nobody: the server says when a browser waits
// for one, and answers it with the one the main loop then publishes.
TEST_F(WebServerTest, TheTableIsAskedForOnlyWhenABrowserWaits) {
  EXPECT_FALSE(server_->StationsWanted());
  std::string body;
  std::thread browser([&] {
    auto r = client_->Get("/stations.json");
    if (r) body = r->body;
  });
  while (!server_->StationsWanted()) std::this_thread::yield();
  server_->PublishStations("{\"count\":7}");
  browser.join();
  EXPECT_EQ(body, "{\"count\":7}");
  EXPECT_FALSE(server_->StationsWanted());
  // A second browser within the second gets that table without a new one.
  auto again = client_->Get("/stations.json");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "{\"count\":7}");
  EXPECT_FALSE(server_->StationsWanted());
}

// A table far larger than a socket takes at once goes out in many pieces,
// the head and the body from separate places: every byte arrives, and the
// kept-alive connection then carries the next answer.
TEST_F(WebServerTest, ALargeTableArrivesWholeAndTheConnectionGoesOn) {
  std::string table;
  for (int i = 0; table.size() < (3u << 20); ++i) table += "{\"call\":\"W" + std::to_string(i) + "\"},";
  server_->PublishStations(table);
  client_->set_keep_alive(true);
  for (int round = 0; round < 2; ++round) {
    auto r = client_->Get("/stations.json");
    ASSERT_TRUE(r) << "round " << round;
    EXPECT_EQ(r->body.size(), table.size()) << "round " << round;
    EXPECT_TRUE(r->body == table) << "round " << round;
  }
  auto page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("EventSource(\"/events\")"), std::string::npos);
}

// A table nobody asks for is not kept: once let go, a browser that comes
// while the main loop publishes nothing gets the form with no stations,
// and the table is asked for again.
TEST_F(WebServerTest, ATableNobodyAsksForIsLetGo) {
  WebOptions o;
  o.tableKeepMs = 0;
  Serve(o);
  server_->PublishStations("{\"count\":9}");
  while (server_->TableBytes("/stations.json") != 2) std::this_thread::yield();
  auto r = client_->Get("/stations.json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "{}");
  EXPECT_TRUE(server_->StationsWanted());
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

namespace kv {
namespace {

TEST(WebServerStart, APortInUseIsRefusedWithItsReason) {
  WebServer first(WebOptions{});
  std::string error;
  ASSERT_TRUE(first.Start(&error)) << error;
  WebOptions same;
  same.port = first.Port();
  WebServer second(same);
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port()) + ": Address already in use"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace kv
