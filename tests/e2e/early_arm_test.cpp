// End to end: the next entry is armed as soon as its disc stands in the idle drive, long before the
// seek step, so that a box opened before the seek step and held across the mix point does not hold
// it back. The real player, two virtual drives, the audio engine, on the simulated clock; the
// assertions are on the rendered audio.

#include <QFile>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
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

// Disc A: one 40-second track holding one value on the left, silence on the right.
constexpr int16_t kDiscAValue = 16000;
constexpr int kDiscASeconds = 40;
constexpr int32_t kEndA = kDiscASeconds * kSecond;
// Its mix point, on a millisecond of the clock (30 s) or a third into one (2230 frames).
constexpr int32_t kMixOnAMillisecond = 30 * kSecond;
constexpr int32_t kMixInsideAMillisecond = 2230;
// Flat, then fading out from 30 s to its end.
const std::vector<Dot> kEnvelopeA = {{0, 24},  {5, 24},  {10, 24}, {15, 24}, {20, 24},
                                     {25, 24}, {30, 24}, {33, 16}, {36, 8},  {40, 0}};
// Disc B: silence on the left, coded samples on the right; entry 1 is its track 2 from 1 s on.
constexpr int kDiscBSeconds[] = {4, 20};
constexpr int32_t kTrackB = 2;
constexpr int32_t kStartB = kSecond;
constexpr int32_t kEndB = 15 * kSecond;
constexpr int32_t kMixB = 14 * kSecond;
constexpr int32_t kLevelB = 20;
const std::vector<Dot> kEnvelopeB = [] {
  std::vector<Dot> dots;
  for (int i = 0; i < kDotsPerEntry; ++i)
    dots.push_back({kDiscBSeconds[1] * i / (kDotsPerEntry - 1), kLevelB});
  return dots;
}();
constexpr int kMasterLevel = 230;

const QString kDone = QStringLiteral("PlaySet done.");
const QString kLate = QStringLiteral("TOO LATE! PlaySet breaked.");
const QString kOnTime = QStringLiteral("playStart accuracy=0");

std::vector<int16_t> interleave(int seconds, const std::function<int16_t(int64_t)>& left,
                                const std::function<int16_t(int64_t)>& right) {
  std::vector<int16_t> samples;
  for (int64_t i = 0; i < int64_t{seconds} * kSampleRate; ++i) {
    samples.push_back(left(i));
    samples.push_back(right(i));
  }
  return samples;
}

class EarlyArmFixture : public SoundFixture {
 protected:
  /// The discs and the set written, the program started with them in its drives, the master fader
  /// moved. Returns the simulated time of entry 0's mix point once the set has started now.
  int64_t startWithTheSet(int32_t mixA) {
    std::filesystem::create_directories(path("disc-a"));
    writeSoundFile(path("disc-a/constant.wav"), interleave(
                                                    kDiscASeconds, [](int64_t) { return kDiscAValue; },
                                                    [](int64_t) { return int16_t{0}; }));
    const std::string discA = path("disc-a/disc-a.cue");
    std::ofstream(discA)
        << "TITLE \"Constant\"\nFILE \"constant.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const std::string discB = path("disc-b");
    std::filesystem::create_directories(discB);
    for (int track = 1; track <= 2; ++track) {
      writeSoundFile(discB + "/0" + std::to_string(track) + ".wav",
                     interleave(
                         kDiscBSeconds[track - 1], [](int64_t) { return int16_t{0}; },
                         [track](int64_t i) { return sampleCode(track, i); }));
    }
    const std::string idA = discIdentityText(discIdentityNumber(openDiscImage(discA)->toc()));
    const std::string idB = discIdentityText(discIdentityNumber(openDiscImage(discB)->toc()));
    {
      QFile file(QString::fromStdString(path("backup.cds")));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      EXPECT_TRUE(writeSetHeader(file, 2));
      EXPECT_TRUE(writeSetRecord(file, entryRecord(0, idA, 1, kEndA, 0, kEndA, mixA, kEnvelopeA)));
      EXPECT_TRUE(writeSetRecord(
          file, entryRecord(1, idB, kTrackB, kDiscBSeconds[1] * kSecond, kStartB, kEndB, kMixB, kEnvelopeB)));
    }
    startForm(discA, discB);
    EXPECT_EQ(form->mix->count(), 2);
    form->TrackBar2->setValue(255 - kMasterLevel);  // the master slider: minimum at the top
    clock.addStepListener([this](int64_t) {
      if (!form) return;
      const QString text = form->StatusBar->panelText(1);
      if (panel1.empty() || panel1.back() != text) panel1.push_back(text);
    });
    clock.after(120'000, [this] { form->loops.requestStop(); });  // a player that never ends fails
    return clock.nowMs() + int64_t{mixA} * 1000 / kFramesPerSecond;
  }

  /// A box opened at `at`, held `heldMs` while the sound plays on.
  void boxAt(int64_t at, int64_t heldMs, const std::function<void()>& open) {
    dialogs.setDefaultAnswer(DialogAnswer::No);
    dialogs.setWhileOpen([this, heldMs](const DialogRequest&) { clock.advance(heldMs); });
    clock.at(at, open);
  }
  void openABox() {
    dialogs.ask({QStringLiteral("a box"), QStringLiteral("held open"), DialogIcon::None, DialogButtons::Ok});
  }

  bool showed(const QString& text) const {
    return std::find(panel1.begin(), panel1.end(), text) != panel1.end();
  }

  /// Disc A's first frame in the rendering, and where its mix point falls.
  int64_t aStart() const { return RenderedSide(heard(), kLeft).firstSounding(); }

  std::vector<QString> panel1;
};

// A box opened before the seek step and held until 5 s after the mix point.
struct HeldBox {
  const char* name;
  int64_t opensBeforeMixMs;
  bool question;  // the set editor's "C" (clear) question, answered No; else a plain box
};

void PrintTo(const HeldBox& b, std::ostream* out) {
  *out << b.name;
}

class HeldBoxTest : public EarlyArmFixture,
                    public ::testing::WithParamInterface<std::tuple<int32_t, HeldBox>> {};

TEST_P(HeldBoxTest, TheNextEntryStartsOnTheMixPointsSampleAndTheFadeIsExact) {
  const auto [mixA, box] = GetParam();
  const int64_t mixMs = startWithTheSet(mixA);
  boxAt(mixMs - box.opensBeforeMixMs, box.opensBeforeMixMs + 5000, [this, question = box.question] {
    if (question) {
      form->setEditor->sbSetClearClick();
    } else {
      openABox();
    }
  });

  form->mix->playSet(0, CdFrames());

  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(form->mix->count(), 2);
  EXPECT_EQ(form->StatusBar->panelText(1), kDone);
  EXPECT_TRUE(showed(kOnTime));
  EXPECT_FALSE(showed(kLate));
  const RenderedSide left(heard(), kLeft);
  const RenderedSide right(heard(), kRight);
  const int64_t start = aStart();
  ASSERT_GE(start, 0);
  const int64_t mixPoint = start + int64_t{mixA} * kSamplesPerSector;
  EXPECT_EQ(right.firstSounding(), mixPoint);
  const double master = levelGain(kMasterLevel);
  const double gainB = levelGain(envelopeLevel(kEnvelopeB, kStartB).value()) * master;
  EXPECT_EQ(wrongCodedSamples(right, mixPoint, kTrackB, kStartB, gainB), 0);
  // Disc A fades by its envelope through the box, to its end.
  EXPECT_EQ(framesOffTheFade(left, kDiscAValue, kEnvelopeA, start, mixPoint, master), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, HeldBoxTest,
                         ::testing::Combine(::testing::Values(kMixOnAMillisecond, kMixInsideAMillisecond),
                                            ::testing::Values(HeldBox{"QuestionFrom20sBefore", 20'000, true},
                                                              HeldBox{"BoxFrom6sBefore", 6'000, false})),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, HeldBox>>& info) {
                           return std::string(std::get<1>(info.param).name) +
                                  (std::get<0>(info.param) == kMixOnAMillisecond ? "OnAMillisecond"
                                                                                 : "InsideAMillisecond");
                         });

class EarlyArmTakenBackTest : public EarlyArmFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EarlyArmTakenBackTest, TheDjPlayingTheIdleDeckByHandLeavesNoStaleStartAndTheSeekStepArmsAgain) {
  const int64_t mixMs = startWithTheSet(GetParam());
  // Well after the early arm and before the seek step, the DJ plays CD2's first track by hand for
  // three seconds; then, after the seek step, a box stays open across the mix point, so that only
  // an arm made again there can start the next entry on time.
  clock.at(mixMs - 20'000, [this] {
    form->decks[1].lbTracks->setCurrentRow(0);
    form->SpeedButton1->click();  // "PL" of CD2
  });
  clock.at(mixMs - 17'000, [this] { form->SpeedButton3->click(); });  // "ST" of CD2
  boxAt(mixMs - 1000, 2000, [this] { openABox(); });

  form->mix->playSet(0, CdFrames());

  EXPECT_EQ(form->StatusBar->panelText(1), kDone);
  EXPECT_TRUE(showed(kOnTime));
  const RenderedSide right(heard(), kRight);
  const int64_t start = aStart();
  ASSERT_GE(start, 0);
  const int64_t mixPoint = start + int64_t{GetParam()} * kSamplesPerSector;
  // The DJ was heard, and stopped.
  const int64_t handPlay = right.firstSounding();
  ASSERT_GE(handPlay, 0);
  EXPECT_LT(handPlay, mixPoint - 16 * kSampleRate);
  // Then silence up to the mix point, and the next entry from its start on the mix point's sample.
  const int64_t afterStop = mixPoint - 16 * kSampleRate;
  EXPECT_EQ(right.firstSounding(afterStop), mixPoint);
  const double gainB = levelGain(envelopeLevel(kEnvelopeB, kStartB).value()) * levelGain(kMasterLevel);
  EXPECT_EQ(wrongCodedSamples(right, mixPoint, kTrackB, kStartB, gainB), 0);
}

// An edit of the set after the early arm, 10 s before the mix point; then a box across the mix point.
struct EditCase {
  const char* name;
  std::function<void(TmainForm&)> edit;
  // Where the next entry starts, on the mix point's sample, when the box opens a second before it
  // (after the seek step); -1: it does not start there when the box opens right after the edit, so
  // that only the early arm could start it.
  int32_t nextStart;
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class EarlyArmEditTest : public EarlyArmFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EarlyArmEditTest, AnEditAfterTheEarlyArmTakesItBack) {
  const int64_t mixMs = startWithTheSet(kMixInsideAMillisecond);
  const bool boxRightAfter = GetParam().nextStart < 0;
  boxAt(mixMs - 10'000, boxRightAfter ? 12'000 : 9'000, [this, boxRightAfter] {
    GetParam().edit(*form);
    if (boxRightAfter) openABox();
  });
  if (!boxRightAfter) clock.at(mixMs - 1000, [this] { openABox(); });

  form->mix->playSet(0, CdFrames());
  // A stopped player leaves the drives to themselves: listen on past the mix point.
  if (clock.nowMs() < mixMs + 3000) clock.advance(mixMs + 3000 - clock.nowMs());

  const RenderedSide right(heard(), kRight);
  const int64_t start = aStart();
  ASSERT_GE(start, 0);
  const int64_t mixPoint = start + int64_t{kMixInsideAMillisecond} * kSamplesPerSector;
  const int64_t bStart = right.firstSounding();
  if (GetParam().nextStart < 0) {
    EXPECT_TRUE(bStart < 0 || bStart > mixPoint + kSampleRate) << "the next track started at " << bStart;
    return;
  }
  EXPECT_EQ(form->StatusBar->panelText(1), kDone);
  EXPECT_EQ(bStart, mixPoint);
  const double gainB =
      levelGain(envelopeLevel(kEnvelopeB, GetParam().nextStart).value()) * levelGain(kMasterLevel);
  EXPECT_EQ(wrongCodedSamples(right, mixPoint, kTrackB, GetParam().nextStart, gainB), 0);
}

INSTANTIATE_TEST_SUITE_P(Edits, EarlyArmEditTest,
                         ::testing::Values(
                             // Armed again at the seek step, at the new start.
                             EditCase{"NextStartMoved",
                                      [](TmainForm& form) {
                                        form.mix->entry(1)->startFrame +=
                                            kSecond;  // as the marker boxes do it
                                        form.mix->posValidate();
                                      },
                                      kStartB + kSecond},
                             EditCase{"NextEntryRemoved", [](TmainForm& form) { form.mix->Remove(1); }, -1},
                             EditCase{"SetCleared", [](TmainForm& form) { form.mix->clearSet(); }, -1},
                             // Not an edit, but the same for the early arm: nothing starts by itself.
                             EditCase{"StopButton", [](TmainForm& form) { form.sb5->click(); }, -1}),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(MixPoints, EarlyArmTakenBackTest,
                         ::testing::Values(kMixOnAMillisecond, kMixInsideAMillisecond),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param == kMixOnAMillisecond ? "OnAMillisecond" : "InsideAMillisecond";
                         });

}  // namespace
}  // namespace korbix::test
