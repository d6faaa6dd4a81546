#pragma once

// The marker boxes' Enter with headphones, on a set that plays on the set player's parts: the
// selected entry and the next one heard on the cue bus alone, while a deck played by hand goes on
// on the master. On the parts of a PlayerFixture, or in the window (whose stop button ends a
// pre-listen).

#include <QImage>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/gain_ramp.h"
#include "engine/volume_taper.h"
#include "playback/transition_preview.h"
#include "runtime/sim_clock.h"
#include "set/song_shape.h"
#include "set/timeline_colours.h"
#include "set/volumes_dots.h"
#include "set/wave_strip.h"
#include "set_fixture.h"
#include "test_discs.h"

namespace korbix::test {

/// The pre-listen's scenario on `Fixture`, a PlayerFixture or the window's WindowPlayerFixture: two
/// discs the pre-listen can open, a set whose starts on the drives are recorded (there must be
/// none), and the master rendered beside a master that has no cue bus, which it must equal.
template <typename Fixture>
class TransitionPreviewOn : public Fixture {
 protected:
  static constexpr int kCallbackFrames = 441;
  static constexpr int32_t kTrackSectors = 60 * kFramesPerSecond;
  // The selected entry: from the start of its track to 40 s, mixing at 30 s.
  static constexpr int32_t kMix0 = 30 * kFramesPerSecond;
  static constexpr int32_t kEnd0 = 40 * kFramesPerSecond;
  // The next entry starts 5 s into its track.
  static constexpr int32_t kStart1 = 5 * kFramesPerSecond;
  static constexpr int32_t kEnd1 = 50 * kFramesPerSecond;
  static constexpr int16_t kFirstSample = 1000;  // every sample of the selected entry's disc
  static constexpr int kNextBase = 7;            // the next entry's first sample; one more every frame
  static constexpr const char* kDiscA = "0001-AAAA";
  static constexpr const char* kDiscB = "0002-BBBB";
  static inline const QString kPreListening = QStringLiteral("Pre-listening on the headphones");

  // The next entry's disc: its sample at each frame counts the frames from the entry's start mark.
  static int16_t nextDiscSample(int64_t frame) {
    const int64_t fromStart = frame - int64_t{kStart1} * kSamplesPerSector;
    return static_cast<int16_t>(fromStart < 0 ? -1 : kNextBase + fromStart % 20000);
  }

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
        &follow, [this](const tSongShape* e, int32_t frame) { this->mix().showPreListen(e, frame); });
    this->preview = transition.get();
    this->setPlayback = &recorder;
    master.setCuePreview(&previewEngine);
    this->start();
    // A deck played by hand on the master, in both engines.
    for (AudioEngine* engine : {&master, &plainMaster}) {
      engine->setSource(0, &handDisc);
      engine->setVolumeWord(0, 0xB000B000u);
      engine->play(0, SampleFrames(0), SampleFrames(60 * int64_t{kSampleRate}), SampleFrames(60 * int64_t{kSampleRate}));
    }
  }

  void TearDown() override {
    this->dismantle();  // the stop button's handler and the marker boxes use the pre-listen
    transition.reset();
  }

  tSongShape* entry(const char* diskId, int32_t start, int32_t mixFrame, int32_t end, int level) {
    return entry(diskId, start, mixFrame, end, [level](int) { return level; });
  }
  tSongShape* entry(const char* diskId, int32_t start, int32_t mixFrame, int32_t end,
                    const std::function<int(int point)>& level) {
    auto e = std::make_unique<tSongShape>(this->mix());
    e->diskId.assign(diskId);
    e->trackNo = 1;
    e->trackName = QStringLiteral("song");
    e->setLengthFrames(kTrackSectors);
    e->startFrame = start;
    e->endFrame = end;
    e->mixFrame = mixFrame;
    for (int i = 0; i < 10; ++i) addDot(e.get(), e.get(), e->width() * i / 9, level(i));
    return this->mix().Add(0, std::move(e));
  }

  void pressEnterOnMixBox(int index) {
    this->ui.lbSet->setCurrentRow(index);
    this->mix().selectEntry(index);
    this->loops().clearStopRequest();
    QTest::keyClick(this->ui.me2, Qt::Key_Return);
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

  /// Plays a transition from Enter on and checks that the strip shows where the selected entry is
  /// heard, as the display looks, until `end` ends the pre-listen; then the strip shows it no more.
  void expectStripFollowsUntil(const std::function<void()>& end) {
    this->mix().clearSet();
    entry(kDiscA, 0, kMix0, kEnd0, 25);
    entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
    pressEnterOnMixBox(0);
    WaveStrip& strip = *this->mix().strip();
    const int32_t from = kMix0 - 5 * kFramesPerSecond;
    EXPECT_EQ(strip.preListenFrame(), from) << "shown from Enter on";

    render((2 * kSampleRate) / kCallbackFrames);
    EXPECT_EQ(strip.preListenFrame(), from) << "it moves with the display's look, not with the audio";
    followClock.advance(TransitionPreview::kFollowMs);
    EXPECT_EQ(strip.preListenFrame(), from + 2 * kFramesPerSecond);
    EXPECT_EQ(transition->heardFrame(), from + 2 * kFramesPerSecond);
    const int x = strip.xOf(from + 2 * kFramesPerSecond);
    EXPECT_EQ(strip.grab().toImage().pixelColor(x, strip.height() / 2), timelineColours(strip.palette()).preListen);

    end();
    EXPECT_EQ(strip.preListenFrame(), std::nullopt);
    EXPECT_EQ(transition->heardFrame(), std::nullopt);
    EXPECT_NE(strip.grab().toImage().pixelColor(x, strip.height() / 2), timelineColours(strip.palette()).preListen);
    EXPECT_FALSE(follow.enabled()) << "nothing to follow once it has ended";
    transition->stop();
  }

  static float gainAt(const tSongShape& e, int32_t frameInTrack) {
    return gainFromVolumeWord(volumeWordOfLevel(envelopeChannelLevel(e, frameInTrack).value_or(0)));
  }
  static float gainOf(const tSongShape& e) { return gainAt(e, kMix0); }

  AudioEngine master{DiscReader::Mode::synchronous};
  AudioEngine plainMaster{DiscReader::Mode::synchronous};
  AudioEngine previewEngine{DiscReader::Mode::synchronous};
  FakeDisc handDisc{TocBuilder::seconds({120}), constantSamples(12000, -9000)};
  /// The clock the pre-listen's display follows on, apart from the platform's.
  SimClock followClock;
  SimTicker follow{followClock};
  std::unique_ptr<TransitionPreview> transition;
  /// The set's starts on the drives: the pre-listen must make none.
  RecordedStarts recorder;
  std::vector<float> cue;
  int opened = 0;
};

}  // namespace korbix::test
