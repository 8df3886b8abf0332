// The speaker: tones queued and played in the background.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kv {

constexpr double kTicksPerSecond = 18.2;
// A "tone" of this frequency is a rest.
constexpr double kRestFrequency = 20000;

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queue a tone of frequency Hz for duration clock ticks (1/18.2 s).
  virtual void Sound(double frequency, double ticks) = 0;
  // Drops what is queued and not yet played.
  virtual void Silence() = 0;
};

// SDL2 audio square-wave player; without an audio device it stays silent
// and says why in *note (one line for the operator), the sound library's
// own complaints kept off the terminal.
std::unique_ptr<Speaker> MakeAudioSpeaker(std::string* note = nullptr);

// Records what was asked for, for tests and headless runs.
class RecordingSpeaker : public Speaker {
 public:
  struct Tone {
    double frequency;
    double ticks;
    bool operator==(const Tone&) const = default;
  };
  void Sound(double frequency, double ticks) override { tones.push_back({frequency, ticks}); }
  void Silence() override {}
  std::vector<Tone> tones;
};

}  // namespace kv
