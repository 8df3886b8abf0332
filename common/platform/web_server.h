// The remote view: an HTTP server that shows the program's screen in a
// browser, takes the browser's keys and mouse, and serves the station
// table as JSON.
//
// The server runs on threads of its own, but the program stays single-
// threaded in what it does: the main loop publishes the screen and the
// table between passes, and takes the keys and mouse events the browsers
// sent from queues here. Nothing a request carries reaches a shell, a
// path or a format string.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/display.h"
#include "common/platform/mouse.h"

namespace httplib {
class Server;
}

namespace kv {

struct WebOptions {
  std::string address = "127.0.0.1";  // only this machine unless asked
  int port = 0;                       // 0: any free port
  std::string token;                  // needed to type keys or move the mouse
  size_t maxRequest = 4096;           // bytes of a request body
};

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
  void PublishStations(std::string json);
  std::vector<std::string> TakeKeyScripts();
  // The oldest mouse event the browsers sent; false when none waits.
  bool TakeMouse(MouseState& m);
  // Screens published so far.
  long Version() const;

 private:
  void Routes();
  bool Authorised(const std::string& header) const;

  WebOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string png_;
  std::string stations_ = "{}";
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
  bool CloseRequested() const override { return inner_->CloseRequested(); }

 private:
  std::unique_ptr<Display> inner_;
  WebServer& server_;
  uint64_t published_ = ~uint64_t{0};
  int64_t lastPublishMs_ = 0;
};

}  // namespace kv
