// The speaker as SDL2 audio: the tone queue is played in the background by
// SDL's audio callback. That callback thread is the only thread of the
// program; the queue's mutex guards what it shares.
#include <SDL.h>

#include <optional>

#include "common/platform/speaker.h"
#include "common/platform/speaker_tones.h"

namespace kv {

namespace {

constexpr int kSampleRate = 22050;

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
    tones_.emplace(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  ~AudioSpeaker() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // returns after the last callback
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Sound(double frequency, double ticks) override { tones_->Push(frequency, ticks); }
  void Silence() override { tones_->Clear(); }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    auto* speaker = static_cast<AudioSpeaker*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int count = len / 2;
    if (speaker->tones_)
      speaker->tones_->Fill(out, count);
    else
      SDL_memset(stream, 0, static_cast<size_t>(len));
  }

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::optional<ToneQueue> tones_;
};

}  // namespace

std::unique_ptr<Speaker> MakeAudioSpeaker() {
  auto speaker = std::make_unique<AudioSpeaker>();
  if (speaker->Start()) return speaker;
  return std::make_unique<SilentSpeaker>();
}

}  // namespace kv
