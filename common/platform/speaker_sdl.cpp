// The speaker as SDL2 audio: a queue of square-wave tones that the audio
// callback plays in the background. The callback runs on SDL's audio
// thread; the tone queue, guarded by its mutex, is the only thing it
// shares with the program.
#include <SDL.h>

#include <cmath>
#include <deque>
#include <mutex>

#include "common/platform/speaker.h"

namespace kv {

namespace {

constexpr int kSampleRate = 22050;
constexpr size_t kMaxQueued = 4096;      // tones; more are dropped
constexpr double kMaxTicks = 18.2 * 600;  // ten minutes per tone at most
constexpr Sint16 kAmplitude = 6000;

class SilentSpeaker : public Speaker {
 public:
  void Sound(double, double) override {}
  void Silence() override {}
};

class AudioSpeaker : public Speaker {
 public:
  // Opens the audio device; false when there is none (the caller then
  // falls back to silence).
  bool Start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    initialised_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioSpeaker::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    rate_ = have.freq > 0 ? have.freq : kSampleRate;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  ~AudioSpeaker() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Sound(double frequency, double ticks) override {
    if (!(ticks > 0)) return;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    Tone t;
    t.samples = static_cast<long>(ticks / kTicksPerSecond * rate_);
    // A rest, or a pitch the device cannot play, is silence of that length.
    t.halfPeriod = (frequency > 0 && frequency < kRestFrequency && frequency < rate_ / 2.0)
                       ? rate_ / (2.0 * frequency)
                       : 0;
    if (t.samples <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() < kMaxQueued) queue_.push_back(t);
  }

  void Silence() override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }

 private:
  struct Tone {
    long samples = 0;       // left to play
    double halfPeriod = 0;  // samples per half wave; 0 for a rest
    double phase = 0;       // samples into the current half wave
    bool high = true;
  };

  static void Callback(void* self, Uint8* stream, int len) {
    static_cast<AudioSpeaker*>(self)->Fill(reinterpret_cast<Sint16*>(stream), len / 2);
  }

  void Fill(Sint16* out, int count) {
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
      out[i] = t.high ? kAmplitude : static_cast<Sint16>(-kAmplitude);
      t.phase += 1;
      if (t.phase >= t.halfPeriod) {
        t.phase -= t.halfPeriod;
        t.high = !t.high;
      }
    }
  }

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = kSampleRate;
  std::mutex mutex_;
  std::deque<Tone> queue_;
};

}  // namespace

std::unique_ptr<Speaker> MakeAudioSpeaker() {
  auto speaker = std::make_unique<AudioSpeaker>();
  if (speaker->Start()) return speaker;
  return std::make_unique<SilentSpeaker>();
}

}  // namespace kv
