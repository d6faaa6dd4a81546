// End to end: a set of two kick tracks at different tempos, the second marked "Sync", played by
// the real player on two virtual drives through the audio engine, on the simulated clock. Each
// track's kicks are on a side of their own (the first left, the second right), so each voice is
// heard alone in the mix. Through the whole overlap every pair of kicks lands together; after it
// the second track glides back to its own tempo without a step.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "discs/disc_image.h"
#include "envelope_checks.h"
#include "kick_discs.h"
#include "set/entry_span.h"
#include "set/set_file.h"
#include "set/set_mix.h"
#include "set/sync_file.h"
#include "sound_fixture.h"
#include "waveform/waveform_library.h"
#include "widgets/controls.h"

namespace korbix::test {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
// Kicks of the two tracks closer than this are heard as one.
constexpr double kTogetherMs = 2.0;
constexpr int kOutgoingSeconds = 60;
constexpr int kIncomingSeconds = 120;
// The outgoing entry: mixed at 20 s, ending at 36 s: 16 s of overlap.
constexpr int32_t kMixOut = 20 * kFramesPerSecond;
constexpr int32_t kEndOut = 36 * kFramesPerSecond;
// The incoming entry from a start mark off its beat, to its end.
constexpr int32_t kStartIn = 3 * kFramesPerSecond + 17;
const std::vector<Dot> kFlat = [] {
  std::vector<Dot> dots;
  for (int i = 0; i < kDotsPerEntry; ++i) dots.push_back({kIncomingSeconds * i / (kDotsPerEntry - 1), 25});
  return dots;
}();

double msOfFrames(double frames) {
  return frames * 1000.0 / kCdSampleRate;
}

struct Tempos {
  double out, in;
  bool keyLock = false;  // both decks keep their key: the time-stretcher in the path
};

class SyncedSetTest : public SoundFixture, public ::testing::WithParamInterface<Tempos> {
 protected:
  /// The two discs, the set with its sync file, and the window that plays it, its beats known.
  void startTheSet(const SyncChoices& choices = {}) {
    const std::string cache = cacheDir.path().toStdString();
    outgoing = writeKickDisc(path("disc-a"), cache, GetParam().out, 0.1, kOutgoingSeconds, kLeft);
    incoming = writeKickDisc(path("disc-b"), cache, GetParam().in, 0.37, kIncomingSeconds, kRight);
    {
      QFile file(QString::fromStdString(path("backup.cds")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(writeSetHeader(file, 2));
      ASSERT_TRUE(writeSetRecord(file, entryRecord(0, outgoing.diskId, 1, kOutgoingSeconds * kFramesPerSecond,
                                                   0, kEndOut, kMixOut, kFlat)));
      const int32_t length = kIncomingSeconds * kFramesPerSecond;
      ASSERT_TRUE(
          writeSetRecord(file, entryRecord(1, incoming.diskId, 1, length, kStartIn, length, length, kFlat)));
    }
    SetSyncData sync;
    sync.entryCount = 2;
    sync.choices = choices;
    sync.keyLocks = {GetParam().keyLock, GetParam().keyLock};
    sync.marks = {{1, incoming.diskId, 1}};
    const std::string text = syncFileText(sync);
    QFile syncFile(QString::fromStdString(path("backup.cds.sync")));
    ASSERT_TRUE(syncFile.open(QIODevice::WriteOnly));
    syncFile.write(text.data(), static_cast<qint64>(text.size()));
    syncFile.close();

    const std::map<std::string, std::string> images{{outgoing.diskId, outgoing.folder},
                                                    {incoming.diskId, incoming.folder}};
    library = std::make_unique<WaveformLibrary>(
        cache, [images](const std::string& id) -> std::optional<DiscOrigin> {
          const auto it = images.find(id);
          if (it == images.end()) return std::nullopt;
          const std::string folder = it->second;
          return DiscOrigin{[folder] { return openDiscImage(folder); }, -1};
        });
    waveforms = library.get();
    startForm(outgoing.folder, incoming.folder);
    library->waitIdle();
    QCoreApplication::processEvents();
    form->mix->posValidate();
    plan = planOfSet(*form->mix);
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_TRUE(plan[1].synced) << "both tracks' beats are known";
  }

  /// Plays the set and listens on until the incoming entry has played `seconds` of itself.
  void play(int seconds) {
    form->mix->playSet(0, CdFrames());
    clock.advance(int64_t{seconds} * 1000);
  }

  QTemporaryDir cacheDir;
  KickDisc outgoing;
  KickDisc incoming;
  std::unique_ptr<WaveformLibrary> library;
  std::vector<EntryPlan> plan;
};

TEST_P(SyncedSetTest, EveryPairOfKicksInTheOverlapLandsTogetherAndTheTempoGlidesBackWithoutAStep) {
  startTheSet();
  play(80);
  const std::vector<int64_t> out = kickOnsets(heard(), kLeft);
  const std::vector<int64_t> in = kickOnsets(heard(), kRight);
  ASSERT_GT(out.size(), 20u);
  ASSERT_GT(in.size(), 40u);
  // Through the overlap, from the incoming entry's first kick to the outgoing entry's last one,
  // every kick of the outgoing track meets one of the incoming track's: 16 s of them.
  const KickPairs pairs = pairKicks(out, in);
  EXPECT_LE(pairs.worstMs, kTogetherMs)
      << "worst at " << msOfFrames(static_cast<double>(pairs.worstAt)) << " ms";
  EXPECT_GE(pairs.pairs, static_cast<int>(15 * GetParam().out / 60));
  RecordProperty("WorstPairMs", std::to_string(pairs.worstMs));
  const double beatFrames = kCdSampleRate * 60.0 / GetParam().out;

  // After the outgoing entry's end the gaps between the incoming kicks move from the outgoing
  // beat to the incoming one's own, each a little shorter or longer than the one before, never
  // by a step; eight bars on they are the track's own.
  const int64_t outEnd = out.back();
  std::vector<double> gaps;
  for (size_t i = 1; i < in.size(); ++i) {
    if (in[i - 1] >= outEnd) gaps.push_back(static_cast<double>(in[i] - in[i - 1]));
  }
  ASSERT_GT(gaps.size(), 40u);
  const double ownBeat = kCdSampleRate * 60.0 / GetParam().in;
  const double steps = 8 * 4;
  const double stepPerBeat = std::fabs(beatFrames - ownBeat) / steps;
  // Where a kick's attack is heard: to a sample or two when resampled, within a couple of
  // milliseconds through the time-stretcher, which shapes transients its own way. A step of the
  // tempo back to the track's own would change a gap by the whole difference at once (24 ms at 120
  // into 126).
  const double jitter = GetParam().keyLock ? 2.5 * kCdSampleRate / 1000 : 2;
  EXPECT_NEAR(gaps.front(), beatFrames, 2 * stepPerBeat + jitter);
  for (size_t i = 1; i < gaps.size(); ++i)
    EXPECT_LE(std::fabs(gaps[i] - gaps[i - 1]), 2 * stepPerBeat + jitter) << "gap " << i;
  for (size_t i = gaps.size() - 5; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], ownBeat, jitter) << "gap " << i;
}

INSTANTIATE_TEST_SUITE_P(Tempos, SyncedSetTest,
                         ::testing::Values(Tempos{120, 126}, Tempos{90, 140}, Tempos{120, 126, true}),
                         [](const ::testing::TestParamInfo<Tempos>& info) {
                           return "From" + std::to_string(static_cast<int>(info.param.out)) + "To" +
                                  std::to_string(static_cast<int>(info.param.in)) +
                                  (info.param.keyLock ? "KeyLocked" : "");
                         });

}  // namespace
}  // namespace korbix::test
