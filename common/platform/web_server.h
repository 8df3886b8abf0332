// The remote view: an HTTP server that shows the program's screen in a
// browser, takes the browser's keys and mouse, and serves the station
// table as JSON.
//
// The server is one event loop on a thread of its own, so that no client
// can hold a worker that others need: a connection costs a few buffers,
// not a thread. The program stays single-threaded in what it does: the
// main loop publishes the screen and the table between passes, and takes
// the keys and mouse events the browsers sent from queues here. Nothing a
// request carries reaches a shell, a path or a format string.
//
// Defences: a request is judged on its headers (Host, token, length)
// before any body is read; a body, chunked or not, is cut off at the
// request limit and the connection closed; a request must arrive whole,
// and a response be taken, within a time-out, and an idle connection is
// closed after one; event streams are capped per client and in all; when
// every connection slot is taken, the oldest connection still waiting for
// a request makes room, so a new request (the operator's keys) is served.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/display.h"
#include "common/platform/mouse.h"

namespace kv {

struct WebOptions {
  std::string address = "127.0.0.1";  // only this machine unless asked
  int port = 0;                       // 0: any free port
  std::string token;                  // needed to type keys or move the mouse
  std::vector<std::string> hosts;     // further names a request's Host may give (--web-host)
  size_t maxRequest = 4096;           // bytes of a request body
  size_t maxHeader = 8192;            // bytes of a request line and its headers
  int requestTimeoutMs = 10000;       // a request arrives, a response is taken, within this
  int idleTimeoutMs = 30000;          // a kept-alive connection with nothing to ask
  size_t maxConnections = 128;
  size_t maxStreams = 32;             // event streams in all
  size_t maxStreamsPerClient = 4;     // event streams of one address
  // A table neither asked for nor published for this long is let go (a
  // world's table is tens of megabytes, kept only while a browser polls);
  // until the next one, the form with no stations is served.
  int tableKeepMs = 60000;
};

// The token kept in a file (--web-token-file): its first line without
// blanks around it. false with error set when the file cannot be read or
// holds no token.
bool ReadWebTokenFile(const std::string& path, std::string& token, std::string* error);

// "[ADDRESS:]PORT" of --web; false with error set on a bad text.
bool ParseWebAddress(const std::string& text, WebOptions& options, std::string* error);
// A random control token (hex digits).
std::string RandomWebToken();
// Whether two texts are equal, in a time that does not depend on where
// they first differ.
bool SameToken(const std::string& a, const std::string& b);

class WebServer {
 public:
  explicit WebServer(WebOptions options);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds and starts serving; false with error set when the address
  // cannot be had.
  bool Start(std::string* error);
  int Port() const { return port_; }

  // Main-loop side.
  void PublishScreen(std::string png);
  // The station table in each form the view serves, by its path.
  static const std::vector<std::string>& TablePaths();
  void PublishTable(const std::string& path, std::string body);
  void PublishStations(std::string json) { PublishTable("/stations.json", std::move(json)); }
  std::vector<std::string> TakeKeyScripts();
  // The oldest mouse event the browsers sent; false when none waits.
  bool TakeMouse(MouseState& m);
  // Screens published so far.
  long Version() const;
  // Whether a browser waits for the station table (in any form); each form
  // is built only when asked for, not while nobody looks.
  bool StationsWanted() const;
  // The forms asked for and not yet published.
  std::vector<std::string> WantedTables() const;
  // Bytes of the table of a path the server holds (that of the form with
  // no stations when it holds none).
  size_t TableBytes(const std::string& path) const;
  // /stations.json tables published so far.
  long StationsVersion() const;

 private:
  struct Connection;  // one client connection, the loop's own
  void Loop();
  void Wake();
  void Accept(int64_t now);
  void ReadFrom(Connection& c, int64_t now);
  void WriteTo(Connection& c, int64_t now);
  // Parses what has arrived; answers when a request is whole.
  void Advance(Connection& c, int64_t now);
  void Answer(Connection& c, int64_t now);
  void Respond(Connection& c, int status, const std::string& type, const std::string& body, int64_t now);
  void Respond(Connection& c, int status, const std::string& type, std::shared_ptr<const std::string> body,
               int64_t now);
  void Refuse(Connection& c, int status, const std::string& why, int64_t now);
  void StartStream(Connection& c, int64_t now);
  void FeedStreams(int64_t now);
  // Answers the requests for the table once a new one is there, or with
  // the last one when the main loop does not publish in time.
  void AnswerWaitingTables(int64_t now);
  // Lets go of the tables nobody wants any more; when the next may go.
  int64_t ForgetUnwantedTables(int64_t now);
  bool HostAllowed(const std::string& host) const;
  bool Authorised(const std::string& header) const;
  void TakeKeys(Connection& c, int64_t now);
  void TakeMouseEvent(Connection& c, int64_t now);

  WebOptions options_;
  int listen_ = -1;
  int wake_ = -1;  // an eventfd: a new screen or table, or the end
  std::thread thread_;
  int port_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;  // the loop's own

  mutable std::mutex mutex_;
  // The newest screen and tables, shared with the connections sending them.
  std::shared_ptr<const std::string> png_ = std::make_shared<const std::string>();
  struct Table {
    std::string type;  // its content type
    std::shared_ptr<const std::string> body;
    std::shared_ptr<const std::string> empty;  // the form with no stations, served before the first table
    long version = 0;
    int64_t at = -1000000;  // when it was last published (ms)
    int64_t askedAt = -1000000;  // when a browser last asked for it (ms)
    bool wanted = false;
  };
  std::map<std::string, Table> tables_;
  long version_ = 0;
  bool stopping_ = false;
  std::vector<std::string> keys_;
  std::vector<MouseState> mouse_;
};

// A display that also shows the screen to the browsers: it passes every
// idle step on to the real display, hands the browsers' keys and mouse to
// the program, and publishes the shown page when it changed (at most 20
// times a second).
class WebDisplay : public Display {
 public:
  WebDisplay(std::unique_ptr<Display> inner, WebServer& server);
  void Idle(Screen& screen, Keyboard& keys, FedMouse& mouse) override;
  int CloseRequests() const override { return inner_->CloseRequests(); }

 private:
  std::unique_ptr<Display> inner_;
  WebServer& server_;
  uint64_t published_ = ~uint64_t{0};
  int64_t lastPublishMs_ = 0;
};

}  // namespace kv
