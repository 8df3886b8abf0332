/*
 * Shows the program's screen in browsers over HTTP and brings their keys and mouse back. The route
 * handlers run on the server's threads and WebDisplay::Idle in the program's loop; they exchange
 * data through queues and buffers under mutex_. Idle publishes a new image, which raises version_
 * and wakes the event streams, and the page then fetches the image. In the other direction the
 * POST routes check the token and queue the input until the next Idle takes it.
 */
#include "common/platform/web_server.h"

#include <httplib.h>

#include <chrono>
#include <random>
#include <utility>

#include "common/platform/keyboard.h"
#include "common/platform/screen.h"

namespace kv {

namespace {

// The page's script spells this header out itself, so the two must be changed together.
constexpr const char* kTokenHeader = "X-Kivo-Token";
constexpr int kPublishEveryMs = 50;   // the browsers see a change within a tenth of a second
constexpr int kKeepAliveSeconds = 15; // an idle event stream says it is alive
constexpr size_t kMaxQueued = 256;    // key scripts or mouse events waiting for the loop
// Every open page holds one event stream, so the pool has room for several
// browsers at once besides the requests they make.
constexpr size_t kServerThreads = 16;

// The page: the screen as an image at the window's shape, replaced when the
// event stream says a new one is there; keys and the mouse go back as
// requests carrying the token from the address's "#token=" part.
constexpr const char* kPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>KIVO</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
html,body{margin:0;height:100%;background:#000;overflow:hidden}
#screen{display:block;margin:auto;width:100vw;height:auto;max-height:100vh;object-fit:contain;
image-rendering:pixelated;cursor:crosshair;outline:none}
</style></head>
<body>
<img id="screen" tabindex="0" alt="KIVO screen" src="/screen.png?v=0">
<script>
"use strict";
const img = document.getElementById("screen");
const token = (location.hash.match(/token=([^&]*)/) || [])[1] || "";
let version = 0;
function shape() {
  const h = img.naturalHeight === 200 ? 400 : img.naturalHeight;
  if (img.naturalWidth) img.style.aspectRatio = img.naturalWidth + " / " + h;
}
img.addEventListener("load", shape);
const events = new EventSource("/events");
events.onmessage = (e) => {
  const v = parseInt(e.data, 10);
  if (v !== version) { version = v; img.src = "/screen.png?v=" + v; document.body.dataset.version = v; }
};
function post(path, body) {
  if (!token) return;
  fetch(path, {method: "POST", headers: {"X-Kivo-Token": token}, body: body});
}
const named = {Enter: "\\r", Escape: "\\e", Tab: "\\t", Backspace: "\\b", ArrowUp: "{Up}", ArrowDown: "{Down}",
  ArrowLeft: "{Left}", ArrowRight: "{Right}", Home: "{Home}", End: "{End}", Insert: "{Ins}", Delete: "{Del}"};
function notation(e) {
  if (e.key === "PageUp") return e.ctrlKey ? "{Ctrl-PgUp}" : "{PgUp}";
  if (e.key === "PageDown") return e.ctrlKey ? "{Ctrl-PgDn}" : "{PgDn}";
  if (/^F([1-9]|10)$/.test(e.key)) return e.shiftKey ? "{Shift-" + e.key + "}" : "{" + e.key + "}";
  if (named[e.key]) return named[e.key];
  if (e.key.length === 1) {
    const letter = /^[a-z]$/i.test(e.key);
    if (e.altKey && letter) return "{Alt-" + e.key.toUpperCase() + "}";
    if (e.ctrlKey && letter) return "{Ctrl-" + e.key.toUpperCase() + "}";
    if (e.key === "\\" || e.key === "{") return "\\" + e.key;
    if (e.key.charCodeAt(0) >= 32 && e.key.charCodeAt(0) < 127) return e.key;
  }
  return "";
}
document.addEventListener("keydown", (e) => {
  const k = notation(e);
  if (!k) return;
  e.preventDefault();
  post("/keys", k);
});
let buttons = 0, lastSent = "";
function mouse(e) {
  const r = img.getBoundingClientRect();
  if (!r.width || !r.height) return;
  const x = Math.floor((e.clientX - r.left) * img.naturalWidth / r.width);
  const y = Math.floor((e.clientY - r.top) * img.naturalHeight / r.height);
  const b = (e.buttons & 1 ? 1 : 0) | (e.buttons & 2 ? 2 : 0);
  const text = x + " " + y + " " + b;
  if (text !== lastSent) { lastSent = text; post("/mouse", text); }
}
img.addEventListener("mousemove", mouse);
img.addEventListener("mousedown", (e) => { e.preventDefault(); mouse(e); });
img.addEventListener("mouseup", mouse);
img.addEventListener("contextmenu", (e) => e.preventDefault());
img.focus();
</script></body></html>
)html";

// The steady clock is used because setting the system time must not hold up or hurry the
// publishing.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool ParseWebAddress(const std::string& text, WebOptions& options, std::string* error) {
  // The last colon splits the text, so "::1:8080" gives address "::1" and port 8080. A port alone
  // leaves options.address as it was.
  const size_t colon = text.rfind(':');
  const std::string address = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
  // At most five digits keep stoi within the range of int; 99999 still gets through here and fails
  // the limit of 65535.
  bool digits = !port.empty() && port.size() <= 5;
  for (char c : port) digits = digits && c >= '0' && c <= '9';
  const int number = digits ? std::stoi(port) : -1;
  // An empty address before a colon, as in ":8080", is an error. Port 0 is accepted and makes
  // Start take any free port.
  if (number < 0 || number > 65535 || (colon != std::string::npos && address.empty())) {
    if (error) *error = "--web: expected [ADDRESS:]PORT, got '" + text + "'";
    return false;
  }
  if (!address.empty()) options.address = address;
  options.port = number;
  return true;
}

std::string RandomWebToken() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  // Each digit carries four bits, 128 in all; 16 divides the generator's range evenly, so no digit
  // is favoured.
  for (int i = 0; i < 32; ++i) token += kHex[device() % 16];
  return token;
}

// Differences are gathered over the full length instead of returning at the first one, so the time
// taken does not tell how many leading characters matched.
bool SameToken(const std::string& a, const std::string& b) {
  // Unequal lengths must count by themselves, since the shorter text is padded with zeros below
  // and could otherwise equal one that ends in zero bytes.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

WebServer::WebServer(WebOptions options) : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  Routes();
}

WebServer::~WebServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that a stream between testing its condition and going to sleep cannot
    // miss the wake-up. Without this step before stop, an idle stream could hold up the join for
    // as long as its keep-alive wait.
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

bool WebServer::Authorised(const std::string& header) const {
  // A request without the header yields an empty string, which would equal an empty token; so with
  // no token set, all control is refused.
  return !options_.token.empty() && SameToken(header, options_.token);
}

void WebServer::Routes() {
  httplib::Server& s = *server_;
  // The server takes ownership of the pool returned here.
  s.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  s.set_payload_max_length(options_.maxRequest);
  s.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(kPage, "text/html; charset=utf-8");
  });
  s.Get("/screen.png", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    res.set_header("Cache-Control", "no-store");
    res.set_content(png_, "image/png");
  });
  s.Get("/stations.json", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    res.set_header("Cache-Control", "no-store");
    res.set_content(stations_, "application/json");
  });
  s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Shared because the provider goes on being called after this handler has returned. Starting
    // at -1 lets the first event go out without a wait once version_ is 0 or more.
    auto sent = std::make_shared<long>(-1);
    res.set_chunked_content_provider("text/event-stream", [this, sent](size_t, httplib::DataSink& sink) {
      std::unique_lock<std::mutex> lock(mutex_);
      // The wait gives up the mutex while it sleeps. Versions published between two rounds are
      // merged: after 7, 8 and 9 a stream may send only 9, which is enough as the page fetches the
      // newest image.
      changed_.wait_for(lock, std::chrono::seconds(kKeepAliveSeconds),
                        [&] { return stopping_ || version_ != *sent; });
      if (stopping_) return false;
      std::string event;
      if (version_ != *sent) {
        *sent = version_;
        event = "data: " + std::to_string(version_) + "\n\n";
      } else {
        // A line starting with a colon is a comment in an event stream, so the page ignores it;
        // writing it is what reveals a browser that has gone.
        event = ": alive\n\n";
      }
      // Released before the write, so a slow browser does not block publishing or the other
      // requests.
      lock.unlock();
      return sink.write(event.data(), event.size());  // false once the browser has gone
    });
  });
  s.Post("/keys", [this](const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req.get_header_value(kTokenHeader))) {
      res.status = 403;
      res.set_content("a control token is needed to type keys\n", "text/plain");
      return;
    }
    // The parsed items are not kept. Parsing here lets the browser get the reason for a refusal,
    // while the text itself is queued for Idle to push.
    std::vector<ScriptItem> items;
    std::string why;
    if (!ParseKeyScript(req.body, items, &why)) {
      res.status = 400;
      res.set_content(why + "\n", "text/plain");
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (keys_.size() >= kMaxQueued) {
      res.status = 503;
      return;
    }
    keys_.push_back(req.body);
    res.set_content("ok\n", "text/plain");
  });
  s.Post("/mouse", [this](const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req.get_header_value(kTokenHeader))) {
      res.status = 403;
      return;
    }
    MouseState m;
    char extra = 0;
    // The extra %c catches trailing text: "10 20 1" converts three values and passes, "10 20 1 x"
    // converts four and is refused. In buttons the page sends 1 for the left, 2 for the right and
    // 3 for both.
    if (std::sscanf(req.body.c_str(), "%d %d %d %c", &m.x, &m.y, &m.buttons, &extra) != 3 || m.x < 0 ||
        m.x >= kScreenWidth || m.y < 0 || m.y >= 350 || m.buttons < 0 || m.buttons > 3) {
      res.status = 400;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // When the queue is full the new event is dropped and the answer is still ok, whereas keys get
    // a 503.
    if (mouse_.size() < kMaxQueued) mouse_.push_back(m);
    res.set_content("ok\n", "text/plain");
  });
}

bool WebServer::Start(std::string* error) {
  // Binding is done in the caller's thread so that a port in use can be reported through error;
  // only the listening moves to the new thread.
  const int port = options_.port == 0 ? server_->bind_to_any_port(options_.address)
                                      : (server_->bind_to_port(options_.address, options_.port) ? options_.port : -1);
  if (port <= 0) {
    if (error) *error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port);
    return false;
  }
  port_ = port;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return true;
}

void WebServer::PublishScreen(std::string png) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    png_ = std::move(png);
    // Image and version change under one lock, so a stream that announces a version never runs
    // ahead of the image stored for it.
    ++version_;
  }
  changed_.notify_all();
}

// version_ is left alone, so no event goes out; a client sees the new stations at its next
// request.
void WebServer::PublishStations(std::string json) {
  std::lock_guard<std::mutex> lock(mutex_);
  stations_ = std::move(json);
}

std::vector<std::string> WebServer::TakeKeyScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Takes the whole queue in order of arrival and leaves it empty, freeing its room at once.
  return std::exchange(keys_, {});
}

// Hands out the oldest event; m is untouched when there is none.
bool WebServer::TakeMouse(MouseState& m) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mouse_.empty()) return false;
  m = mouse_.front();
  mouse_.erase(mouse_.begin());
  return true;
}

long WebServer::Version() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}

WebDisplay::WebDisplay(std::unique_ptr<Display> inner, WebServer& server) : inner_(std::move(inner)), server_(server) {}

void WebDisplay::Idle(Screen& screen, Keyboard& keys, FedMouse& mouse) {
  inner_->Idle(screen, keys, mouse);
  for (const std::string& script : server_.TakeKeyScripts()) keys.PushScript(script);
  // One mouse event per step, so a click's press and release both reach
  // the program's mouse reader.
  MouseState m;
  if (server_.TakeMouse(m)) mouse.Feed(m);
  const int64_t now = NowMs();
  // A change that comes too soon is only put off, since published_ still differs: after publishing
  // at 1000 ms, a change at 1020 goes out at the first call from 1050 on.
  if (screen.Generation() == published_ || now - lastPublishMs_ < kPublishEveryMs) return;
  std::string png;
  // On failure published_ stays as it was, so the next call tries again.
  if (!screen.EncodePng(&png)) return;
  published_ = screen.Generation();
  lastPublishMs_ = now;
  server_.PublishScreen(std::move(png));
}

}  // namespace kv
