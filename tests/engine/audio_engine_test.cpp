#include "engine/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/audio_format.h"
#include "engine/volume_taper.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::constantSamples;
using test::FakeDisc;
using test::TocBuilder;

constexpr int64_t kMinute = 60 * int64_t{kSampleRate};

SampleFrames at(int64_t frame) {
  return SampleFrames(frame);
}

// The engine's positions are sample frames, and only sample frames: a count of CD frames, or a bare
// number of unknown unit, is refused by the compiler in each of play()'s positions, so a CD frame
// reaches the engine only through the conversions of cdtime/positions.h.
template <typename Position>
concept PlayTakesAsFrom = requires(AudioEngine& engine, Position p) {
  engine.play(0, p, SampleFrames(), SampleFrames());
};
template <typename Position>
concept PlayTakesAsTo = requires(AudioEngine& engine, Position p) {
  engine.play(0, SampleFrames(), p, SampleFrames());
};
template <typename Position>
concept PlayTakesAsEnd = requires(AudioEngine& engine, Position p) {
  engine.play(0, SampleFrames(), SampleFrames(), p);
};
static_assert(PlayTakesAsFrom<SampleFrames> && PlayTakesAsTo<SampleFrames> && PlayTakesAsEnd<SampleFrames>);
static_assert(!PlayTakesAsFrom<CdFrames> && !PlayTakesAsTo<CdFrames> && !PlayTakesAsEnd<CdFrames>);
static_assert(!PlayTakesAsFrom<int64_t> && !PlayTakesAsTo<int64_t> && !PlayTakesAsEnd<int64_t>);
static_assert(PlayTakesAsFrom<decltype(samplesOf(CdFrames(75)))>, "a CD frame plays once converted");

std::vector<float> render(AudioEngine& engine, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  engine.render(out.data(), frames);
  return out;
}

TEST(VolumeTaper, IsTheCubeOfTheLeftWord) {
  struct Case {
    uint32_t word;
    float gain;
  };
  const float half = 32768.0f / 65535.0f;
  const Case cases[] = {
      {0x00000000u, 0.0f},
      {0xFFFFFFFFu, 1.0f},
      {0x0000FFFFu, 1.0f},  // the left word is the channel's level
      {0xFFFF0000u, 0.0f},
      {0x80008000u, half * half * half},  // level 128: an eighth, about -18 dB
      {0x40004000u, std::pow(16384.0f / 65535.0f, 3.0f)},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(gainFromVolumeWord(c.word), c.gain) << std::hex << c.word;
}

TEST(AudioEngine, MixesEachVoiceTimesItsGainThenTimesMaster) {
  FakeDisc a(TocBuilder::seconds({60}), constantSamples(16384, -16384));  // +-0.5
  FakeDisc b(TocBuilder::seconds({60}), constantSamples(8192, 4096));     // 0.25, 0.125
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &a);
  engine.setSource(1, &b);
  engine.setVolumeWord(0, 0x80008000u);
  engine.setVolumeWord(1, 0xC000C000u);
  engine.setVolumeWord(AudioEngine::kMasterChannel, 0xE000E000u);
  engine.play(0, at(0), at(kMinute), at(kMinute));
  engine.play(1, at(0), at(kMinute), at(kMinute));

  const float g1 = gainFromVolumeWord(0x8000), g2 = gainFromVolumeWord(0xC000),
              gm = gainFromVolumeWord(0xE000);
  const auto out = render(engine, 2000);
  for (size_t i = 0; i < out.size(); i += 2) {
    ASSERT_NEAR(out[i], (0.5f * g1 + 0.25f * g2) * gm, 1e-6f) << "frame " << i / 2;
    ASSERT_NEAR(out[i + 1], (-0.5f * g1 + 0.125f * g2) * gm, 1e-6f) << "frame " << i / 2;
  }
}

TEST(AudioEngine, SilentChannelsAndSilentMaster) {
  FakeDisc a(TocBuilder::seconds({60}), constantSamples(16384, 16384));
  FakeDisc b(TocBuilder::seconds({60}), constantSamples(8192, 8192));
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &a);
  engine.setSource(1, &b);
  engine.setVolumeWord(0, 0);
  engine.play(0, at(0), at(kMinute), at(kMinute));
  engine.play(1, at(0), at(kMinute), at(kMinute));
  auto out = render(engine, 100);
  EXPECT_FLOAT_EQ(out[0], 0.25f);  // CD2 alone

  engine.setVolumeWord(AudioEngine::kMasterChannel, 0);
  render(engine, 100);  // the master glides down
  out = render(engine, 100);
  for (float sample : out) ASSERT_EQ(sample, 0.0f);
}

TEST(AudioEngine, AGainChangeOfASoundingVoiceGlidesInsteadOfJumping) {
  FakeDisc a(TocBuilder::seconds({60}), constantSamples(16384, 16384));
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &a);
  engine.play(0, at(0), at(kMinute), at(kMinute));
  EXPECT_FLOAT_EQ(render(engine, 100)[0], 0.5f);

  engine.setVolumeWord(0, 0);
  const auto out = render(engine, 200);
  const float largestStep = 0.5f / GainRamp::kRampFrames + 1e-6f;
  float previous = 0.5f;
  for (int i = 0; i < 200; ++i) {
    ASSERT_LE(previous - out[2 * i], largestStep) << "frame " << i;
    ASSERT_LE(out[2 * i], previous) << "frame " << i;
    previous = out[2 * i];
  }
  EXPECT_GT(out[0], 0.0f);
  EXPECT_EQ(out[2 * GainRamp::kRampFrames - 2], 0.0f);
}

TEST(AudioEngine, AVoiceThatRunsDryCountsAnUnderrunAndHoldsItsPosition) {
  FakeDisc disc(TocBuilder::seconds({30}));
  std::mutex mutex;
  std::condition_variable gate;
  bool open = true;
  disc.setBeforeRead([&] {
    std::unique_lock lock(mutex);
    gate.wait(lock, [&] { return open; });
  });
  const int64_t end = 30 * int64_t{kSampleRate};
  {
    AudioEngine engine(DiscReader::Mode::threaded);
    engine.setSource(0, &disc);
    ASSERT_TRUE(engine.seek(0, at(0), at(end)));
    {
      std::lock_guard lock(mutex);
      open = false;  // the reader is stuck from now on, as on a drive that cannot read
    }
    engine.play(0, at(0), at(end), at(end));
    const auto out = render(engine, 5 * kSampleRate);  // more than the reader buffered

    int64_t heard = 0;
    while (heard < 5 * kSampleRate && test::decodeFrame(out[2 * heard], out[2 * heard + 1]) == heard) ++heard;
    EXPECT_GE(heard, DiscReader::kSeekFilledFrames);
    for (int64_t i = heard; i < 5 * kSampleRate; ++i) {
      ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i;
    }
    EXPECT_GT(engine.underruns(), 0u);
    EXPECT_EQ(engine.status(0).frame.count(), heard) << "the position is what was heard, nothing skipped";
    EXPECT_TRUE(engine.status(0).playing);

    std::lock_guard lock(mutex);
    open = true;
    gate.notify_all();
  }
}

TEST(AudioEngine, ACommandNotYetTakenUpByTheRenderThreadIsReportedAsDone) {
  FakeDisc disc(TocBuilder::seconds({10}));
  const int64_t end = 10 * int64_t{kSampleRate};
  AudioEngine engine(DiscReader::Mode::threaded);
  engine.setSource(0, &disc);
  ASSERT_TRUE(engine.seek(0, at(kSampleRate), at(end)));
  EXPECT_EQ(engine.status(0).frame.count(), kSampleRate);

  engine.setRendering(true);  // as an output does: from now on only render() takes up commands
  engine.play(0, at(3 * kSampleRate), at(end), at(end));
  EXPECT_TRUE(engine.status(0).playing);
  EXPECT_EQ(engine.status(0).frame.count(), 3 * kSampleRate);
  engine.stop(0);
  EXPECT_FALSE(engine.status(0).playing);

  render(engine, 64);  // this thread is the render thread now
  EXPECT_FALSE(engine.status(0).playing);
  EXPECT_EQ(engine.status(0).frame.count(), 3 * kSampleRate);
  engine.setRendering(false);
}

TEST(AudioEngine, SynchronousReadingNeverRunsDry) {
  FakeDisc disc(TocBuilder::seconds({20}));
  const int64_t end = 20 * int64_t{kSampleRate};
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &disc);
  engine.play(0, at(0), at(end), at(end));  // no seek first: the render reads on demand
  const auto out = render(engine, 19 * kSampleRate);
  for (int64_t i = 0; i < 19 * kSampleRate; ++i) {
    ASSERT_EQ(test::decodeFrame(out[2 * i], out[2 * i + 1]), i);
  }
  EXPECT_EQ(engine.underruns(), 0u);
}

// A sound card that has stopped calling back: the command queue fills, and the commands after that
// must neither wait for the card nor be lost, so that the voice does what the window shows once the
// card calls back again. The queue is filled with commands for the other voice, as a busy window
// would, but for the first `queued` commands of each case; then voice 0, stopped at kFrom with its
// audio buffered, gets the commands of the case.
TEST(AudioEngine, CommandsBeyondAFullQueueTakeEffectWhenTheStalledRenderResumes) {
  constexpr int64_t kFrom = 2 * int64_t{kSampleRate};
  constexpr int kHeard = 4410;
  constexpr int64_t kElsewhere = kFrom + 10 * int64_t{kSampleRate};
  enum class Step { play, playElsewhere, stop, resumeTo };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    size_t queued;  // of the steps, the first ones still fit in the queue
    bool playing;   // at the end
    int64_t heard;  // frames heard from kFrom on, then silence
    int64_t at;     // where the voice stands then
  };
  constexpr int64_t kShortEnd = kFrom + 1000;
  const Case cases[] = {
      {"play", {Step::play}, 0, true, kHeard, kFrom + kHeard},
      {"play, stop", {Step::play, Step::stop}, 0, false, 0, kFrom},
      {"play, stop, play", {Step::play, Step::stop, Step::play}, 0, true, kHeard, kFrom + kHeard},
      {"play, play on to a nearer end", {Step::play, Step::resumeTo}, 0, false, kShortEnd - kFrom, kShortEnd},
      {"stop, play", {Step::stop, Step::play}, 0, true, kHeard, kFrom + kHeard},
      {"play queued, stop beyond", {Step::play, Step::stop}, 1, false, 0, kFrom},
      {"stop queued, play beyond", {Step::stop, Step::play}, 1, true, kHeard, kFrom + kHeard},
      // A play elsewhere waits for the reader, but its position holds at once.
      {"play elsewhere, stop", {Step::playElsewhere, Step::stop}, 0, false, 0, kElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDisc disc(TocBuilder::seconds({30}));
    const int64_t end = 30 * int64_t{kSampleRate};
    AudioEngine engine(DiscReader::Mode::threaded);
    engine.setSource(0, &disc);
    ASSERT_TRUE(engine.seek(0, at(kFrom), at(end)));

    engine.setRendering(true);  // an output runs, but its callback never comes
    for (size_t i = c.queued; i < AudioEngine::kCommandQueueSize; ++i) engine.stop(1);
    for (const Step step : c.steps) {
      if (step == Step::play) engine.play(0, at(kFrom), at(end), at(end));
      if (step == Step::playElsewhere) engine.play(0, at(kElsewhere), at(end), at(end));
      if (step == Step::stop) engine.stop(0);
      if (step == Step::resumeTo) engine.resume(0, at(kShortEnd));
    }
    EXPECT_EQ(engine.status(0).playing, c.steps.back() != Step::stop) << "reported as done at once";

    const auto out = render(engine, kHeard);  // the callback comes back
    int64_t heard = 0;
    while (heard < kHeard && test::decodeFrame(out[2 * heard], out[2 * heard + 1]) == kFrom + heard) ++heard;
    EXPECT_EQ(heard, c.heard);
    for (int64_t i = heard; i < kHeard; ++i) ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i;
    EXPECT_EQ(engine.status(0).playing, c.playing);
    EXPECT_EQ(engine.status(0).frame.count(), c.at);

    // And the voice goes on obeying at once.
    engine.stop(0);
    for (const float sample : render(engine, 64)) ASSERT_EQ(sample, 0.0f);
    EXPECT_FALSE(engine.status(0).playing);
    EXPECT_EQ(engine.status(0).frame.count(), c.at);
    engine.setRendering(false);
  }
}

// Coalescing must not change what is heard: a sounding voice that is stopped and played again
// begins afresh, so a gain set in between holds from its first frame instead of gliding there.
TEST(AudioEngine, CommandsCoalescedBeyondAFullQueueSoundAsTheyWouldHaveOneByOne) {
  FakeDisc disc(TocBuilder::seconds({60}), constantSamples(16384, 16384));
  const auto run = [&](bool stalled) {
    AudioEngine engine(DiscReader::Mode::threaded);
    engine.setSource(0, &disc);
    EXPECT_TRUE(engine.seek(0, at(0), at(kMinute)));
    engine.setRendering(true);
    engine.play(0, at(0), at(kMinute), at(kMinute));
    render(engine, 100);
    if (stalled) {
      for (size_t i = 0; i < AudioEngine::kCommandQueueSize; ++i) engine.stop(1);
    }
    engine.stop(0);
    engine.setVolumeWord(0, 0x80008000u);
    engine.play(0, at(100), at(kMinute), at(kMinute));
    const auto out = render(engine, 200);
    engine.setRendering(false);
    return out;
  };
  const auto oneByOne = run(false);
  ASSERT_FLOAT_EQ(oneByOne[0], 0.5f * gainFromVolumeWord(0x8000u));
  EXPECT_EQ(run(true), oneByOne);
}

}  // namespace
}  // namespace korbix
