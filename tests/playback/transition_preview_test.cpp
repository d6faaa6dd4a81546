// The marker boxes' Enter with headphones: the selected entry and the next one heard on the cue bus
// alone, the next one starting on the mix point's sample, each at its envelope's level, while what
// a deck plays by hand on the master goes on sample for sample.

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "../set/set_fixture.h"
#include "engine/audio_engine.h"
#include "engine/gain_ramp.h"
#include "engine/volume_taper.h"
#include "playback/transition_preview.h"
#include "runtime/sim_clock.h"
#include "set/wave_strip.h"
#include "support/test_discs.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

constexpr int kCallbackFrames = 441;
constexpr int32_t kTrackSectors = 60 * kFramesPerSecond;
// The selected entry: from the start of its track to 40 s, mixing at 30 s.
constexpr int32_t kMix0 = 30 * kFramesPerSecond;
constexpr int32_t kEnd0 = 40 * kFramesPerSecond;
// The next entry starts 5 s into its track.
constexpr int32_t kStart1 = 5 * kFramesPerSecond;
constexpr int32_t kEnd1 = 50 * kFramesPerSecond;
constexpr int16_t kFirstSample = 1000;  // every sample of the selected entry's disc
constexpr int kNextBase = 7;            // the next entry's first sample; one more every frame

const char* const kDiscA = "0001-AAAA";
const char* const kDiscB = "0002-BBBB";
const QString kPreListening = QStringLiteral("Pre-listening on the headphones");

// The next entry's disc: its sample at each frame counts the frames from the entry's start mark.
int16_t nextDiscSample(int64_t frame) {
  const int64_t fromStart = frame - int64_t{kStart1} * kSamplesPerSector;
  return static_cast<int16_t>(fromStart < 0 ? -1 : kNextBase + fromStart % 20000);
}

class TransitionPreviewTest : public SetFixture {
 protected:
  void SetUp() override {
    transition = std::make_unique<TransitionPreview>(
        previewEngine,
        [this](const std::string& diskId, QString& whyNot) -> std::unique_ptr<DiscSource> {
          ++opened;
          if (diskId == kDiscA)
            return std::make_unique<FakeDisc>(TocBuilder::sectors({kTrackSectors}),
                                              monoSamples([](int64_t) { return kFirstSample; }));
          if (diskId == kDiscB)
            return std::make_unique<FakeDisc>(TocBuilder::sectors({kTrackSectors}),
                                              monoSamples(nextDiscSample));
          whyNot = QStringLiteral("no such disc here");
          return nullptr;
        },
        &follow, [this](const tSongShape* e, int32_t frame) { mix().showPreListen(e, frame); });
    preview = transition.get();
    master.setCuePreview(&previewEngine);
    SetFixture::SetUp();
    // A deck played by hand on the master, in both engines.
    for (AudioEngine* engine : {&master, &plainMaster}) {
      engine->setSource(0, &handDisc);
      engine->setVolumeWord(0, 0xB000B000u);
      engine->play(0, 0, 60 * int64_t{kSampleRate}, 60 * int64_t{kSampleRate});
    }
  }

  void TearDown() override {
    form.reset();  // its stop button's handler uses the pre-listen
    transition.reset();
  }

  tSongShape* entry(const char* diskId, int32_t start, int32_t mixFrame, int32_t end, int level) {
    return entry(diskId, start, mixFrame, end, [level](int) { return level; });
  }
  tSongShape* entry(const char* diskId, int32_t start, int32_t mixFrame, int32_t end,
                    const std::function<int(int point)>& level) {
    auto e = std::make_unique<tSongShape>(mix());
    e->diskId.assign(diskId);
    e->trackNo = 1;
    e->trackName = QStringLiteral("song");
    e->setLengthFrames(kTrackSectors);
    e->startFrame = start;
    e->endFrame = end;
    e->mixFrame = mixFrame;
    for (int i = 0; i < 10; ++i) addDot(e.get(), e.get(), e->width() * i / 9, level(i));
    return mix().Add(0, std::move(e));
  }

  void pressEnterOnMixBox(int index) {
    form->lbSet->setCurrentRow(index);
    mix().selectEntry(index);
    form->loops.clearStopRequest();
    QTest::keyClick(form->me2, Qt::Key_Return);
  }

  /// Renders `callbacks` callbacks of both engines; fails at once when the masters differ.
  void render(int callbacks) {
    std::vector<float> expected(2 * kCallbackFrames);
    std::vector<float> out(2 * kCallbackFrames);
    std::vector<float> cueOut(2 * kCallbackFrames);
    for (int n = 0; n < callbacks; ++n) {
      plainMaster.render(expected.data(), kCallbackFrames);
      master.render(out.data(), cueOut.data(), kCallbackFrames);
      ASSERT_EQ(std::memcmp(expected.data(), out.data(), expected.size() * sizeof(float)), 0)
          << "callback " << n << " of the master";
      cue.insert(cue.end(), cueOut.begin(), cueOut.end());
    }
  }

  /// The first frame on which the headphones sound; -1: none.
  int64_t firstHeard() const {
    for (size_t i = 0; i < cue.size(); ++i) {
      if (cue[i] != 0.0f) return static_cast<int64_t>(i / 2);
    }
    return -1;
  }

  static float gainAt(const tSongShape& e, int32_t frameInTrack) {
    return gainFromVolumeWord(volumeWordOfLevel(envelopeChannelLevel(e, frameInTrack).value_or(0)));
  }
  static float gainOf(const tSongShape& e) { return gainAt(e, kMix0); }

  AudioEngine master{DiscReader::Mode::synchronous};
  AudioEngine plainMaster{DiscReader::Mode::synchronous};
  AudioEngine previewEngine{DiscReader::Mode::synchronous};
  FakeDisc handDisc{TocBuilder::seconds({120}), constantSamples(12000, -9000)};
  SimClock clock;
  SimTicker follow{clock};
  std::unique_ptr<TransitionPreview> transition;
  std::vector<float> cue;
  int opened = 0;
};

struct LevelCase {
  const char* name;
  // The envelopes' ten levels (0 to 25), point by point.
  int (*first)(int point);
  int (*next)(int point);
  bool flat;
};

const LevelCase kLevelCases[] = {
    {"BothFull", [](int) { return 25; }, [](int) { return 25; }, true},
    {"NextLower", [](int) { return 25; }, [](int) { return 10; }, true},
    {"FirstLower", [](int) { return 12; }, [](int) { return 20; }, true},
    {"CrossFade", [](int i) { return 25 - 2 * i; }, [](int i) { return 5 + 2 * i; }, false},
};

TEST_F(TransitionPreviewTest, EnterPlaysTheTransitionOnTheHeadphonesAloneAtTheEnvelopesLevels) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(c.name);
    mix().clearSet();
    cue.clear();
    const tSongShape* e0 = entry(kDiscA, 0, kMix0, kEnd0, c.first);
    const tSongShape* e1 = entry(kDiscB, kStart1, kEnd1, kEnd1, c.next);
    pressEnterOnMixBox(0);
    EXPECT_TRUE(form->loops.stopRequested()) << "a typed key still asks a running set to stop";
    EXPECT_TRUE(played.empty()) << "the set did not start on the drives";
    EXPECT_EQ(form->StatusBar->panelText(1), kPreListening);
    EXPECT_TRUE(transition->playing());

    // 5 s before the mix point, 10 s after it, and a little more.
    const int callbacks = (16 * kSampleRate) / kCallbackFrames;
    render(callbacks);
    const int64_t s0 = firstHeard();
    ASSERT_GE(s0, 0);
    ASSERT_LT(s0, kCallbackFrames) << "heard from the first callback after Enter";
    const int32_t from = kMix0 - 5 * kFramesPerSecond;
    // What each entry sends at a frame counted from where it started, at its envelope's level there.
    const auto firstAt = [&](int64_t f) {
      return gainAt(*e0, from + static_cast<int32_t>(f / kSamplesPerSector)) * kFirstSample / 32768.0f;
    };
    const auto nextAt = [&](int64_t k) {
      return gainAt(*e1, kStart1 + static_cast<int32_t>(k / kSamplesPerSector)) *
             static_cast<float>(kNextBase + k % 20000) / 32768.0f;
    };
    const int64_t lead = int64_t{kMix0 - from} * kSamplesPerSector;
    const int64_t tail = int64_t{TransitionPreview::kTailFrames} * kSamplesPerSector;
    // A level written at a sector's first sample glides for a moment: compared once it holds.
    const auto settled = [](int64_t f) { return f % kSamplesPerSector >= 2 * GainRamp::kRampFrames; };
    for (int64_t f = 0; f < lead; ++f) {
      if (!c.flat && !settled(f)) continue;
      ASSERT_NEAR(cue[2 * (s0 + f)], firstAt(f), 1e-6) << "frame " << f << ": the selected entry alone";
      ASSERT_EQ(cue[2 * (s0 + f)], cue[2 * (s0 + f) + 1]);
    }
    for (int64_t k = 0; k < tail; ++k) {
      if (!c.flat && !settled(k)) continue;
      ASSERT_NEAR(cue[2 * (s0 + lead + k)], firstAt(lead + k) + nextAt(k), 1e-5)
          << "frame " << k << " after the mix point";
    }
    // The next entry's first sample is the mix point's sample, not one before.
    EXPECT_NEAR(cue[2 * (s0 + lead - 1)] - firstAt(lead - 1), 0.0f, 1e-6);
    if (c.flat) {
      EXPECT_NEAR(cue[2 * (s0 + lead)] - firstAt(lead), nextAt(0), 1e-6);
    }
    for (size_t i = 2 * static_cast<size_t>(s0 + lead + tail); i < cue.size(); ++i)
      ASSERT_EQ(cue[i], 0.0f) << "silent once the next entry has played its 10 s";
    EXPECT_FALSE(transition->playing());
  }
}

TEST_F(TransitionPreviewTest, TheStopButtonAndANewEnterEndWhatPlaysOnTheHeadphones) {
  entry(kDiscA, 0, kMix0, kEnd0, 25);
  entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
  pressEnterOnMixBox(0);
  render(100);
  ASSERT_GE(firstHeard(), 0);

  form->sb5->click();
  EXPECT_FALSE(transition->playing());
  cue.clear();
  render(1000);  // past the mix point: the armed start is gone too
  EXPECT_EQ(firstHeard(), -1);

  // Enter again starts from five seconds before the mix point, not from where the stop left it.
  pressEnterOnMixBox(0);
  cue.clear();
  render(10);
  const int64_t s0 = firstHeard();
  ASSERT_GE(s0, 0);
  EXPECT_NEAR(cue[2 * s0], gainOf(*mix().entry(0)) * kFirstSample / 32768.0f, 1e-6);
  EXPECT_TRUE(transition->playing());
  EXPECT_TRUE(played.empty());
}

TEST_F(TransitionPreviewTest, TheLastEntryPlaysAloneUpToTenSecondsPastItsMixPoint) {
  entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
  entry(kDiscA, 0, kMix0, kEnd0 + 20 * kFramesPerSecond, 25);
  pressEnterOnMixBox(1);
  render((17 * kSampleRate) / kCallbackFrames);
  const int64_t s0 = firstHeard();
  ASSERT_GE(s0, 0);
  const int64_t heard = static_cast<int64_t>(5 + 10) * kSampleRate;
  EXPECT_NE(cue[2 * (s0 + heard - 1)], 0.0f);
  EXPECT_EQ(cue[2 * (s0 + heard)], 0.0f);
  EXPECT_FALSE(transition->playing());
}

TEST_F(TransitionPreviewTest, TheStripShowsWhereTheSelectedEntryIsHeardUntilThePreListenEnds) {
  const struct {
    const char* name;
    std::function<void()> end;
  } ends[] = {
      {"PlayedItsPart",
       [this] {
         render((14 * kSampleRate) / kCallbackFrames);  // past the mix point's 10 s
         clock.advance(TransitionPreview::kFollowMs);
       }},
      {"StopButton", [this] { form->sb5->click(); }},
      {"StopAsTheWindowCloses", [this] { transition->stop(); }},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.name);
    mix().clearSet();
    entry(kDiscA, 0, kMix0, kEnd0, 25);
    entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
    pressEnterOnMixBox(0);
    WaveStrip& strip = *mix().strip();
    const int32_t from = kMix0 - 5 * kFramesPerSecond;
    EXPECT_EQ(strip.preListenFrame(), from) << "shown from Enter on";

    render((2 * kSampleRate) / kCallbackFrames);
    EXPECT_EQ(strip.preListenFrame(), from) << "it moves with the display's look, not with the audio";
    clock.advance(TransitionPreview::kFollowMs);
    EXPECT_EQ(strip.preListenFrame(), from + 2 * kFramesPerSecond);
    EXPECT_EQ(transition->heardFrame(), from + 2 * kFramesPerSecond);
    const int x = strip.xOf(from + 2 * kFramesPerSecond);
    EXPECT_EQ(strip.grab().toImage().pixelColor(x, strip.height() / 2), WaveStrip::kPreListenColour);

    c.end();
    EXPECT_EQ(strip.preListenFrame(), std::nullopt);
    EXPECT_EQ(transition->heardFrame(), std::nullopt);
    EXPECT_NE(strip.grab().toImage().pixelColor(x, strip.height() / 2), WaveStrip::kPreListenColour);
    EXPECT_FALSE(follow.enabled()) << "nothing to follow once it has ended";
    transition->stop();
  }
}

TEST_F(TransitionPreviewTest, ADiscThatCannotBeHadSaysWhyAndPlaysNothingAnywhere) {
  entry(kDiscA, 0, kMix0, kEnd0, 25);
  entry("0003-CCCC", kStart1, kEnd1, kEnd1, 25);
  pressEnterOnMixBox(0);
  EXPECT_TRUE(form->loops.stopRequested());
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("no such disc here"));
  advance(3000);
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("no such disc here")) << "long enough to be read";
  EXPECT_TRUE(played.empty()) << "no fallback onto the drives and the master";
  EXPECT_FALSE(transition->playing());
  render(200);
  EXPECT_EQ(firstHeard(), -1);
}

}  // namespace
}  // namespace korbix::test
