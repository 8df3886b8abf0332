/*
 * Turns queued tones into square-wave samples. Push converts a frequency and a length in ticks
 * into sample counts, and Fill uses up the front tone one sample at a time, going on to the next
 * within the same buffer. One mutex guards the deque, because the two run on different threads.
 */
#include "common/platform/speaker_tones.h"

#include "common/platform/speaker.h"

namespace kv {

namespace {
constexpr double kMaxTicks = kTicksPerSecond * 600;  // ten minutes per tone at most
}

void ToneQueue::Push(double frequency, double ticks) {
  // Written as a negated test so that NaN is refused along with zero and negative lengths.
  if (!(ticks > 0)) return;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  Tone t;
  t.samples = static_cast<long>(ticks / kTicksPerSecond * rate_ + 0.5);
  // At a rate of 22050, 441 Hz gives 25 samples per half wave.
  t.halfPeriod = (frequency > 0 && frequency < kRestFrequency && frequency < rate_ / 2.0)
                     ? rate_ / (2.0 * frequency)
                     : 0;
  if (t.samples <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.size() < kMaxQueued) queue_.push_back(t);
}

void ToneQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
}

size_t ToneQueue::Queued() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void ToneQueue::Fill(int16_t* out, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < count; ++i) {
    while (!queue_.empty() && queue_.front().samples <= 0) queue_.pop_front();
    if (queue_.empty()) {
      out[i] = 0;
      continue;
    }
    Tone& t = queue_.front();
    --t.samples;
    if (t.halfPeriod <= 0) {
      out[i] = 0;
      continue;
    }
    out[i] = t.high ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    t.phase += 1;
    if (t.phase >= t.halfPeriod) {
      // Carrying the remainder keeps the average pitch right for fractional half periods: with
      // 11.025 samples the first half wave lasts 12 samples and the next 11.
      t.phase -= t.halfPeriod;
      t.high = !t.high;
    }
  }
  while (!queue_.empty() && queue_.front().samples <= 0) queue_.pop_front();
}

}  // namespace kv
