// The tone queue behind the audio speaker: square waves rendered into
// 16-bit samples. Kept apart from SDL so the synthesis can be tested.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace kv {

class ToneQueue {
 public:
  explicit ToneQueue(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 22050) {}
  // Queue a tone of frequency Hz for ticks clock ticks (1/18.2 s); a rest
  // (kRestFrequency), or a pitch the rate cannot carry, is silence of that
  // length.
  void Push(double frequency, double ticks);
  void Clear();
  // Renders count samples, silence once the queue is empty. Called from
  // the audio thread; Push and Clear from the program's.
  void Fill(int16_t* out, int count);
  size_t Queued();

  static constexpr int16_t kAmplitude = 6000;
  static constexpr size_t kMaxQueued = 4096;  // tones; more are dropped

 private:
  struct Tone {
    long samples = 0;       // left to play
    double halfPeriod = 0;  // samples per half wave; 0 for a rest
    double phase = 0;       // samples into the current half wave
    bool high = true;
  };
  int rate_;
  std::mutex mutex_;
  std::deque<Tone> queue_;
};

}  // namespace kv
