#include "executive/offline_decoder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <istream>
#include <mutex>
#include <ostream>
#include <string_view>
#include <thread>

#include "common/program.h"
#include "common/text.h"
#include "executive/port_steps.h"
#include "executive/receive_loop.h"
#include "protocol/decode.h"
#include "radio/receive.h"

namespace kv {

namespace {

constexpr size_t kChunk = 1 << 16;

// The bytes AddEscaped looks at twice: the controls, DEL and the C1 range,
// which are always escaped, and the backslash, escaped before an x.
constexpr std::array<bool, 256> MaybeEscapedBytes() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[size_t(c)] = c < 32 || c == 127 || (c >= 0x80 && c < 0xA0) || c == '\\';
  return table;
}
constexpr std::array<bool, 256> kMaybeEscaped = MaybeEscapedBytes();

// Whether any of the 16 bytes at p is one of those, tested on all 16 at
// once. Records are nearly always plain text, so most of a record is
// passed over a block at a time.
bool AnyMaybeEscaped(const char* p) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  Bytes v;
  std::memcpy(&v, p, sizeof v);
  const auto hit = (v < 0x20) | (v == 0x7F) | ((v & 0xE0) == 0x80) | (v == '\\');
  uint64_t halves[2];
  std::memcpy(halves, &hit, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}
constexpr size_t kBlock = 16;

// Output gathered into large writes instead of one per line.
class OutBuffer {
 public:
  explicit OutBuffer(std::ostream& out) : out_(out) { buf_.reserve(2 * kChunk); }
  ~OutBuffer() { Flush(); }
  void Add(std::string_view s) { buf_.append(s); }
  void Add(char c) { buf_.push_back(c); }
  void Add(int n) {
    char digits[16];
    int len = 0;
    unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
      digits[len++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (n < 0) buf_.push_back('-');
    while (len > 0) buf_.push_back(digits[--len]);
  }
  // A record as text a terminal shows safely: control bytes (and the C1
  // range, which some terminals take as controls) as \xHH; a backslash
  // is written \x5c only where an x follows it, so the form reads back
  // unambiguously while ordinary symbol-table backslashes stay as they are.
  // Runs of plain characters go in with one append each.
  void AddEscaped(std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    size_t plainFrom = 0;
    const auto visit = [&](size_t i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (!kMaybeEscaped[c]) return;
      const bool ambiguous = c == '\\' && i + 1 < s.size() && s[i + 1] == 'x';
      if (c != '\\' || ambiguous) {
        buf_.append(s.data() + plainFrom, i - plainFrom);
        const char esc[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        buf_.append(esc, 4);
        plainFrom = i + 1;
      }
    };
    size_t i = 0;
    for (; i + kBlock <= s.size(); i += kBlock) {
      if (!AnyMaybeEscaped(s.data() + i)) continue;
      for (size_t j = i; j < i + kBlock; ++j) visit(j);
    }
    for (; i < s.size(); ++i) visit(i);
    buf_.append(s.data() + plainFrom, s.size() - plainFrom);
  }
  void EndLine() {
    buf_.push_back('\n');
    if (buf_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (!buf_.empty()) out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
  }

 private:
  std::ostream& out_;
  std::string buf_;
};

// The lines' results reach the output through a thread of its own: the
// decoding hands over each line's raw result (tag, entry, record) in
// batches, and the escaping, the number text and the writes go on beside
// it instead of between its lines.
class ResultWriter {
 public:
  explicit ResultWriter(std::ostream& out) : out_(out) {
    filling_.reserve(kChunk + 1024);
    thread_ = std::thread([this] { Run(); });
  }
  ~ResultWriter() { Finish(); }
  ResultWriter(const ResultWriter&) = delete;
  ResultWriter& operator=(const ResultWriter&) = delete;

  void Add(std::string_view tag, int entry, std::string_view record) {
    PutText(tag);
    filling_.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    PutText(record);
    if (filling_.size() >= kChunk) HandOver();
  }
  // Writes what is left and waits for the thread; the output is then the
  // caller's again.
  void Finish() {
    if (!thread_.joinable()) return;
    HandOver();
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    readyChanged_.notify_all();
    thread_.join();
  }

 private:
  void PutText(std::string_view text) {
    const uint32_t n = static_cast<uint32_t>(text.size());
    filling_.append(reinterpret_cast<const char*>(&n), sizeof n);
    filling_.append(text);
  }
  // The filled batch goes to the thread once it has taken the one before.
  void HandOver() {
    if (filling_.empty()) return;
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return ready_.empty(); });
    ready_.swap(filling_);
    lock.unlock();
    readyChanged_.notify_all();
  }
  void Run() {
    OutBuffer out(out_);
    std::string batch;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        readyChanged_.wait(lock, [this] { return !ready_.empty() || done_; });
        if (ready_.empty()) break;
        batch.swap(ready_);
      }
      readyChanged_.notify_all();
      Format(out, batch);
      batch.clear();
    }
  }
  static void Format(OutBuffer& out, std::string_view batch) {
    const auto take = [&batch](void* value, size_t n) {
      std::memcpy(value, batch.data(), n);
      batch.remove_prefix(n);
    };
    const auto takeText = [&] {
      uint32_t n;
      take(&n, sizeof n);
      const std::string_view text = batch.substr(0, n);
      batch.remove_prefix(n);
      return text;
    };
    while (!batch.empty()) {
      out.Add(takeText());
      int entry;
      take(&entry, sizeof entry);
      out.Add('\t');
      out.Add(entry);
      out.Add('\t');
      out.AddEscaped(RTrimView(takeText()));
      out.EndLine();
    }
  }

  std::ostream& out_;
  std::string filling_;  // the decoder's batch
  std::mutex mutex_;
  std::condition_variable readyChanged_;
  std::string ready_;  // a batch handed over, until the thread takes it
  bool done_ = false;
  std::thread thread_;
};

void PrintTable(OutBuffer& out, char tag, const auto& table, int count) {
  for (int i = 1; i <= count; ++i) {
    out.Add(tag);
    out.Add('\t');
    out.Add(i);
    out.Add('\t');
    out.AddEscaped(RTrimView(table[static_cast<size_t>(i)]));
    out.EndLine();
  }
}

}  // namespace

int RunOfflineDecoder(Kivo& k, std::istream& in, std::ostream& out) {
  StationTables& t = k.st;
  ResultWriter results(out);
  std::streambuf& source = *in.rdbuf();
  std::string chunk(kChunk, '\0');
  std::string pending;  // the start of a line the last chunk did not end
  std::string line;
  line.reserve(256);
  auto decode = [&](std::string_view text) {
    // As in the main loop: a fix whose VTG is late is written first.
    DeferredTrackedUpdate(k);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The same cleaning the TNC line reader does.
    const size_t cr = text.find('\r');
    if (cr != std::string_view::npos) text = text.substr(0, cr);
    line.assign(text);
    StripLeadingControls(line);
    ResetLineResults(k);
    k.proto.HeardTag = "Hrd:";
    ReceiveLineIn(k, line);
    results.Add(k.proto.HeardTag, t.PM, k.proto.PositionUpdated ? std::string_view(t.WorkRec) : std::string_view());
  };
  for (;;) {
    const std::streamsize got = source.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (got <= 0) break;
    std::string_view rest(chunk.data(), static_cast<size_t>(got));
    for (size_t nl = rest.find('\n'); nl != std::string_view::npos; nl = rest.find('\n')) {
      if (pending.empty()) {
        decode(rest.substr(0, nl));
      } else {
        pending.append(rest.substr(0, std::min(nl, kMaxLineBytes - std::min(kMaxLineBytes, pending.size()))));
        decode(pending);
        pending.clear();
      }
      rest.remove_prefix(nl + 1);
    }
    // A line without end keeps only its first kMaxLineBytes: it is a
    // "Long" line whatever follows.
    pending.append(rest.substr(0, std::min(rest.size(), kMaxLineBytes - std::min(kMaxLineBytes, pending.size()))));
  }
  if (!pending.empty()) decode(pending);
  // No VTG follows the end of the input.
  WritePendingFix(k);
  results.Finish();
  OutBuffer result(out);
  PrintTable(result, 'P', t.PList, t.PCount);
  PrintTable(result, 'L', t.LList, t.LCount);
  PrintTable(result, 'A', t.AllLog, t.AllCount);
  result.Flush();
  out.flush();
  return out ? 0 : 1;
}

}  // namespace kv
