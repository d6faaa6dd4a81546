// The timeline shows the time the set takes: a synced entry's box is as long as it plays, the
// entry after it starts under its mix point as it is heard, and the set's length counts it so.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <cmath>

#include "known_analyses.h"
#include "set_fixture.h"
#include "waveform/waveform_library.h"

namespace korbix::test {
namespace {

constexpr int32_t kLength = 240 * kFramesPerSecond;

class SyncedTimelineTest : public KnownAnalysesSetFixture {
 protected:
  /// An entry of a track at `bpm`; discs of one length are one disc, so each tempo has a length of
  /// its own (a second more for every beat a minute).
  tSongShape* entryAt(double bpm, const Marks& m, bool awaitBeats = true) {
    const int32_t length = kLength + static_cast<int32_t>(bpm) * kFramesPerSecond;
    const std::string id = known.disc(length, KnownAnalyses::grid(bpm, 0.0, length));
    tSongShape* added = addEntry({m.start, m.end, m.mix, length}, QStringLiteral("song"), id);
    waveforms->waitIdle();
    if (awaitBeats) QCoreApplication::processEvents();
    return added;
  }
};

TEST_F(SyncedTimelineTest, ASyncedBoxIsAsLongAsItPlaysAndTheSetsLengthFollows) {
  // 120 BPM to a mix point at 200 s; then a 126 BPM track from its start, played at 120 until the
  // first one ends at 220 s, then gliding back over eight bars (about 15 s).
  entryAt(120, {0, 220 * kFramesPerSecond, 200 * kFramesPerSecond});
  tSongShape* second = entryAt(126, {0, kLength, 120 * kFramesPerSecond});
  tSongShape* third = entryAt(126, {0, kLength, kLength});
  mix().posValidate();
  const int unsyncedWidth = second->width();
  const QString unsyncedLength = ui.lSetLen->text();
  const int trackSeconds = 240 + 126;
  EXPECT_EQ(unsyncedWidth, trackSeconds);

  mix().setSync(1, true);
  const std::vector<EntryPlan> plan = planOfSet(mix());
  ASSERT_TRUE(plan[1].synced);
  // Slowed to 120 for 20 s and a glide, the track plays a little longer than its 240 s.
  const double played =
      plan[1].tempo.playingFrames(SampleFrames(0), samplesOf(CdFrames(kLength))) / kCdSampleRate;
  EXPECT_GT(played, 240.5);
  // The box shows the whole track, the part it plays (to 240 s) as long as it plays.
  EXPECT_NEAR(second->width() * 240.0 / trackSeconds, played, 1.0) << "one pixel a second of playing time";
  // The third entry starts under the second's mix point as the set plays it: 120 s of its track
  // take longer than 120 s, the start's move onto the beat counted.
  const double mixPlayed =
      plan[1].tempo.playingFrames(plan[1].start, samplesOf(CdFrames(120 * kFramesPerSecond))) / kCdSampleRate;
  EXPECT_NEAR(third->x() - second->x(), second->playedStartX() + mixPlayed - 0.0, 2.0);
  EXPECT_NE(ui.lSetLen->text(), unsyncedLength);
  const SetLength length = setLength(mix());
  EXPECT_EQ(length.shownSeconds, 200 + static_cast<int64_t>(mixPlayed) + 240);

  // Its envelope keeps its times of the track, drawn where the box shows them.
  std::vector<int32_t> times;
  for (const tVolumesDots* dot = second->firstDot; dot != nullptr; dot = dot->lNext) {
    times.push_back(dot->centreX());
    EXPECT_NEAR(dot->shownCentreX(), dot->centreX() * second->playScale(), 1.0);
  }
  EXPECT_EQ(times.back(), trackSeconds) << "the last point at the track's end, as it was made";
  // It says it is synced and by how much its start moved (here nothing: both on a downbeat).
  EXPECT_TRUE(second->accessibleDescription().contains(
      QStringLiteral("It plays to the beat of the entry before it, its start moved by +0.00 s.")))
      << second->accessibleDescription().toStdString();
  mix().setSync(1, false);
  EXPECT_EQ(second->width(), unsyncedWidth);
  for (const tVolumesDots* dot = second->firstDot; dot != nullptr; dot = dot->lNext)
    EXPECT_EQ(dot->shownCentreX(), dot->centreX());
  EXPECT_EQ(ui.lSetLen->text(), unsyncedLength);
}

TEST_F(SyncedTimelineTest, BeatsThatArriveAfterTheMarkLayTheSyncedEntryOutAsItPlays) {
  entryAt(120, {0, 220 * kFramesPerSecond, 200 * kFramesPerSecond});
  tSongShape* second = entryAt(126, {0, kLength, kLength}, false);
  mix().setSync(1, true);
  EXPECT_EQ(second->width(), 240 + 126) << "its beats not in yet: it plays as an unmarked entry";
  QCoreApplication::processEvents();  // the analysis arrives
  EXPECT_GT(second->width(), 240 + 126);
}

}  // namespace
}  // namespace korbix::test
