// The speaker as SDL2 audio: the tone queue is played in the background by
// SDL's audio callback. That callback thread is the only thread of the
// program; the queue's mutex guards what it shares.
#include <dlfcn.h>

#include <cstring>

#include <optional>
#include <string>

#include "common/platform/sdl_library.h"
#include "common/platform/speaker.h"
#include "common/platform/speaker_tones.h"

namespace kv {

namespace {

constexpr int kSampleRate = 22050;

// ALSA prints its complaints (no card, no "default" device, an underrun)
// straight to standard error, eight lines each time SDL looks for a device
// on a machine without one. SDL loads libasound itself; opening the same
// library here reaches the one instance SDL uses, so its error handler can
// be swapped for one that drops them while the speaker uses the library.
// The reason a device failed still comes back through SDL_GetError.
class QuietAlsa {
 public:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);

  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library_) return;
    set_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_) set_(&Drop);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // ALSA's own handler again
    if (library_) dlclose(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  static void Drop(const char*, int, const char*, int, const char*, ...) {}

  void* library_ = nullptr;
  SetHandler set_ = nullptr;
};

class AudioSpeaker : public Speaker {
 public:
  // Opens the audio device; false when there is none (the caller then
  // falls back to silence).
  bool Start(std::string* why) {
    sdl_ = sdl::Load(why);
    if (!sdl_) return false;
    if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *why = sdl_->GetError();
      return false;
    }
    initialised_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioSpeaker::Callback;
    want.userdata = this;
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      *why = sdl_->GetError();
      return false;
    }
    tones_.emplace(have.freq);
    sdl_->PauseAudioDevice(device_, 0);
    return true;
  }

  // Ends while ALSA is still kept quiet: quiet_ is destroyed after this.
  ~AudioSpeaker() override {
    if (!sdl_) return;
    if (device_ != 0) sdl_->CloseAudioDevice(device_);  // returns after the last callback
    if (initialised_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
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
      std::memset(stream, 0, static_cast<size_t>(len));
  }

  QuietAlsa quiet_;  // first, so it outlives SDL's use of ALSA
  const sdl::Library* sdl_ = nullptr;
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::optional<ToneQueue> tones_;
};

}  // namespace

std::unique_ptr<Speaker> MakeAudioSpeaker(std::string* note) {
  auto speaker = std::make_unique<AudioSpeaker>();
  std::string why;
  if (speaker->Start(&why)) return speaker;
  if (note) *note = "no sound device, the alerts stay silent (" + why + ")";
  return std::make_unique<SilentSpeaker>();
}

}  // namespace kv
