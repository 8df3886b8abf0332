#include "common/platform/web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <utility>

#include "common/platform/keyboard.h"
#include "common/platform/screen.h"

namespace kv {

namespace {

constexpr const char* kTokenHeader = "x-kivo-token";
constexpr int kPublishEveryMs = 50;     // the browsers see a change within a tenth of a second
constexpr int kKeepAliveMs = 15000;     // an idle event stream says it is alive
constexpr int kTableFreshMs = 1000;     // a table this young is served as it is
constexpr int kTableWaitMs = 2000;      // longest wait for a new table (the loop may be in a prompt)
constexpr size_t kMaxQueued = 256;      // key scripts or mouse events waiting for the loop
constexpr size_t kReadChunk = 4096;
constexpr int kDrainMs = 1000;          // a refused client's rest is dropped this long at most
constexpr size_t kDrainBytes = 65536;   // and this much
constexpr size_t kLargeBody = 1 << 20;  // a body this large gives its memory back when let go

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
#keys{display:none;flex-wrap:wrap;gap:6px;justify-content:center;padding:8px 4px}
#keys button,#typing{font:16px sans-serif;min-width:56px;min-height:44px;border-radius:6px;
border:1px solid #777;background:#222;color:#eee}
#typing{width:88px;text-align:center}
body.operate #keys{display:flex}
@media (min-width:900px) and (pointer:fine){body.operate #keys{display:none}}
body.operate #screen{max-height:calc(100vh - 130px)}
</style></head>
<body>
<img id="screen" tabindex="0" alt="KIVO screen" src="/screen.png?v=0">
<div id="keys" aria-label="keys">
<button data-key="{Left}" aria-label="Left">&#8592;</button><button data-key="{Up}" aria-label="Up">&#8593;</button>
<button data-key="{Down}" aria-label="Down">&#8595;</button><button data-key="{Right}" aria-label="Right">&#8594;</button>
<button data-key="{PgUp}">PgUp</button><button data-key="{PgDn}">PgDn</button>
<button data-key="\r">Enter</button><button data-key="\e">Esc</button>
<input id="typing" placeholder="abc" autocapitalize="none" autocomplete="off" autocorrect="off"
spellcheck="false" aria-label="type letters">
</div>
<script>
"use strict";
const img = document.getElementById("screen");
const token = (location.hash.match(/token=([^&]*)/) || [])[1] || "";
// With the token the page operates the station: on a phone or a tablet a
// row of the keys used most, and a field that brings up the on-screen
// keyboard for the letter keys.
if (token) document.body.classList.add("operate");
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
const typing = document.getElementById("typing");
document.addEventListener("keydown", (e) => {
  // Characters typed into the field arrive through its input event (an
  // on-screen keyboard often gives no key in its keydown).
  if (e.target === typing && e.key.length === 1 && !e.ctrlKey && !e.altKey) return;
  const k = notation(e);
  if (!k) return;
  e.preventDefault();
  post("/keys", k);
});
typing.addEventListener("input", () => {
  let keys = "";
  for (const c of typing.value) {
    if (c === "\\" || c === "{") keys += "\\" + c;
    else if (c.charCodeAt(0) >= 32 && c.charCodeAt(0) < 127) keys += c;
  }
  typing.value = "";
  if (keys) post("/keys", keys);
});
for (const b of document.querySelectorAll("#keys button")) {
  // pointerdown, not click: the field keeps the focus and its keyboard.
  b.addEventListener("pointerdown", (e) => { e.preventDefault(); post("/keys", b.dataset.key); });
}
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

// A body to share between the server and the connections sending it.
// When the last one lets a large body go, the allocator is asked to hand
// free memory back to the system: it would keep it, in pieces the next
// table (a little larger) does not fit, and a polled world table would
// grow the program by a table's size again and again.
std::shared_ptr<const std::string> SharedBody(std::string body) {
  if (body.size() < kLargeBody) return std::make_shared<const std::string>(std::move(body));
  return std::shared_ptr<const std::string>(new std::string(std::move(body)), [](const std::string* s) {
    delete s;
    malloc_trim(0);
  });
}

// The steady clock is used because setting the system time must not hold up or hurry the
// publishing.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimSpace(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

// Headers every answer carries: nothing is cached, sniffed or framed.
constexpr const char* kSafetyHeaders =
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Content-Security-Policy: frame-ancestors 'none'\r\n";

bool IsLoopback(const std::string& address) {
  return address == "localhost" || address.rfind("127.", 0) == 0 || address == "::1";
}

// The name part of a Host header: "[::1]:80" is "::1", "a.b:80" is "a.b".
std::string HostName(const std::string& host) {
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    return close == std::string::npos ? std::string() : host.substr(1, close - 1);
  }
  return host.substr(0, host.find(':'));
}

bool IsIpLiteral(const std::string& name) {
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

}  // namespace

// One client connection, as the loop sees it.
struct WebServer::Connection {
  // Draining: the answer of a refused request is out; what the client
  // still sends is read and dropped for a moment, so that closing does
  // not reset the connection before the client has read the answer.
  enum class State { Reading, Writing, Stream, WaitingTable, Draining };
  int fd = -1;
  std::string peer;  // the client's address, for the stream cap
  State state = State::Reading;
  std::string in;
  // What goes out: out (an answer's head, or a stream's events), then the
  // answer's body. The body is shared with the table or screen it came
  // from, so that every client fetching a large table sends the one copy.
  std::string out;
  std::shared_ptr<const std::string> outBody;
  size_t outPos = 0;  // bytes of out and then of outBody sent
  size_t drained = 0;
  bool closeAfterWrite = false;
  bool closed = false;
  int64_t idleSince = 0;    // when it last finished an answer (or connected)
  int64_t requestSince = 0; // when the request now arriving began (0: none yet)
  int64_t writeSince = 0;   // when the answer now going out was queued
  int64_t lastEvent = 0;    // a stream: when it last sent something
  long sentVersion = -1;    // a stream: the screen it last told of
  // The request being read.
  bool haveHead = false;
  std::string method, target;
  bool keepAlive = true;
  std::map<std::string, std::string> headers;  // lower-case names
  bool chunked = false;
  size_t contentLength = 0;
  size_t bodyStart = 0;
  std::string body;
  std::string waitingTable;  // WaitingTable: the path of the form asked for

  size_t OutSize() const { return out.size() + (outBody ? outBody->size() : 0); }
  // Whether some of the answer or of the stream is still to go out.
  bool Sending() const { return outPos < OutSize(); }
};

const std::vector<std::string>& WebServer::TablePaths() {
  static const std::vector<std::string> paths{"/stations.json", "/stations.geojson", "/tracks.gpx",
                                              "/stations.kml"};
  return paths;
}

bool ReadWebTokenFile(const std::string& path, std::string& token, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "--web-token-file: cannot read '" + path + "'";
    return false;
  }
  // Only the first line counts; a token file is a line, not a document.
  std::string line;
  char c;
  while (line.size() < 1024 && in.get(c) && c != '\n' && c != '\r') line += c;
  token = TrimSpace(line);
  if (token.empty()) {
    if (error) *error = "--web-token-file: no token in '" + path + "'";
    return false;
  }
  return true;
}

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

WebServer::WebServer(WebOptions options) : options_(std::move(options)) {
  // The set of forms is fixed here, so the loop may look a path up without
  // the lock; only their contents change.
  auto table = [](const char* type, const char* body) {
    Table t;
    t.type = type;
    t.body = t.empty = std::make_shared<const std::string>(body);
    return t;
  };
  tables_["/stations.json"] = table("application/json", "{}");
  tables_["/stations.geojson"] = table("application/geo+json", "{\"type\":\"FeatureCollection\",\"features\":[]}");
  tables_["/tracks.gpx"] = table("application/gpx+xml", "");
  tables_["/stations.kml"] = table("application/vnd.google-earth.kml+xml", "");
}

WebServer::~WebServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
  for (auto& c : connections_) ::close(c->fd);
  if (listen_ >= 0) ::close(listen_);
  if (wake_ >= 0) ::close(wake_);
}

bool WebServer::Start(std::string* error) {
  const std::string where = options_.address + ":" + std::to_string(options_.port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(options_.port);
  if (getaddrinfo(options_.address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    if (error) *error = "cannot listen on " + where + ": unknown address";
    return false;
  }
  int why = 0;  // the reason the last address was refused
  for (addrinfo* a = found; a && listen_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      why = errno;
      continue;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listen_ = fd;
    } else {
      why = errno;
      ::close(fd);
    }
  }
  freeaddrinfo(found);
  if (listen_ < 0) {
    if (error) *error = "cannot listen on " + where + (why ? std::string(": ") + std::strerror(why) : "");
    return false;
  }
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &len);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    if (error) *error = "cannot listen on " + where + ": no eventfd";
    return false;
  }
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void WebServer::Wake() {
  if (wake_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

bool WebServer::Authorised(const std::string& header) const {
  // A request without the header yields an empty string, which would equal an empty token; so with
  // no token set, all control is refused.
  return !options_.token.empty() && SameToken(header, options_.token);
}

bool WebServer::HostAllowed(const std::string& host) const {
  const std::string name = LowerAscii(HostName(TrimSpace(host)));
  if (name.empty()) return false;
  if (name == LowerAscii(options_.address)) return true;
  for (const std::string& h : options_.hosts)
    if (name == LowerAscii(h)) return true;
  // A page of another site reaches this server only under that site's
  // name (DNS rebinding); an address or this machine's own name cannot be
  // such a name.
  if (IsLoopback(options_.address) && (name == "localhost" || (IsLoopback(name) && IsIpLiteral(name)))) return true;
  const bool wildcard = options_.address == "0.0.0.0" || options_.address == "::";
  return wildcard && IsIpLiteral(name);
}

void WebServer::Loop() {
  std::vector<pollfd> fds;
  while (true) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    int64_t now = NowMs();
    // The nearest deadline bounds the wait.
    int64_t next = std::min(now + kKeepAliveMs, ForgetUnwantedTables(now));
    fds.clear();
    fds.push_back({listen_, POLLIN, 0});
    fds.push_back({wake_, POLLIN, 0});
    for (auto& c : connections_) {
      short events = 0;
      switch (c->state) {
        case Connection::State::Reading:
          events = POLLIN;
          next = std::min(next, c->requestSince ? c->requestSince + options_.requestTimeoutMs
                                                : c->idleSince + options_.idleTimeoutMs);
          break;
        case Connection::State::Writing:
          events = POLLOUT;
          next = std::min(next, c->writeSince + options_.requestTimeoutMs);
          break;
        case Connection::State::Stream:
          // A stream is read only to see it close.
          events = static_cast<short>(c->Sending() ? POLLIN | POLLOUT : POLLIN);
          next = std::min(next, c->Sending() ? c->writeSince + options_.requestTimeoutMs
                                                          : c->lastEvent + kKeepAliveMs);
          break;
        case Connection::State::WaitingTable:
          events = POLLIN;
          next = std::min(next, c->requestSince + kTableWaitMs);
          break;
        case Connection::State::Draining:
          events = POLLIN;
          next = std::min(next, c->writeSince + kDrainMs);
          break;
      }
      fds.push_back({c->fd, events, 0});
    }
    const int wait = static_cast<int>(std::clamp<int64_t>(next - now, 0, kKeepAliveMs));
    if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) return;
    now = NowMs();
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
    }
    // The connections polled are the first ones of the list; those
    // accepted below wait for the next round.
    const size_t polled = fds.size() - 2;
    for (size_t i = 0; i < polled; ++i) {
      Connection& c = *connections_[i];
      const short got = fds[i + 2].revents;
      if (got & (POLLERR | POLLNVAL)) {
        c.closed = true;
        continue;
      }
      if (got & POLLOUT) WriteTo(c, now);
      if (!c.closed && (got & (POLLIN | POLLHUP))) ReadFrom(c, now);
    }
    AnswerWaitingTables(now);
    FeedStreams(now);
    // Time-outs.
    for (auto& c : connections_) {
      if (c->closed) continue;
      switch (c->state) {
        case Connection::State::Reading:
          if (c->requestSince && now - c->requestSince >= options_.requestTimeoutMs) {
            Refuse(*c, 408, "the request took too long", now);
          } else if (!c->requestSince && now - c->idleSince >= options_.idleTimeoutMs) {
            c->closed = true;
          }
          break;
        case Connection::State::Writing:
        case Connection::State::Stream:
          if (c->Sending() && now - c->writeSince >= options_.requestTimeoutMs) c->closed = true;
          break;
        case Connection::State::WaitingTable:
          break;
        case Connection::State::Draining:
          if (now - c->writeSince >= kDrainMs) c->closed = true;
          break;
      }
    }
    if (fds[0].revents & POLLIN) Accept(now);
    for (auto& c : connections_)
      if (c->closed) ::close(c->fd);
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(), [](const auto& c) { return c->closed; }),
                       connections_.end());
  }
}

void WebServer::Accept(int64_t now) {
  while (true) {
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections_.size() >= options_.maxConnections) {
      // Room is made by the connection that has waited longest without
      // asking anything whole: an idle or a slow one, never a stream or
      // an answer on its way.
      // A refused one on its way out goes first.
      auto waitingSince = [](const Connection& c) -> int64_t {
        if (c.state == Connection::State::Draining) return 0;
        return c.requestSince ? c.requestSince : c.idleSince;
      };
      Connection* oldest = nullptr;
      for (auto& c : connections_) {
        if (c->closed || (c->state != Connection::State::Reading && c->state != Connection::State::Draining)) continue;
        if (!oldest || waitingSince(*c) < waitingSince(*oldest)) oldest = c.get();
      }
      if (!oldest) {
        ::close(fd);
        continue;
      }
      ::close(oldest->fd);
      oldest->fd = -1;
      connections_.erase(std::find_if(connections_.begin(), connections_.end(),
                                      [&](const auto& c) { return c.get() == oldest; }));
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    char name[INET6_ADDRSTRLEN] = "";
    if (from.ss_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&from)->sin_addr, name, sizeof name);
    else if (from.ss_family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&from)->sin6_addr, name, sizeof name);
    c->peer = name;
    c->idleSince = now;
    connections_.push_back(std::move(c));
  }
}

void WebServer::ReadFrom(Connection& c, int64_t now) {
  char buf[kReadChunk];
  // What is read is bounded by the head and body limits: past them the
  // request is refused and nothing more is taken.
  const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    c.closed = true;
    return;
  }
  if (n < 0) return;
  if (c.state == Connection::State::Draining) {
    c.drained += static_cast<size_t>(n);
    if (c.drained > kDrainBytes) c.closed = true;
    return;
  }
  // A stream or a waiting table takes no further request on its connection.
  if (c.state != Connection::State::Reading) return;
  if (!c.requestSince) c.requestSince = now;
  c.in.append(buf, static_cast<size_t>(n));
  Advance(c, now);
}

void WebServer::Advance(Connection& c, int64_t now) {
  if (!c.haveHead) {
    const size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (c.in.size() > options_.maxHeader) Refuse(c, 431, "the request head is too long", now);
      return;
    }
    if (end > options_.maxHeader) {
      Refuse(c, 431, "the request head is too long", now);
      return;
    }
    c.haveHead = true;
    c.bodyStart = end + 4;
    c.headers.clear();
    size_t lineEnd = c.in.find("\r\n");
    const std::string requestLine = c.in.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = requestLine.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) {
      Refuse(c, 400, "a malformed request line", now);
      return;
    }
    c.method = requestLine.substr(0, sp1);
    c.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string version = requestLine.substr(sp2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
      Refuse(c, 400, "not HTTP/1.x", now);
      return;
    }
    size_t pos = lineEnd + 2;
    while (pos < end) {
      lineEnd = c.in.find("\r\n", pos);
      const std::string line = c.in.substr(pos, lineEnd - pos);
      pos = lineEnd + 2;
      const size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) {
        Refuse(c, 400, "a malformed header", now);
        return;
      }
      std::string name = LowerAscii(line.substr(0, colon));
      std::string value = TrimSpace(line.substr(colon + 1));
      if (c.headers.count(name) && (name == "host" || name == "content-length" || name == kTokenHeader)) {
        Refuse(c, 400, "a header given twice", now);
        return;
      }
      c.headers[name] = value;
    }
    const std::string connection = LowerAscii(c.headers.count("connection") ? c.headers["connection"] : "");
    c.keepAlive = version == "HTTP/1.1" ? connection != "close" : connection == "keep-alive";
    // Judged on the head alone, before any body is read.
    if (!c.headers.count("host") || !HostAllowed(c.headers["host"])) {
      Refuse(c, 421, "this server does not answer for that host", now);
      return;
    }
    const std::string path = c.target.substr(0, c.target.find('?'));
    if (c.method == "POST" && (path == "/keys" || path == "/mouse") &&
        !Authorised(c.headers.count(kTokenHeader) ? c.headers[kTokenHeader] : "")) {
      Refuse(c, 403, path == "/keys" ? "a control token is needed to type keys" : "a control token is needed", now);
      return;
    }
    const bool hasLength = c.headers.count("content-length") > 0;
    const bool hasEncoding = c.headers.count("transfer-encoding") > 0;
    if (hasLength && hasEncoding) {
      Refuse(c, 400, "both a length and an encoding", now);
      return;
    }
    c.chunked = false;
    c.contentLength = 0;
    if (hasEncoding) {
      if (LowerAscii(c.headers["transfer-encoding"]) != "chunked") {
        Refuse(c, 501, "only the chunked encoding is taken", now);
        return;
      }
      c.chunked = true;
    } else if (hasLength) {
      const std::string& text = c.headers["content-length"];
      if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
        Refuse(c, 400, "a malformed length", now);
        return;
      }
      const unsigned long long length = std::stoull(text);
      if (length > options_.maxRequest) {
        Refuse(c, 413, "the request is too large", now);
        return;
      }
      c.contentLength = static_cast<size_t>(length);
    }
    c.body.clear();
  }
  if (!c.chunked) {
    if (c.in.size() - c.bodyStart < c.contentLength) return;
    c.body = c.in.substr(c.bodyStart, c.contentLength);
    c.in.erase(0, c.bodyStart + c.contentLength);
  } else {
    // Chunks are taken as they come; the body so far never passes the limit.
    while (true) {
      const size_t lineEnd = c.in.find("\r\n", c.bodyStart);
      if (lineEnd == std::string::npos) {
        if (c.in.size() - c.bodyStart > 32) Refuse(c, 400, "a malformed chunk", now);
        return;
      }
      const std::string sizeText = c.in.substr(c.bodyStart, c.in.find(';', c.bodyStart) < lineEnd
                                                                  ? c.in.find(';', c.bodyStart) - c.bodyStart
                                                                  : lineEnd - c.bodyStart);
      if (sizeText.empty() || sizeText.size() > 8 ||
          sizeText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        Refuse(c, 400, "a malformed chunk", now);
        return;
      }
      const size_t size = std::stoul(sizeText, nullptr, 16);
      if (c.body.size() + size > options_.maxRequest) {
        Refuse(c, 413, "the request is too large", now);
        return;
      }
      if (size == 0) {
        // The last chunk; no trailers are taken.
        if (c.in.size() < lineEnd + 4) return;
        if (c.in.compare(lineEnd + 2, 2, "\r\n") != 0) {
          Refuse(c, 400, "trailers are not taken", now);
          return;
        }
        c.in.erase(0, lineEnd + 4);
        break;
      }
      if (c.in.size() < lineEnd + 2 + size + 2) return;
      if (c.in.compare(lineEnd + 2 + size, 2, "\r\n") != 0) {
        Refuse(c, 400, "a malformed chunk", now);
        return;
      }
      c.body.append(c.in, lineEnd + 2, size);
      c.in.erase(c.bodyStart, lineEnd + 2 + size + 2 - c.bodyStart);
    }
  }
  c.haveHead = false;
  Answer(c, now);
}

void WebServer::Answer(Connection& c, int64_t now) {
  const std::string path = c.target.substr(0, c.target.find('?'));
  const bool get = c.method == "GET";
  if (path == "/" && get) {
    Respond(c, 200, "text/html; charset=utf-8", kPage, now);
  } else if (path == "/screen.png" && get) {
    std::shared_ptr<const std::string> png;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      png = png_;
    }
    Respond(c, 200, "image/png", std::move(png), now);
  } else if (tables_.count(path) && get) {
    bool fresh;
    std::string type;
    std::shared_ptr<const std::string> body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Table& t = tables_[path];
      t.askedAt = now;
      fresh = now - t.at < kTableFreshMs;
      if (!fresh) t.wanted = true;
      type = t.type;
      if (fresh) body = t.body;
    }
    if (fresh) {
      Respond(c, 200, type, std::move(body), now);
    } else {
      // Answered when the main loop has built a new table.
      c.state = Connection::State::WaitingTable;
      c.waitingTable = path;
      c.requestSince = now;
    }
  } else if (path == "/events" && get) {
    StartStream(c, now);
  } else if (path == "/keys" && c.method == "POST") {
    TakeKeys(c, now);
  } else if (path == "/mouse" && c.method == "POST") {
    TakeMouseEvent(c, now);
  } else if (path == "/" || path == "/screen.png" || tables_.count(path) || path == "/events" ||
             path == "/keys" || path == "/mouse") {
    Refuse(c, 405, "not with this method", now);
  } else {
    Respond(c, 404, "text/plain", "not here\n", now);
  }
}

void WebServer::TakeKeys(Connection& c, int64_t now) {
  std::vector<ScriptItem> items;
  std::string why;
  if (!ParseKeyScript(c.body, items, &why)) {
    Respond(c, 400, "text/plain", why + "\n", now);
    return;
  }
  bool full;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    full = keys_.size() >= kMaxQueued;
    if (!full) keys_.push_back(c.body);
  }
  Respond(c, full ? 503 : 200, "text/plain", full ? "too many keys waiting\n" : "ok\n", now);
}

void WebServer::TakeMouseEvent(Connection& c, int64_t now) {
  MouseState m;
  char extra = 0;
  if (std::sscanf(c.body.c_str(), "%d %d %d %c", &m.x, &m.y, &m.buttons, &extra) != 3 || m.x < 0 ||
      m.x >= kScreenWidth || m.y < 0 || m.y >= 350 || m.buttons < 0 || m.buttons > 3) {
    Respond(c, 400, "text/plain", "expected: X Y BUTTONS\n", now);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mouse_.size() < kMaxQueued) mouse_.push_back(m);
  }
  Respond(c, 200, "text/plain", "ok\n", now);
}

void WebServer::Respond(Connection& c, int status, const std::string& type, const std::string& body, int64_t now) {
  Respond(c, status, type, std::make_shared<const std::string>(body), now);
}

void WebServer::Respond(Connection& c, int status, const std::string& type, std::shared_ptr<const std::string> body,
                        int64_t now) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  head += "Content-Type: " + type + "\r\n";
  head += "Content-Length: " + std::to_string(body->size()) + "\r\n";
  head += kSafetyHeaders;
  if (!c.keepAlive) c.closeAfterWrite = true;
  head += c.closeAfterWrite ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  c.out = std::move(head);
  c.out += "\r\n";
  c.outBody = std::move(body);
  c.outPos = 0;
  c.state = Connection::State::Writing;
  c.writeSince = now;
  c.requestSince = 0;
  WriteTo(c, now);
}

void WebServer::Refuse(Connection& c, int status, const std::string& why, int64_t now) {
  // What follows the head is never read: the connection ends with the answer.
  c.closeAfterWrite = true;
  c.haveHead = false;
  c.in.clear();
  Respond(c, status, "text/plain", why + "\n", now);
}

void WebServer::StartStream(Connection& c, int64_t now) {
  size_t all = 0, mine = 0;
  for (const auto& o : connections_) {
    if (o->closed || o->state != Connection::State::Stream) continue;
    ++all;
    if (o->peer == c.peer) ++mine;
  }
  if (all >= options_.maxStreams || mine >= options_.maxStreamsPerClient) {
    Refuse(c, 429, "too many event streams", now);
    return;
  }
  c.out = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n") +
          kSafetyHeaders + "Connection: close\r\n\r\n";
  c.outBody.reset();
  c.outPos = 0;
  c.state = Connection::State::Stream;
  c.writeSince = now;
  c.lastEvent = now;
  c.sentVersion = -1;
  c.in.clear();
  FeedStreams(now);
}

void WebServer::FeedStreams(int64_t now) {
  long version;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    version = version_;
  }
  for (auto& c : connections_) {
    if (c->closed || c->state != Connection::State::Stream) continue;
    // A stream still sending its last event gets the newest screen's
    // number when it has taken that one.
    if (c->Sending() && c->outPos > 0) continue;
    std::string event;
    if (version != c->sentVersion) {
      c->sentVersion = version;
      event = "data: " + std::to_string(version) + "\n\n";
    } else if (now - c->lastEvent >= kKeepAliveMs) {
      event = ": alive\n\n";
    } else {
      continue;
    }
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", event.size());
    if (!c->Sending()) {
      c->out.clear();
      c->outPos = 0;
      c->writeSince = now;
    }
    c->out += size + event + "\r\n";
    c->lastEvent = now;
    WriteTo(*c, now);
  }
}

void WebServer::AnswerWaitingTables(int64_t now) {
  for (auto& c : connections_) {
    if (c->closed || c->state != Connection::State::WaitingTable) continue;
    std::string type;
    std::shared_ptr<const std::string> body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const Table& t = tables_[c->waitingTable];
      if (now - t.at >= kTableFreshMs && now - c->requestSince < kTableWaitMs) continue;
      type = t.type;
      body = t.body;
    }
    Respond(*c, 200, type, std::move(body), now);
  }
}

void WebServer::WriteTo(Connection& c, int64_t now) {
  while (c.Sending()) {
    // The head and the body go out together, the body from where it is
    // kept.
    iovec parts[2];
    int count = 0;
    if (c.outPos < c.out.size()) parts[count++] = {const_cast<char*>(c.out.data()) + c.outPos, c.out.size() - c.outPos};
    if (c.outBody) {
      const size_t from = c.outPos > c.out.size() ? c.outPos - c.out.size() : 0;
      if (from < c.outBody->size())
        parts[count++] = {const_cast<char*>(c.outBody->data()) + from, c.outBody->size() - from};
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (errno == EINTR) continue;
      c.closed = true;
      return;
    }
    c.outPos += static_cast<size_t>(n);
  }
  if (c.state != Connection::State::Writing) return;
  // The body is let go as soon as it is out: a kept-alive connection holds
  // no table between requests.
  c.outBody.reset();
  if (c.closeAfterWrite) {
    ::shutdown(c.fd, SHUT_WR);
    c.state = Connection::State::Draining;
    c.writeSince = now;
    return;
  }
  c.out.clear();
  c.out.shrink_to_fit();
  c.outPos = 0;
  c.state = Connection::State::Reading;
  c.idleSince = now;
  c.requestSince = c.in.empty() ? 0 : now;
  // A request that came right behind the last one.
  if (!c.in.empty()) Advance(c, now);
}

void WebServer::PublishScreen(std::string png) {
  auto published = SharedBody(std::move(png));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    png_.swap(published);  // the last screen goes after the lock
    ++version_;
  }
  Wake();
}

void WebServer::PublishTable(const std::string& path, std::string body) {
  auto published = SharedBody(std::move(body));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = tables_.find(path);
    if (it == tables_.end()) return;
    // The table it replaces goes when the last client sending it is done
    // (here, after the lock, when none is).
    it->second.body.swap(published);
    ++it->second.version;
    it->second.at = NowMs();
    it->second.wanted = false;
  }
  Wake();
}

int64_t WebServer::ForgetUnwantedTables(int64_t now) {
  int64_t next = now + kKeepAliveMs;
  std::vector<std::shared_ptr<const std::string>> forgotten;  // freed after the lock
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [path, t] : tables_) {
    if (t.body == t.empty) continue;
    const int64_t until = std::max(t.at, t.askedAt) + options_.tableKeepMs;
    if (now < until) {
      next = std::min(next, until);
    } else {
      forgotten.push_back(std::exchange(t.body, t.empty));
      t.at = Table{}.at;  // the next browser waits for a new table
    }
  }
  return next;
}

bool WebServer::StationsWanted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [path, t] : tables_) {
    if (t.wanted) return true;
  }
  return false;
}

std::vector<std::string> WebServer::WantedTables() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> wanted;
  for (const auto& [path, t] : tables_) {
    if (t.wanted) wanted.push_back(path);
  }
  return wanted;
}

size_t WebServer::TableBytes(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = tables_.find(path);
  return it == tables_.end() ? 0 : it->second.body->size();
}

long WebServer::StationsVersion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tables_.at("/stations.json").version;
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
