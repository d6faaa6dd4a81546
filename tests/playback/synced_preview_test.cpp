// The headphones' pre-listen of a synced transition plays it as the set will: the next entry from
// the sample its start moved to, at the tempo of the entry before it, gliding back as planned.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio_engine.h"
#include "playback/transition_preview.h"
#include "set/entry_span.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

class SyncedPreviewTest : public KnownAnalysesSetFixture {
 protected:
  /// An entry of a disc of its own (its length tells it from the others) at `bpm`.
  tSongShape* entryAt(double bpm, int32_t lengthFrames, const Marks& m) {
    const std::string id = known.disc(lengthFrames, KnownAnalyses::grid(bpm, 0.21, lengthFrames));
    tSongShape* e = addEntry({m.start, m.end, m.mix, lengthFrames}, QStringLiteral("song"), id);
    waveforms->waitIdle();
    QCoreApplication::processEvents();
    return e;
  }
  /// Renders the preview engine for `ms` milliseconds.
  void render(int64_t ms) {
    std::vector<float> out(2 * 441);
    for (int64_t i = 0; i < ms / 10; ++i) engine.render(out.data(), 441);
  }

  AudioEngine engine{DiscReader::Mode::synchronous};
  std::unique_ptr<TransitionPreview> preview;
};

TEST_F(SyncedPreviewTest, TheNextEntryStartsWhereAndAsFastAsThePlanSays) {
  entryAt(120, 60 * kFramesPerSecond, {0, 40 * kFramesPerSecond, 30 * kFramesPerSecond});
  entryAt(126, 61 * kFramesPerSecond,
          {5 * kFramesPerSecond + 20, 61 * kFramesPerSecond, 61 * kFramesPerSecond});
  mix().setSync(1, true);
  const std::vector<EntryPlan> plan = planOfSet(mix());
  ASSERT_TRUE(plan[1].synced);
  ASSERT_NE(plan[1].startShift, SampleFrames(0)) << "the start mark is off the downbeat";

  const KnownAnalyses& discs = known;
  preview = std::make_unique<TransitionPreview>(engine, [&discs](const std::string& id, QString&) {
    const std::optional<DiscOrigin> origin = discs.resolver()(id);
    return origin ? origin->open() : nullptr;
  });
  // From 25 s of the first entry: the next one starts at its mix point, 5 s on.
  ASSERT_EQ(preview->start(mix(), 0, CdFrames(25 * kFramesPerSecond)), QString());
  render(4900);
  EXPECT_FALSE(engine.status(1).playing);
  render(1000);
  ASSERT_TRUE(engine.status(1).playing);
  EXPECT_NEAR(engine.tempo(1), 120.0 / 126, 1e-9);
  // It has played about 0.9 s at that ratio from the sample its start moved to.
  const int64_t heard = engine.status(1).frame.count() - plan[1].start.count();
  EXPECT_NEAR(static_cast<double>(heard), 0.9 * kCdSampleRate * 120 / 126, 0.02 * kCdSampleRate);
  EXPECT_DOUBLE_EQ(engine.tempo(0), 1.0);
}

TEST_F(SyncedPreviewTest, ASetWithoutSyncDataIsPreListenedAsItAlwaysWasEvenAfterASyncedOne) {
  entryAt(120, 60 * kFramesPerSecond, {0, 40 * kFramesPerSecond, 30 * kFramesPerSecond});
  entryAt(126, 61 * kFramesPerSecond,
          {5 * kFramesPerSecond + 20, 61 * kFramesPerSecond, 61 * kFramesPerSecond});
  const KnownAnalyses& discs = known;
  preview = std::make_unique<TransitionPreview>(engine, [&discs](const std::string& id, QString&) {
    const std::optional<DiscOrigin> origin = discs.resolver()(id);
    return origin ? origin->open() : nullptr;
  });
  // Heard synced first, then with the mark taken away.
  mix().setSync(1, true);
  ASSERT_EQ(preview->start(mix(), 0, CdFrames(25 * kFramesPerSecond)), QString());
  render(5900);
  ASSERT_NE(engine.tempo(1), 1.0);
  mix().setSync(1, false);
  ASSERT_FALSE(mix().hasSyncData());
  ASSERT_EQ(preview->start(mix(), 0, CdFrames(25 * kFramesPerSecond)), QString());
  render(5900);
  ASSERT_TRUE(engine.status(1).playing);
  EXPECT_DOUBLE_EQ(engine.tempo(1), 1.0);
  const int64_t heard =
      engine.status(1).frame.count() - samplesOf(CdFrames(5 * kFramesPerSecond + 20)).count();
  EXPECT_NEAR(static_cast<double>(heard), 0.9 * kCdSampleRate, 0.02 * kCdSampleRate);
}

}  // namespace
}  // namespace korbix::test
