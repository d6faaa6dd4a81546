#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "test_discs.h"
#include "tone_measure.h"

namespace korbix {
namespace {

using test::decodeFrame;
using test::FakeDisc;
using test::monoSamples;
using test::sineAt;
using test::TocBuilder;

constexpr int64_t kMinute = 60 * int64_t{kSampleRate};

SampleFrames at(int64_t frame) {
  return SampleFrames(frame);
}

FakeDisc toneDisc(double hz) {
  return FakeDisc(TocBuilder::seconds({60}), monoSamples([hz](int64_t f) { return sineAt(f, hz, 0.5); }));
}

// Renders `frames` in calls of `callFrames` (the last one shorter).
std::vector<float> renderInCalls(AudioEngine& engine, int frames, int callFrames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int done = 0; done < frames;) {
    const int n = std::min(callFrames, frames - done);
    engine.render(out.data() + 2 * static_cast<ptrdiff_t>(done), n);
    done += n;
  }
  return out;
}

TEST(Tempo, WithoutKeyLockTheToneMovesWithTheSpeed) {
  struct Case {
    double ratio;
    double hz;
  };
  for (const Case c : {Case{1.08, 475.2}, Case{0.92, 404.8}, Case{1.5, 660.0}, Case{0.5, 220.0}}) {
    FakeDisc disc = toneDisc(440.0);
    AudioEngine engine(DiscReader::Mode::synchronous);
    engine.setSource(0, &disc);
    engine.setTempo(0, c.ratio);
    engine.play(0, at(0), at(kMinute), at(kMinute));
    const std::vector<float> out = renderInCalls(engine, 3 * kSampleRate, 512);
    const double hz = test::toneFrequency(out, 0, kSampleRate / 2, 3 * kSampleRate, kSampleRate);
    EXPECT_NEAR(test::centsBetween(hz, c.hz), 0.0, 0.05) << c.ratio << ": " << hz << " Hz";
    EXPECT_DOUBLE_EQ(engine.tempo(0), c.ratio);
    // The position is the disc's: three seconds heard at the ratio.
    EXPECT_NEAR(static_cast<double>(engine.status(0).frame.count()), 3.0 * kSampleRate * c.ratio, 1.0);
  }
}

// What a resample adds to a tone that is not the tone itself: far below what anyone hears.
TEST(Tempo, AResampledToneIsClean) {
  FakeDisc disc = toneDisc(1000.0);
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &disc);
  engine.setTempo(0, 1.08);
  engine.play(0, at(0), at(kMinute), at(kMinute));
  const std::vector<float> out = renderInCalls(engine, 2 * kSampleRate, 441);
  // Fits a sine of the expected frequency by least squares, then weighs what is left.
  const double w = 2 * M_PI * 1080.0 / kSampleRate;
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  const int from = kSampleRate / 2;
  const int to = 2 * kSampleRate;
  for (int i = from; i < to; ++i) {
    const double s = std::sin(w * i), c = std::cos(w * i), y = out[2 * i];
    ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det;
  const double b = (yc * ss - ys * sc) / det;
  double signal = 0, noise = 0;
  for (int i = from; i < to; ++i) {
    const double fit = a * std::sin(w * i) + b * std::cos(w * i);
    signal += fit * fit;
    noise += (out[2 * i] - fit) * (out[2 * i] - fit);
  }
  const double snr = 10 * std::log10(signal / noise);
  EXPECT_GT(snr, 80.0) << snr << " dB";
  RecordProperty("snr_db", std::to_string(snr));
}

TEST(Tempo, BackAtTheDiscsOwnSpeedTheVoicePlaysFrameForFrame) {
  FakeDisc disc(TocBuilder::seconds({60}));
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &disc);
  engine.setTempo(0, 1.03);
  engine.play(0, at(0), at(kMinute), at(kMinute));
  renderInCalls(engine, kSampleRate, 512);
  engine.setTempo(0, 1.0);
  renderInCalls(engine, kSampleRate / 10, 512);  // the fader's glide back, then a step onto a frame
  ASSERT_EQ(engine.tempo(0), 1.0);
  const std::vector<float> out = renderInCalls(engine, 4096, 300);
  const int64_t first = decodeFrame(out[0], out[1]);
  for (int i = 1; i < 4096; ++i) ASSERT_EQ(decodeFrame(out[2 * i], out[2 * i + 1]), first + i) << i;
}

// A plan's glide lies on the disc: the same samples whatever the render calls, and the ratio where
// the plan says.
TEST(Tempo, APlansGlideIsTheSameWhateverTheCallSize) {
  const TempoPlan plan{1.0, 20000, 30000, 1.12};
  std::vector<std::vector<float>> renders;
  for (const int call : {512, 256, 97, 1000}) {
    FakeDisc disc = toneDisc(440.0);
    AudioEngine engine(DiscReader::Mode::synchronous);
    engine.setSource(0, &disc);
    engine.play(0, at(10000), at(kMinute), at(kMinute), plan);
    renders.push_back(renderInCalls(engine, 60000, call));
    EXPECT_DOUBLE_EQ(engine.tempo(0), 1.12);
  }
  for (size_t i = 1; i < renders.size(); ++i) EXPECT_EQ(renders[i], renders[0]) << i;
  // Frame for frame until the glide: the first 10000 frames are the disc's.
  FakeDisc disc = toneDisc(440.0);
  for (int i = 0; i < 10000; ++i)
    ASSERT_EQ(renders[0][2 * i], static_cast<float>(sineAt(10000 + i, 440.0, 0.5)) / 32768.0f) << i;
}

// An arm watches the disc position of the voice it is armed on, whatever that voice's tempo.
TEST(Tempo, AnArmFiresWhereTheWatchedVoiceReachesItsDiscFrame) {
  FakeDisc a(TocBuilder::seconds({60}), monoSamples([](int64_t) { return int16_t{0}; }));
  FakeDisc b(TocBuilder::seconds({60}));
  for (const double ratio : {1.25, 0.8}) {
    AudioEngine engine(DiscReader::Mode::synchronous);
    engine.setSource(0, &a);
    engine.setSource(1, &b);
    engine.setTempo(0, ratio);
    engine.play(0, at(0), at(kMinute), at(kMinute));
    ASSERT_TRUE(engine.seek(1, at(5000), at(kMinute)));
    ASSERT_TRUE(engine.armStart(1, at(5000), at(kMinute), 0, at(40000)));
    const std::vector<float> out = renderInCalls(engine, 60000, 333);
    int firstHeard = -1;
    for (int i = 0; i < 60000 && firstHeard < 0; ++i)
      if (decodeFrame(out[2 * i], out[2 * i + 1]) >= 0) firstHeard = i;
    // Voice 0 has played everything before 40000 after ceil(40000 / ratio) frames.
    EXPECT_NEAR(firstHeard, std::ceil(40000 / ratio), 1) << ratio;
    EXPECT_EQ(decodeFrame(out[2 * firstHeard], out[2 * firstHeard + 1]), 5000);
    EXPECT_EQ(engine.armedStartLateness(1), at(0));
  }
}

TEST(Tempo, KeyLockKeepsTheToneAtAnyTempoWithEitherStretcher) {
  for (const auto engineKind : {VoiceStretch::Engine::finer, VoiceStretch::Engine::faster}) {
    for (const double ratio : {1.08, 0.92, 1.5}) {
      FakeDisc disc = toneDisc(440.0);
      AudioEngine engine(DiscReader::Mode::synchronous);
      engine.setStretchEngine(engineKind);
      engine.setSource(0, &disc);
      engine.setKeyLock(0, true);
      engine.setTempo(0, ratio);
      engine.play(0, at(0), at(kMinute), at(kMinute));
      const std::vector<float> out = renderInCalls(engine, 3 * kSampleRate, 512);
      const double hz = test::toneFrequency(out, 0, kSampleRate / 2, 3 * kSampleRate, kSampleRate);
      EXPECT_NEAR(test::centsBetween(hz, 440.0), 0.0, 1.0)
          << (engineKind == VoiceStretch::Engine::finer ? "R3 " : "R2 ") << ratio << ": " << hz << " Hz";
      EXPECT_NEAR(static_cast<double>(engine.status(0).frame.count()), 3.0 * kSampleRate * ratio, 1.0);
    }
  }
}

// The stretcher is fed in blocks of the disc, never as the render calls come: so a live render
// and an offline one give the same samples.
TEST(Tempo, AKeyLockedVoiceSoundsTheSameWhateverTheCallSize) {
  const TempoPlan plan{1.04, 30000, 40000, 0.95};
  std::vector<std::vector<float>> renders;
  for (const int call : {512, 256, 97, 1000, 512}) {
    FakeDisc disc = toneDisc(440.0);
    AudioEngine engine(DiscReader::Mode::synchronous);
    engine.setSource(0, &disc);
    engine.setKeyLock(0, true);
    engine.play(0, at(10000), at(kMinute), at(kMinute), plan);
    renders.push_back(renderInCalls(engine, 100000, call));
    EXPECT_DOUBLE_EQ(engine.tempo(0), 0.95);
  }
  for (size_t i = 1; i < renders.size(); ++i) EXPECT_EQ(renders[i], renders[0]) << i;
}

// A fader moved off the disc's own speed and back, with key lock and without: the tone never steps
// by more than its own fastest slope (a step over a fraction of a frame, or a stretch cut in or out
// on the spot, would be heard as a click).
TEST(Tempo, LeavingTheDiscsOwnSpeedAndComingBackIsNotHeardAsAClick) {
  for (const bool keyLock : {false, true}) {
    FakeDisc disc = toneDisc(1000.0);
    AudioEngine engine(DiscReader::Mode::synchronous);
    engine.setSource(0, &disc);
    engine.setKeyLock(0, keyLock);
    engine.play(0, at(0), at(kMinute), at(kMinute));
    std::vector<float> out = renderInCalls(engine, kSampleRate / 2, 512);
    engine.setTempo(0, 1.02);
    const std::vector<float> faster = renderInCalls(engine, kSampleRate, 512);
    engine.setTempo(0, 1.0);
    const std::vector<float> back = renderInCalls(engine, 3 * kSampleRate / 2, 512);
    out.insert(out.end(), faster.begin(), faster.end());
    out.insert(out.end(), back.begin(), back.end());
    double steepest = 0;
    for (size_t i = 1; i < out.size() / 2; ++i) steepest = std::max<double>(steepest, std::abs(out[2 * i] - out[2 * i - 2]));
    const double clean = 0.5 * 2 * M_PI * 1020.0 / kSampleRate;  // the tone's slope at its fastest
    EXPECT_LT(steepest, 1.05 * clean) << (keyLock ? "key lock" : "resampled");
    EXPECT_EQ(engine.tempo(0), 1.0);
  }
}

// The live engine (its disc read on a thread of its own) renders what the offline one renders,
// provided its reader keeps ahead, as a sound card's callback finds it.
TEST(Tempo, AKeyLockedGlideLiveEqualsTheOfflineRender) {
  const TempoPlan plan{1.06, 30000, 20000, 0.97};
  std::vector<std::vector<float>> renders;
  for (const auto mode : {DiscReader::Mode::synchronous, DiscReader::Mode::threaded}) {
    FakeDisc disc = toneDisc(440.0);
    AudioEngine engine(mode);
    engine.setSource(0, &disc);
    engine.setKeyLock(0, true);
    ASSERT_TRUE(engine.seek(0, at(10000), at(kMinute)));  // buffers two seconds ahead
    engine.play(0, at(10000), at(kMinute), at(kMinute), plan);
    renders.push_back(renderInCalls(engine, kSampleRate, mode == DiscReader::Mode::threaded ? 256 : 512));
    EXPECT_EQ(engine.underruns(), 0u);
  }
  EXPECT_EQ(renders[1], renders[0]);
}

}  // namespace
}  // namespace korbix
