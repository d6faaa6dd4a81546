// The cue bus: each deck sent before its channel volume, blended with the master and set to its
// level, rendered in the same pass as the master, which stays the same sample for sample.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/gain_glide.h"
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
// Not a multiple of the engine's block, as a sound card's callbacks seldom are.
constexpr int kCallbackFrames = 441;

/// Two decks playing at their own channel volumes under a master volume, CD2 following an envelope.
struct Decks {
  FakeDisc a{TocBuilder::seconds({120})};
  FakeDisc b{TocBuilder::seconds({120}), constantSamples(8192, -4096)};
  AudioEngine engine{DiscReader::Mode::synchronous};

  Decks() {
    engine.setSource(0, &a);
    engine.setSource(1, &b);
    engine.setVolumeWord(0, 0xA000A000u);
    engine.setVolumeWord(1, 0xC000C000u);
    engine.setVolumeWord(AudioEngine::kMasterChannel, 0xE000E000u);
    Envelope fade;
    fade.points[0] = {0, 25};
    fade.points[1] = {300, 5};
    fade.count = 2;
    engine.followEnvelope(1, fade, at(0));
    engine.play(0, at(0), at(kMinute), at(kMinute));
    engine.play(1, at(0), at(kMinute), at(kMinute));
  }
};

struct CuePattern {
  const char* name;
  // What the cue controls are set to before callback `n`.
  void (*before)(AudioEngine& engine, int n);
};

void PrintTo(const CuePattern& p, std::ostream* os) {
  *os << p.name;
}

const CuePattern kPatterns[] = {
    {"NothingSent", [](AudioEngine&, int) {}},
    {"Cd1Sent",
     [](AudioEngine& e, int n) {
       if (n == 0) e.setCueSend(0, true);
     }},
    {"BothSentBlendedWithTheMaster",
     [](AudioEngine& e, int n) {
       if (n != 0) return;
       e.setCueSend(0, true);
       e.setCueSend(1, true);
       e.setCueMix(0.5f, 0.7f);
     }},
    {"TogglingEveryCallback",
     [](AudioEngine& e, int n) {
       e.setCueSend(n % 2, n % 3 != 0);
       e.setCueMix(static_cast<float>(n % 5) / 4.0f, static_cast<float>(n % 7) / 6.0f);
     }},
};

class MasterWithCueTest : public ::testing::TestWithParam<CuePattern> {};

TEST_P(MasterWithCueTest, IsTheSameSampleForSampleAsWithoutTheCueBus) {
  Decks plain;
  Decks cued;
  std::vector<float> expected(2 * kCallbackFrames);
  std::vector<float> master(2 * kCallbackFrames);
  std::vector<float> cue(2 * kCallbackFrames);
  bool cueSounded = false;
  for (int n = 0; n < 400; ++n) {
    GetParam().before(cued.engine, n);
    plain.engine.render(expected.data(), kCallbackFrames);
    cued.engine.render(master.data(), cue.data(), kCallbackFrames);
    ASSERT_EQ(std::memcmp(expected.data(), master.data(), expected.size() * sizeof(float)), 0)
        << "callback " << n;
    for (float s : cue) cueSounded = cueSounded || s != 0.0f;
  }
  // The pattern did reach the cue bus (or, sending nothing, left it silent).
  EXPECT_EQ(cueSounded, std::string(GetParam().name) != "NothingSent");
}

INSTANTIATE_TEST_SUITE_P(Patterns, MasterWithCueTest, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

struct CueMixCase {
  const char* name;
  uint32_t cd1Word;  // CD1's channel volume
  bool sendCd1;
  bool sendCd2;
  float blend;  // as asked for
  float level;
  float heardBlend;  // as the engine takes it
  float heardLevel;
};

void PrintTo(const CueMixCase& c, std::ostream* os) {
  *os << c.name;
}

const CueMixCase kMixCases[] = {
    {"Cd1ClosedOnItsChannelIsHeardInFull", 0, true, false, 0.0f, 1.0f, 0.0f, 1.0f},
    {"AtHalfTheLevel", 0, true, false, 0.0f, 0.5f, 0.0f, 0.5f},
    {"Cd1AtItsChannelVolumeIsStillHeardInFull", 0x4000'4000u, true, false, 0.0f, 1.0f, 0.0f, 1.0f},
    {"BothDecks", 0x8000'8000u, true, true, 0.0f, 1.0f, 0.0f, 1.0f},
    {"TheMasterAlone", 0x8000'8000u, true, true, 1.0f, 1.0f, 1.0f, 1.0f},
    {"HalfCd2HalfMaster", 0x8000'8000u, false, true, 0.5f, 0.8f, 0.5f, 0.8f},
    {"NothingSent", 0x8000'8000u, false, false, 0.0f, 1.0f, 0.0f, 1.0f},
    {"OutOfRangeIsClamped", 0x8000'8000u, true, false, 3.0f, -1.0f, 1.0f, 0.0f},
};

class CueMixTest : public ::testing::TestWithParam<CueMixCase> {};

TEST_P(CueMixTest, SendsEachDeckBeforeItsChannelVolumeBlendedWithTheMasterAtTheLevel) {
  const CueMixCase& c = GetParam();
  FakeDisc a(TocBuilder::seconds({60}), constantSamples(16384, -16384));  // +-0.5
  FakeDisc b(TocBuilder::seconds({60}), constantSamples(8192, 4096));     // 0.25, 0.125
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &a);
  engine.setSource(1, &b);
  engine.setVolumeWord(0, c.cd1Word);
  engine.setVolumeWord(1, 0xC000C000u);
  engine.setVolumeWord(AudioEngine::kMasterChannel, 0xE000E000u);
  engine.setCueSend(0, c.sendCd1);
  engine.setCueSend(1, c.sendCd2);
  engine.setCueMix(c.blend, c.level);
  engine.play(0, at(0), at(kMinute), at(kMinute));
  engine.play(1, at(0), at(kMinute), at(kMinute));
  std::vector<float> master(2 * 4096);
  std::vector<float> cue(2 * 4096);
  engine.render(master.data(), cue.data(), 4096);
  const float sends[2] = {(c.sendCd1 ? 0.5f : 0.0f) + (c.sendCd2 ? 0.25f : 0.0f),
                          (c.sendCd1 ? -0.5f : 0.0f) + (c.sendCd2 ? 0.125f : 0.0f)};
  // Once the glides of the first block have arrived.
  for (size_t i = 2 * GainGlide::kGlideFrames; i < cue.size(); ++i) {
    const float expected = c.heardLevel * ((1.0f - c.heardBlend) * sends[i % 2] + c.heardBlend * master[i]);
    ASSERT_NEAR(cue[i], expected, 1e-6f) << "sample " << i;
  }
  EXPECT_EQ(engine.cueSend(0), c.sendCd1);
  EXPECT_EQ(engine.cueSend(1), c.sendCd2);
}

INSTANTIATE_TEST_SUITE_P(Mixes, CueMixTest, ::testing::ValuesIn(kMixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CueBus, FollowsTheDeckSampleForSampleWhileItsChannelIsClosed) {
  // The cue bus and the master come from one render: a deck cued with its channel shut is heard at
  // the very disc frame the master would play, callback after callback.
  FakeDisc disc(TocBuilder::seconds({600}));
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &disc);
  engine.setVolumeWord(0, 0);
  engine.setCueSend(0, true);
  engine.play(0, at(0), at(10 * kMinute), at(10 * kMinute));
  std::vector<float> master(2 * kCallbackFrames);
  std::vector<float> cue(2 * kCallbackFrames);
  int64_t frame = 0;
  for (int n = 0; n < 3000; ++n) {
    engine.render(master.data(), cue.data(), kCallbackFrames);
    for (int i = 0; i < kCallbackFrames; ++i, ++frame) {
      ASSERT_EQ(master[2 * i], 0.0f);
      ASSERT_EQ(test::decodeFrame(cue[2 * i], cue[2 * i + 1]), frame) << "callback " << n;
    }
  }
  EXPECT_EQ(engine.status(0).frame.count(), frame);
}

/// An engine of its own playing one disc, as the headphones' pre-listen does.
struct PreviewDeck {
  FakeDisc disc{TocBuilder::seconds({120}), constantSamples(6000, -3000)};
  AudioEngine engine{DiscReader::Mode::synchronous};

  PreviewDeck() {
    engine.setSource(0, &disc);
    engine.setVolumeWord(0, 0x9000'9000u);
    engine.play(0, at(0), at(kMinute), at(kMinute));
  }
};

struct PreviewCase {
  const char* name;
  bool sendCd1;
  float blend;
  float level;
};

void PrintTo(const PreviewCase& c, std::ostream* os) {
  *os << c.name;
}

const PreviewCase kPreviewCases[] = {
    {"AloneInFull", false, 0.0f, 1.0f},          {"WithACuedDeck", true, 0.0f, 1.0f},
    {"AtALowerLevel", true, 0.0f, 0.4f},         {"HalfBlendedWithTheMaster", true, 0.5f, 0.9f},
    {"TheMasterAloneHidesIt", true, 1.0f, 1.0f},
};

class CuePreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(CuePreviewTest, IsAddedToTheCueSendsAndNeverToTheMaster) {
  const PreviewCase& c = GetParam();
  Decks plain;
  Decks withPreview;
  PreviewDeck preview;
  PreviewDeck alone;  // the same preview, rendered by itself
  withPreview.engine.setCuePreview(&preview.engine);
  for (Decks* decks : {&plain, &withPreview}) {
    decks->engine.setCueSend(0, c.sendCd1);
    decks->engine.setCueMix(c.blend, c.level);
  }
  std::vector<float> expected(2 * kCallbackFrames), expectedCue(2 * kCallbackFrames);
  std::vector<float> master(2 * kCallbackFrames), cue(2 * kCallbackFrames);
  std::vector<float> previewMix(2 * kCallbackFrames);
  for (int n = 0; n < 200; ++n) {
    plain.engine.render(expected.data(), expectedCue.data(), kCallbackFrames);
    withPreview.engine.render(master.data(), cue.data(), kCallbackFrames);
    alone.engine.render(previewMix.data(), kCallbackFrames);
    ASSERT_EQ(std::memcmp(expected.data(), master.data(), expected.size() * sizeof(float)), 0)
        << "callback " << n;
    // Compared once the glides of the blend and the level have arrived.
    if (n * kCallbackFrames < GainGlide::kGlideFrames) continue;
    for (size_t i = 0; i < cue.size(); ++i) {
      const float heard = c.level * (1.0f - c.blend) * previewMix[i];
      ASSERT_NEAR(cue[i] - expectedCue[i], heard, 1e-5) << "callback " << n << ", value " << i;
    }
  }
  EXPECT_EQ(preview.engine.renderedFrames().count(), alone.engine.renderedFrames().count());
}

INSTANTIATE_TEST_SUITE_P(Mixes, CuePreviewTest, ::testing::ValuesIn(kPreviewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CuePreview, KeepsTheEngineAwakeWhileItPlaysAndIsNotRenderedWithoutACueBus) {
  AudioEngine engine(DiscReader::Mode::synchronous);
  PreviewDeck preview;
  engine.setCuePreview(&preview.engine);
  std::vector<float> out(2 * kCallbackFrames), cue(2 * kCallbackFrames);
  engine.render(out.data(), cue.data(), kCallbackFrames);
  EXPECT_FALSE(engine.quiet()) << "nothing of its own plays, but the headphones do";
  engine.render(out.data(), kCallbackFrames);
  EXPECT_EQ(preview.engine.renderedFrames().count(), kCallbackFrames);
  preview.engine.stop(0);
  engine.render(out.data(), cue.data(), kCallbackFrames);
  EXPECT_TRUE(engine.quiet());
  for (float v : out) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace korbix

namespace korbix {
namespace {

// ---- a switch of the cue heard as a fade, not a tick

constexpr double kToneHz = 1000;
constexpr double kToneAmplitude = 0.5;  // -6 dBFS
constexpr double kTickHz = 3000;        // a tick's energy lies above the tone's harmonics-free band
constexpr int kWindow = 4096;           // frames analysed around the switch

/// The energy of the left channel of `frames` interleaved frames above `hz`, in dB of a full-scale
/// sine's, through a Hann window, so that the tone's own leakage lies far below what is measured.
double energyAboveDb(const float* frames, double hz) {
  std::vector<double> windowed(kWindow);
  double windowSum = 0;
  for (int i = 0; i < kWindow; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kWindow);
    windowed[static_cast<size_t>(i)] = w * frames[2 * i];
    windowSum += w;
  }
  double energy = 0;
  for (int k = static_cast<int>(std::ceil(hz * kWindow / kSampleRate)); k <= kWindow / 2; ++k) {
    double re = 0;
    double im = 0;
    for (int i = 0; i < kWindow; ++i) {
      const double phase = 2 * std::numbers::pi * k * i / kWindow;
      re += windowed[static_cast<size_t>(i)] * std::cos(phase);
      im -= windowed[static_cast<size_t>(i)] * std::sin(phase);
    }
    energy += re * re + im * im;
  }
  // A full-scale sine peaks at (windowSum / 2)^2 in its bin.
  return 10 * std::log10(energy / (windowSum * windowSum / 4) + 1e-30);
}

struct CueSwitch {
  const char* name;
  void (*before)(AudioEngine& engine);  // how the cue stands before the switch
  void (*flip)(AudioEngine& engine);
  float gainAfter;  // of the tone in the cue once the switch has glided through
};

void PrintTo(const CueSwitch& s, std::ostream* os) {
  *os << s.name;
}

const CueSwitch kSwitches[] = {
    {"SendOn", [](AudioEngine&) {}, [](AudioEngine& e) { e.setCueSend(0, true); }, 1.0f},
    {"SendOff", [](AudioEngine& e) { e.setCueSend(0, true); }, [](AudioEngine& e) { e.setCueSend(0, false); },
     0.0f},
    {"LevelJumpedDown", [](AudioEngine& e) { e.setCueSend(0, true); },
     [](AudioEngine& e) { e.setCueMix(0.0f, 0.1f); }, 0.1f},
    {"LevelJumpedUp",
     [](AudioEngine& e) {
       e.setCueSend(0, true);
       e.setCueMix(0.0f, 0.0f);
     },
     [](AudioEngine& e) { e.setCueMix(0.0f, 1.0f); }, 1.0f},
    // The deck's channel is shut, so the master is silent: all the way over to it, the tone goes.
    {"BlendJumpedToTheMaster", [](AudioEngine& e) { e.setCueSend(0, true); },
     [](AudioEngine& e) { e.setCueMix(1.0f, 1.0f); }, 0.0f},
};

class CueSwitchTest : public ::testing::TestWithParam<CueSwitch> {};

TEST_P(CueSwitchTest, GlidesWithoutATickAndHasArrivedSoonAfter) {
  const CueSwitch& c = GetParam();
  FakeDisc tone(TocBuilder::seconds({10}),
                test::monoSamples([](int64_t f) { return test::sineAt(f, kToneHz, kToneAmplitude); }));
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &tone);
  engine.setVolumeWord(0, 0);  // heard on the headphones alone
  engine.play(0, at(0), at(kMinute / 6), at(kMinute / 6));
  c.before(engine);
  constexpr int kSwitchCallback = 50;
  std::vector<float> cue;
  std::vector<float> master(2 * kCallbackFrames);
  std::vector<float> piece(2 * kCallbackFrames);
  for (int n = 0; n < 2 * kSwitchCallback; ++n) {
    if (n == kSwitchCallback) c.flip(engine);
    engine.render(master.data(), piece.data(), kCallbackFrames);
    cue.insert(cue.end(), piece.begin(), piece.end());
  }
  const size_t switchFrame = size_t{kSwitchCallback} * kCallbackFrames;
  const double around = energyAboveDb(&cue[2 * (switchFrame - kWindow / 2)], kTickHz);
  const double before = energyAboveDb(&cue[2 * (switchFrame - kWindow)], kTickHz);
  const double after = energyAboveDb(&cue[2 * switchFrame], kTickHz);
  // The tone's own floor (it comes off the disc in 16 bits) lies near -100 dB.
  EXPECT_LT(around, std::max(before, after) + 6) << "before " << before << " dB, after " << after << " dB";
  EXPECT_LT(around, -90.0);

  // 20 ms on, the new gain holds: the tone is heard at it, sample for sample.
  const size_t settled = switchFrame + kSampleRate / 50;
  for (size_t f = settled; f < settled + 1000; ++f) {
    const float expected =
        c.gainAfter * static_cast<float>(test::sineAt(static_cast<int64_t>(f), kToneHz, kToneAmplitude)) /
        32768.0f;
    ASSERT_NEAR(cue[2 * f], expected, 1e-6) << "frame " << f - switchFrame << " after the switch";
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, CueSwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix
