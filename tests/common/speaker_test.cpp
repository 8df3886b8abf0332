#include "common/platform/speaker.h"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>
#include <vector>

#include "common/platform/speaker_tones.h"

namespace kv {
namespace {

// Number of sign changes in the samples.
int Flips(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if ((s[i] > 0) != (s[i - 1] > 0)) ++n;
  return n;
}

TEST(ToneQueue, RendersSquareWavesOfTheRightLength) {
  ToneQueue q(18200);  // 1000 samples per tick
  q.Push(910, 2);      // 2000 samples, 10-sample half waves
  q.Push(kRestFrequency, 1);
  q.Push(455, 1);
  std::vector<int16_t> s(5000, 123);
  q.Fill(s.data(), static_cast<int>(s.size()));
  std::vector<int16_t> tone(s.begin(), s.begin() + 2000);
  EXPECT_EQ(Flips(tone), 199);
  for (int16_t v : tone) EXPECT_EQ(std::abs(v), ToneQueue::kAmplitude);
  for (int i = 2000; i < 3000; ++i) ASSERT_EQ(s[i], 0) << i;
  std::vector<int16_t> low(s.begin() + 3000, s.begin() + 4000);
  EXPECT_EQ(Flips(low), 49);
  for (int i = 4000; i < 5000; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_EQ(q.Queued(), 0u);
}

TEST(ToneQueue, SilenceDropsWhatIsQueuedAndBadTonesAreIgnored) {
  ToneQueue q(8000);
  q.Push(440, 0);
  q.Push(440, -3);
  q.Push(440, std::nan(""));
  EXPECT_EQ(q.Queued(), 0u);
  q.Push(440, 10);
  q.Push(-5, 10);    // no pitch: a rest
  q.Push(6000, 10);  // above what 8000 samples/s carry: a rest
  EXPECT_EQ(q.Queued(), 3u);
  q.Clear();
  EXPECT_EQ(q.Queued(), 0u);
  std::vector<int16_t> s(100, 1);
  q.Fill(s.data(), 100);
  for (int16_t v : s) EXPECT_EQ(v, 0);
}

TEST(AudioSpeaker, WithoutAnAudioDeviceItIsSilentAndNeverFails) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto speaker = MakeAudioSpeaker();
  ASSERT_NE(speaker, nullptr);
  speaker->Sound(800, 3);
  speaker->Silence();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(AudioSpeaker, PlaysThroughTheDummyDriverAndShutsDownCleanly) {
  // The dummy driver runs the real callback thread without a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    auto speaker = MakeAudioSpeaker();
    ASSERT_NE(speaker, nullptr);
    for (int i = 0; i < 50; ++i) speaker->Sound(400 + 10 * i, 0.5);
    speaker->Sound(kRestFrequency, 1);
    speaker->Silence();
    speaker->Sound(1000, 2);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kv
