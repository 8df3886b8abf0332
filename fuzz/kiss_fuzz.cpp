// Fuzz target: any bytes as the stream a KISS TNC sends. The first byte
// picks the KISS port and how the stream is cut into reads. Every frame
// taken must decode into a frame that encodes again into the same frame,
// one UI frame must give exactly one monitor line whose header reads back
// into the same addresses, and nothing may hold more than a frame.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/platform/ax25.h"
#include "common/platform/clock.h"
#include "common/platform/kiss.h"
#include "common/platform/kiss_port.h"
#include "common/platform/serial.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace kv;
using kv::fuzz::Check;

void CheckFrame(const std::string& bytes) {
  auto frame = DecodeAx25(bytes);
  if (!frame) return;
  std::string again;
  Check(EncodeAx25(*frame, again));
  auto back = DecodeAx25(again);
  Check(back && *back == *frame);
  if (!frame->IsUi()) return;
  const std::string line = Ax25MonitorLine(*frame);
  Check(line.find_first_of("\r\n") == std::string::npos);
  auto read = ParseMonitorLine(line);
  Check(read && read->source == frame->source && read->dest == frame->dest);
  Check(read->digis.size() == frame->digis.size());
  for (size_t i = 0; i < frame->digis.size(); ++i) Check(read->digis[i].Text() == frame->digis[i].Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int port = data[0] & 0x0F;
  const size_t chunk = 1 + (data[0] >> 4) * 37;
  const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);

  KissDecoder decoder(port);
  for (size_t at = 0; at < stream.size(); at += chunk) {
    decoder.Feed(std::string_view(stream).substr(at, chunk));
    Check(decoder.Holding() <= KissDecoder::kMaxFrame);
    std::string bytes;
    while (decoder.Next(bytes)) {
      Check(bytes.size() < KissDecoder::kMaxFrame);
      CheckFrame(bytes);
    }
  }

  // The same stream through a kiss: port: one monitor line a UI frame.
  static FakeClock clock;
  auto first = std::make_unique<ScriptedPort>("fuzz:kiss", 1 << 20);
  ScriptedPort& link = *first;
  KissPort kiss("kiss:fuzz", clock, std::move(first), nullptr, port, 1 << 20);
  kiss.Write("\x03MONITOR ON\rMYCALL N0FUZ\rCONV\r");
  kiss.Read(1 << 20);
  std::string shown;
  for (size_t at = 0; at < stream.size(); at += chunk) {
    link.Feed(std::string_view(stream).substr(at, chunk));
    shown += kiss.Read(1 << 20);
  }
  long lines = 0;
  for (size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at + 2)) ++lines;
  Check(lines == kiss.Counts().heard);
  return 0;
}
