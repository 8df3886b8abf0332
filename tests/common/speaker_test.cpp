#include "common/platform/speaker.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  std::string note;
  auto speaker = MakeAudioSpeaker(&note);
  ASSERT_NE(speaker, nullptr);
  EXPECT_NE(note.find("no sound device"), std::string::npos) << note;
  speaker->Sound(800, 3);
  speaker->Silence();
  unsetenv("SDL_AUDIODRIVER");
}

// What the process writes to standard error while fn runs.
template <typename Fn>
std::string StandardErrorOf(Fn fn) {
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(capture), 2);
  fn();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

TEST(AudioSpeaker, AMissingSoundDeviceGivesOneNoteAndNoLibraryNoise) {
  // ALSA asked for a device it does not know fails the way a machine
  // without a sound card does, and complains on standard error.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "kivo_no_such_device", 1);
  std::string note;
  std::string noise = StandardErrorOf([&] {
    auto speaker = MakeAudioSpeaker(&note);
    ASSERT_NE(speaker, nullptr);
    speaker->Sound(800, 3);
  });
  unsetenv("AUDIODEV");
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(noise, "");
  EXPECT_NE(note.find("no sound device"), std::string::npos) << note;
  EXPECT_EQ(note.find('\n'), std::string::npos) << note;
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

namespace kv {
namespace {

TEST(RecordingSpeakerTail, KeepsTheLatestTonesAndCountsThemAll) {
  RecordingSpeaker s(100);
  for (int i = 1; i <= 10000; ++i) {
    s.Sound(i, 1);
    ASSERT_LT(s.tones.size(), 200u);
  }
  EXPECT_EQ(s.total, 10000u);
  ASSERT_GE(s.tones.size(), 100u);
  EXPECT_EQ(s.tones.back().frequency, 10000);
  // The kept tones are the newest, in order.
  for (size_t i = 0; i < s.tones.size(); ++i) {
    EXPECT_EQ(s.tones[i].frequency, static_cast<double>(10000 - s.tones.size() + 1 + i));
  }
}

}  // namespace
}  // namespace kv
