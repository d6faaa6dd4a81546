// End to end: a two-entry set played by the real player on two virtual drives holding disc images,
// through the audio engine and the software mixer, on the simulated clock. The assertions are on
// the rendered audio alone: where the second track starts, and the gains the first one fades by.

#include <QFile>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "engine/audio_format.h"
#include "envelope_checks.h"
#include "rendered_audio.h"
#include "set/set_editor.h"
#include "set/set_file.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "sound_fixture.h"
#include "support/cd_time_helpers.h"
#include "test_discs.h"
#include "widgets/controls.h"

namespace korbix::test {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;

// Disc A: one track holding one value on the left and silence on the right, so the left side of
// the mix is disc A at its gain and nothing else.
constexpr int16_t kDiscAValue = 16000;
constexpr int kDiscASeconds = 9;
// Disc B: silence on the left; on the right a code that says which sample of which track it is
// (sampleCode).
constexpr int kDiscBSeconds[] = {3, 12};

// The set: entry 0 is disc A's track, mixed at the test's mix point (kMixOnAMillisecond or
// kMixInsideAMillisecond), and fading out from 6 s to its end at 9 s.
constexpr int32_t kMixOnAMillisecond = 450;      // 6 s: 264600 samples, on a millisecond of the clock
constexpr int32_t kMixInsideAMillisecond = 430;  // 5.73 s: 252840 samples, a third into a millisecond
constexpr int32_t kEndA = kDiscASeconds * kSecond;
// Entry 1 is disc B's second track from 1 s on, flat at level 20. Its own mix point is late enough
// that the player is still fading entry 0 out when entry 0 has ended.
constexpr int32_t kTrackB = 2;
constexpr int32_t kStartB = kSecond;
constexpr int32_t kEndB = 12 * kSecond;
constexpr int32_t kMixB = 11 * kSecond;
constexpr int32_t kLevelB = 20;
// The master fader, moved by the user before the set starts: every gain is scaled by it.
constexpr int kMasterLevel = 230;

const std::vector<Dot> kEnvelopeA = {{0, 24}, {1, 24}, {2, 24}, {3, 24}, {4, 24},
                                     {5, 24}, {6, 24}, {7, 16}, {8, 8},  {9, 0}};
const std::vector<Dot> kEnvelopeB = [] {
  std::vector<Dot> dots;
  for (int i = 0; i < kDotsPerEntry; ++i) dots.push_back({12 * i / (kDotsPerEntry - 1), kLevelB});
  return dots;
}();

// A steady stretch is at least this long; the player writes a new level at most twice a second.
constexpr int64_t kMinSteadyFrames = 1000;
// A 32-bit float mix of a 16-bit sample times two gains is exact to a few parts in 10^7; this
// tolerance is well above that and well below the 1 % between neighbouring levels near full scale.
constexpr double kGainTolerance = 1e-5;
// The simulated pump moves the clock a millisecond per pass, and the engine renders that millisecond
// before the player looks again: one pass is at most this many frames.
constexpr int64_t kFramesPerPass = (kSampleRate + 999) / 1000;

class SetRenderTest : public SoundFixture, public ::testing::WithParamInterface<int32_t> {
 protected:
  static int32_t mixA() { return GetParam(); }

  /// Disc A as a cue sheet with one WAVE file.
  std::string writeDiscA() {
    std::filesystem::create_directories(path("disc-a"));
    const auto samples = interleave(
        kDiscASeconds, [](int64_t) { return kDiscAValue; }, [](int64_t) { return int16_t{0}; });
    writeSoundFile(path("disc-a/constant.wav"), samples);
    const std::string cue = path("disc-a/disc-a.cue");
    std::ofstream(cue)
        << "TITLE \"Constant\"\nFILE \"constant.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    return cue;
  }

  /// Disc B as a folder of two WAV files, one per track.
  std::string writeDiscB() {
    const std::string folder = path("disc-b");
    std::filesystem::create_directories(folder);
    for (int track = 1; track <= 2; ++track) {
      const auto code = [track](int64_t i) { return sampleCode(track, i); };
      writeSoundFile(folder + "/0" + std::to_string(track) + ".wav",
                     interleave(
                         kDiscBSeconds[track - 1], [](int64_t) { return int16_t{0}; }, code));
    }
    return folder;
  }

  template <typename Left, typename Right>
  static std::vector<int16_t> interleave(int seconds, Left left, Right right) {
    std::vector<int16_t> samples;
    for (int64_t i = 0; i < int64_t{seconds} * kSampleRate; ++i) {
      samples.push_back(left(i));
      samples.push_back(right(i));
    }
    return samples;
  }

  static std::string identityOf(const std::string& image) {
    return discIdentityText(discIdentityNumber(openDiscImage(image)->toc()));
  }

  /// "backup.cds", which the program loads at start: disc A's entry, then disc B's unless `aAlone`.
  void writeBackupSet(const std::string& idA, const std::string& idB, bool aAlone = false) {
    QFile file(QString::fromStdString(path("backup.cds")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeSetHeader(file, aAlone ? 1 : 2));
    ASSERT_TRUE(writeSetRecord(file, entryRecord(0, idA, 1, kEndA, 0, kEndA, mixA(), kEnvelopeA)));
    if (aAlone) return;
    ASSERT_TRUE(writeSetRecord(
        file, entryRecord(1, idB, kTrackB, kDiscBSeconds[1] * kSecond, kStartB, kEndB, kMixB, kEnvelopeB)));
  }

  /// Every text status panel 1 shows, in order.
  void recordPanel1() {
    clock.addStepListener([this](int64_t) {
      if (!form) return;
      const QString text = form->StatusBar->panelText(1);
      if (panel1.empty() || panel1.back() != text) panel1.push_back(text);
    });
  }
  bool panel1Showed(const QString& text) const {
    return std::find(panel1.begin(), panel1.end(), text) != panel1.end();
  }
  std::vector<QString> panel1;

  /// The discs and the set written, the program started with them, the master fader moved.
  void startWithTheSet(bool aAlone = false) {
    const std::string discA = writeDiscA();
    const std::string discB = writeDiscB();
    const std::string idA = identityOf(discA);
    const std::string idB = identityOf(discB);
    ASSERT_NE(idA, idB);
    writeBackupSet(idA, idB, aAlone);
    startForm(discA, discB);
    ASSERT_EQ(form->mix->count(), aAlone ? 1 : 2);
    ASSERT_EQ(form->decks[0].diskId, idA);
    ASSERT_EQ(form->decks[1].diskId, idB);
    form->TrackBar2->setValue(255 - kMasterLevel);  // the master slider: minimum at the top
    recordPanel1();
    clock.after(60'000, [this] { form->loops.requestStop(); });  // a player that never ends fails
  }

  /// How many frames of disc A from `from` to the end of its sound are not at the gain its envelope
  /// gives at their sector (between the old and the new gain in the glide after a change).
  static int64_t framesOffTheFade(const RenderedSide& left, int64_t aStart, int64_t from, double master) {
    return test::framesOffTheFade(left, kDiscAValue, kEnvelopeA, aStart, from, master);
  }

  /// Every frame of the second track from `bStart` on is its next sample, at `gain`: the number of
  /// frames that are not.
  static int64_t wrongSamplesOfB(const RenderedSide& right, int64_t bStart, double gain) {
    return wrongCodedSamples(right, bStart, kTrackB, kStartB, gain);
  }
};

TEST_P(SetRenderTest, ABoxHeldOpenAcrossTheMixPointDoesNotDelayTheNextTrack) {
  startWithTheSet();
  // A second before the mix point the user asks to clear the set, and leaves the question open for
  // two seconds while the sound plays on; then answers No.
  const int64_t mixMs = clock.nowMs() + int64_t{mixA()} * 1000 / kFramesPerSecond;
  dialogs.answer(DialogAnswer::No);
  dialogs.setWhileOpen([this](const DialogRequest&) { clock.advance(2000); });
  clock.at(mixMs - 1000, [this] { form->setEditor->sbSetClearClick(); });

  form->mix->playSet(0, CdFrames());

  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(form->mix->count(), 2);
  ASSERT_EQ(form->StatusBar->panelText(1), QStringLiteral("PlaySet done."));
  // The player saw the mix point a second late, but the next track started on its sample.
  EXPECT_TRUE(panel1Showed(QStringLiteral("playStart accuracy=0")));
  EXPECT_FALSE(panel1Showed(QStringLiteral("TOO LATE! PlaySet breaked.")));
  const RenderedSide left(heard(), kLeft);
  const RenderedSide right(heard(), kRight);
  const int64_t aStart = left.firstSounding();
  ASSERT_GE(aStart, 0);
  const int64_t mixPoint = aStart + int64_t{mixA()} * kSamplesPerSector;
  EXPECT_EQ(right.firstSounding(), mixPoint);
  const double gainB = levelGain(envelopeLevel(kEnvelopeB, kStartB).value()) * levelGain(kMasterLevel);
  EXPECT_EQ(wrongSamplesOfB(right, mixPoint, gainB), 0);
  // Disc A fades by its envelope through the box too.
  EXPECT_EQ(framesOffTheFade(left, aStart, mixPoint, levelGain(kMasterLevel)), 0);
}

TEST_P(SetRenderTest, TheNextTrackStartsAtTheMixPointAndThePreviousFadesByItsEnvelope) {
  startWithTheSet();

  form->mix->playSet(0, CdFrames());

  ASSERT_EQ(form->StatusBar->panelText(1), QStringLiteral("PlaySet done."));
  EXPECT_TRUE(panel1Showed(QStringLiteral("playStart accuracy=0")));
  EXPECT_TRUE(dialogs.shown().empty());  // no question, no warning, from the start on
  EXPECT_EQ(engine.underruns(), 0u);

  const RenderedSide left(heard(), kLeft);    // disc A alone
  const RenderedSide right(heard(), kRight);  // disc B alone
  const double master = levelGain(kMasterLevel);

  // Disc A plays from its start point up to its end point, every frame before it: here the end of
  // its track, to its last sample.
  const int64_t aStart = left.firstSounding();
  ASSERT_GE(aStart, 0);
  EXPECT_EQ(left.endOfSound() - aStart, int64_t{kEndA} * kSamplesPerSector);
  const auto gainA = [&](int64_t frame) { return left.at(frame) * 32768.0 / kDiscAValue; };

  // The second track starts with the sample at its start point, on the very sample of the first's
  // mix point, whether or not that falls on a millisecond of the clock: the engine starts the drive
  // armed at the seek, not the player's next pass.
  const int64_t mixPoint = aStart + int64_t{mixA()} * kSamplesPerSector;
  const int64_t bStart = right.firstSounding();
  ASSERT_GE(bStart, 0);
  EXPECT_EQ(bStart, mixPoint);

  // From there on, every sample of the second track in order, at the gain of its level.
  const double gainB = levelGain(envelopeLevel(kEnvelopeB, kStartB).value()) * master;
  EXPECT_EQ(wrongSamplesOfB(right, bStart, gainB), 0);
  EXPECT_GT(right.frames() - bStart, 4 * kSampleRate);

  // Up to the mix point disc A plays at its envelope's level there, once the player has written it.
  const auto before = left.steadyRuns(aStart, mixPoint, kMinSteadyFrames);
  ASSERT_FALSE(before.empty());
  const double gainAtMix = levelGain(envelopeLevel(kEnvelopeA, mixA()).value()) * master;
  EXPECT_NEAR(gainA(before.back().first), gainAtMix, kGainTolerance * gainAtMix);

  // After it, through the whole fade to the end of disc A, every sample is at the gain of the
  // envelope's level at its own sector, gliding from the previous level over the sector's first
  // frames: the engine follows the envelope, sector by sector.
  EXPECT_EQ(framesOffTheFade(left, aStart, mixPoint, master), 0);
  EXPECT_LT(gainA(left.endOfSound() - 1), gainA(mixPoint) / 10);  // it has faded
}

TEST_P(SetRenderTest, TheLastEntryFadesOutByItsEnvelopeToItsEndLongAfterThePlayerHasEnded) {
  startWithTheSet(true);

  form->mix->playSet(0, CdFrames());
  // The player is done at the last entry's seek step, five seconds before its mix point, and its
  // fade-out comes after that: listen on to its end.
  ASSERT_EQ(form->StatusBar->panelText(1), QStringLiteral("PlaySet done."));
  clock.advance(kDiscASeconds * 1000);

  const RenderedSide left(heard(), kLeft);
  const int64_t aStart = left.firstSounding();
  ASSERT_GE(aStart, 0);
  EXPECT_EQ(left.endOfSound() - aStart, int64_t{kEndA} * kSamplesPerSector);
  const double master = levelGain(kMasterLevel);
  // From the mix point, where the fade begins, every sample at its envelope's gain.
  EXPECT_EQ(framesOffTheFade(left, aStart, aStart + int64_t{mixA()} * kSamplesPerSector, master), 0);
  EXPECT_LT(left.at(left.endOfSound() - 1) * 32768.0 / kDiscAValue, 0.05 * master);
}

TEST_P(SetRenderTest, TheChannelReadsBackTheEnvelopesLevelAndAUsersSliderMoveIsOverriddenAsBefore) {
  startWithTheSet();
  const int64_t startMs = clock.nowMs();
  struct Look {
    int readBack;    // the level the CD1 channel reads back
    int slider;      // what its slider shows
    int32_t sector;  // where disc A was
  };
  std::vector<Look> looks;
  const auto look = [&] {
    uint32_t word = 0;
    mixer.getVolume(0, word);
    const auto frame = engine.status(0).frame;
    looks.push_back({static_cast<int>((word >> 8) & 0xFF), 255 - form->TrackBar0->value(),
                     static_cast<int32_t>(frame.count() / kSamplesPerSector)});
  };
  // Inside the fade, with the window blocked for a second: the engine writes the channel.
  dialogs.setWhileOpen([&](const DialogRequest&) {
    for (int i = 0; i < 4; ++i) {
      clock.advance(250);
      look();
    }
  });
  clock.at(startMs + 7000, [this] {
    dialogs.ask({QStringLiteral("a box"), QStringLiteral("held open"), DialogIcon::None, DialogButtons::Ok});
  });
  // In the flat part the user pulls the CD1 slider down; the envelope takes the channel back at once.
  std::optional<int> afterMove;
  clock.at(startMs + 3000, [&] { form->TrackBar0->setValue(255 - 100); });
  clock.at(startMs + 3010, [&] {
    uint32_t word = 0;
    mixer.getVolume(0, word);
    afterMove = static_cast<int>((word >> 8) & 0xFF);
  });
  clock.at(startMs + 8100, look);  // after the box: the slider has caught up

  form->mix->playSet(0, CdFrames());

  ASSERT_EQ(looks.size(), 5u);
  const int32_t aStartSector = 0;  // disc A's track begins at its first sector
  for (size_t i = 0; i < looks.size(); ++i) {
    const Look& l = looks[i];
    const auto level = envelopeLevel(kEnvelopeA, l.sector - aStartSector);
    ASSERT_TRUE(level.has_value());
    // The level of the sector being heard, or of the one before it (the engine sets it per sector).
    const auto before = envelopeLevel(kEnvelopeA, l.sector - aStartSector - 1);
    EXPECT_TRUE(l.readBack == *level || (before && l.readBack == *before))
        << "read back " << l.readBack << " at sector " << l.sector << ", the envelope gives " << *level;
  }
  // Once the window runs again its slider shows the channel.
  EXPECT_EQ(looks.back().slider, looks.back().readBack);
  ASSERT_TRUE(afterMove.has_value());
  EXPECT_EQ(*afterMove, envelopeLevel(kEnvelopeA, 3 * kSecond).value());
}

// A second before the mix point something takes the armed start back; a box then stays open across
// the mix point, so that only the arm could start the next track there. It does not.
class TakenBackTest : public SetRenderTest {
 protected:
  void expectNoStartAtTheMixPoint(const std::function<void()>& takeBack, bool boxAfter = true) {
    startWithTheSet();
    const int64_t mixMs = clock.nowMs() + int64_t{mixA()} * 1000 / kFramesPerSecond;
    dialogs.setDefaultAnswer(DialogAnswer::No);
    dialogs.setWhileOpen([this](const DialogRequest&) { clock.advance(2000); });
    clock.at(mixMs - 1000, [this, takeBack, boxAfter] {
      takeBack();
      if (boxAfter)
        dialogs.ask(
            {QStringLiteral("a box"), QStringLiteral("held open"), DialogIcon::None, DialogButtons::Ok});
    });
    form->mix->playSet(0, CdFrames());
    const RenderedSide left(heard(), kLeft);
    const RenderedSide right(heard(), kRight);
    const int64_t aStart = left.firstSounding();
    ASSERT_GE(aStart, 0);
    const int64_t mixPoint = aStart + int64_t{mixA()} * kSamplesPerSector;
    const int64_t bStart = right.firstSounding();
    EXPECT_TRUE(bStart < 0 || bStart > mixPoint + kSampleRate) << "the next track started at " << bStart;
  }
};

TEST_P(TakenBackTest, ByTheStopButton) {
  expectNoStartAtTheMixPoint([this] { form->sb5->click(); });
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("Breaked..."));
}

TEST_P(TakenBackTest, ByAStopRequest) {
  // Nothing tells the player of a raised flag but its next pass; no box can be open then, since only
  // a key in a marker box or the closing of the window raises it.
  expectNoStartAtTheMixPoint([this] { form->loops.requestStop(); }, false);
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("Breaked..."));
}

TEST_P(TakenBackTest, WhenTheNextEntryLeavesTheSet) {
  expectNoStartAtTheMixPoint([this] { form->mix->Remove(1); });
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("PlaySet done."));
}

TEST_P(TakenBackTest, WhenTheSetIsCleared) {
  expectNoStartAtTheMixPoint([this] { form->mix->clearSet(); });
}

TEST_P(TakenBackTest, ByTheUsersStopOnThatDrive) {
  expectNoStartAtTheMixPoint([this] { form->SpeedButton3->click(); });  // "ST" of CD2
}

TEST_P(TakenBackTest, WhenTheNextEntrysStartIsMoved) {
  expectNoStartAtTheMixPoint([this] {
    // As the marker boxes do it.
    form->mix->entry(1)->startFrame += kSecond;
    form->mix->posValidate();
  });
}

INSTANTIATE_TEST_SUITE_P(MixPoints, TakenBackTest,
                         ::testing::Values(kMixOnAMillisecond, kMixInsideAMillisecond));

INSTANTIATE_TEST_SUITE_P(MixPoints, SetRenderTest,
                         ::testing::Values(kMixOnAMillisecond, kMixInsideAMillisecond),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param == kMixOnAMillisecond ? "OnAMillisecond" : "InsideAMillisecond";
                         });

}  // namespace
}  // namespace korbix::test
