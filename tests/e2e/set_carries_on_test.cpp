// End to end: the set carries on by the engine's arms whatever the window does. A box opened at any
// second of a transition's cycle and held past the next mix point holds no entry back; a transition
// that needs a disc from the shelf lands on its sample when the disc can be changed in time, and the
// status bar says how late it came when it cannot. The real player, two virtual drives, the audio
// engine and the shelf, on the simulated clock; the assertions are on the rendered audio.

#include <QFile>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "engine/audio_format.h"
#include "envelope_checks.h"
#include "rendered_audio.h"
#include "set/set_file.h"
#include "set/set_mix.h"
#include "sound_fixture.h"
#include "support/cd_time_helpers.h"
#include "support/qt_printers.h"
#include "test_discs.h"
#include "widgets/controls.h"

namespace korbix::test {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
// Every entry is flat at this level, so that each side is one disc's samples at one known gain.
constexpr int kLevel = 20;
constexpr int kMasterLevel = 230;

const QString kDone = QStringLiteral("PlaySet done.");
const QString kLate = QStringLiteral("TOO LATE! PlaySet breaked.");
const QString kAccuracy = QStringLiteral("playStart accuracy=");

/// A disc of the test: its tracks' lengths, the side its samples are on (the other is silent) and
/// the code its tracks' samples carry (sampleCode), in track order.
struct TestDisc {
  std::string name;
  std::vector<int> seconds;
  int side;
  std::vector<int> codes;
};

/// An entry of the test set: a track of a disc, from its start, ending and mixing where given.
struct SetEntry {
  const TestDisc* disc;
  int track;
  int32_t end;
  int32_t mix;
};

std::vector<Dot> flat(int seconds) {
  std::vector<Dot> dots;
  for (int i = 0; i < kDotsPerEntry; ++i) dots.push_back({seconds * i / (kDotsPerEntry - 1), kLevel});
  return dots;
}

class SetCarriesOnTest : public SoundFixture {
 protected:
  /// The disc as a folder of WAV files on the shelf; its image path.
  std::string writeDisc(const TestDisc& disc) {
    const std::string folder = path("shelf/" + disc.name);
    std::filesystem::create_directories(folder);
    for (size_t t = 0; t < disc.seconds.size(); ++t) {
      std::vector<int16_t> samples;
      for (int64_t i = 0; i < int64_t{disc.seconds[t]} * kSampleRate; ++i) {
        const int16_t coded = sampleCode(disc.codes[t], i);
        samples.push_back(disc.side == kLeft ? coded : int16_t{0});
        samples.push_back(disc.side == kRight ? coded : int16_t{0});
      }
      writeSoundFile(folder + "/0" + std::to_string(t + 1) + ".wav", samples);
    }
    return folder;
  }

  static std::string identityOf(const std::string& image) {
    return discIdentityText(discIdentityNumber(openDiscImage(image)->toc()));
  }

  /// The discs written, the set saved as "backup.cds", the program started with `cd1` and `cd2` in
  /// its drives and the shelf holding every disc, the master fader moved.
  void startWith(const std::vector<const TestDisc*>& discs, const TestDisc& cd1Disc, const TestDisc& cd2Disc,
                 const std::vector<SetEntry>& set) {
    for (const TestDisc* disc : discs) images_[disc] = writeDisc(*disc);
    QFile file(QString::fromStdString(path("backup.cds")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeSetHeader(file, static_cast<int32_t>(set.size())));
    for (size_t i = 0; i < set.size(); ++i) {
      const SetEntry& e = set[i];
      const int seconds = e.disc->seconds[static_cast<size_t>(e.track - 1)];
      ASSERT_TRUE(writeSetRecord(file, entryRecord(static_cast<int>(i), identityOf(images_[e.disc]), e.track,
                                                   seconds * kSecond, 0, e.end, e.mix, flat(seconds))));
    }
    file.close();
    startForm(images_[&cd1Disc], images_[&cd2Disc], path("shelf"));
    ASSERT_EQ(form->mix->count(), static_cast<int>(set.size()));
    form->TrackBar2->setValue(255 - kMasterLevel);  // the master slider: minimum at the top
    clock.addStepListener([this](int64_t) {
      if (!form) return;
      const QString text = form->StatusBar->panelText(1);
      if (panel1.empty() || panel1.back() != text) panel1.push_back(text);
    });
    clock.after(120'000, [this] { form->loops.requestStop(); });  // a player that never ends fails
    startMs = clock.nowMs();
  }

  /// Plays the set from its first entry, then listens on until `untilMs` after the start.
  void playAndListen(int64_t untilMs) {
    form->mix->playSet(0, CdFrames());
    if (clock.nowMs() < startMs + untilMs) clock.advance(startMs + untilMs - clock.nowMs());
  }

  bool showed(const QString& text) const {
    return std::find(panel1.begin(), panel1.end(), text) != panel1.end();
  }
  std::vector<QString> accuracies() const {
    std::vector<QString> found;
    for (const QString& t : panel1)
      if (t.startsWith(kAccuracy)) found.push_back(t);
    return found;
  }

  static double gain() {
    return levelGain(envelopeLevel(flat(10), kSecond).value()) * levelGain(kMasterLevel);
  }

  std::map<const TestDisc*, std::string> images_;
  std::vector<QString> panel1;
  int64_t startMs = 0;
};

// Disc A on the left, its two tracks coded 1 and 2; disc B on the right.
const TestDisc kDiscA{"disc-a", {12, 10}, kLeft, {1, 2}};
const TestDisc kDiscB{"disc-b", {12}, kRight, {1}};
// Entry 0 on CD1 mixes at 8 s, entry 1 on CD2 from then at 16 s, entry 2 on CD1 again from then.
constexpr int32_t kEnd = 12 * kSecond;
constexpr int32_t kMix = 8 * kSecond;
constexpr int64_t kSecondMixMs = 16'000;

class BoxCycleTest : public SetCarriesOnTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoxCycleTest, ABoxOpenedAtAnySecondOfTheCycleAndHeldPastTheNextMixPointHoldsNoEntryBack) {
  startWith({&kDiscA, &kDiscB}, kDiscA, kDiscB,
            {{&kDiscA, 1, kEnd, kMix}, {&kDiscB, 1, kEnd, kMix}, {&kDiscA, 2, 10 * kSecond, 6 * kSecond}});
  // Opened at second `s` from the first entry's start to the second mix point, in the first entry's
  // tail or after its end, and held until two seconds past the second mix point.
  const int64_t opensAt = startMs + int64_t{GetParam()} * 1000;
  dialogs.setDefaultAnswer(DialogAnswer::No);
  dialogs.setWhileOpen(
      [this](const DialogRequest&) { clock.advance(startMs + kSecondMixMs + 2000 - clock.nowMs()); });
  clock.at(opensAt, [this] {
    dialogs.ask({QStringLiteral("a box"), QStringLiteral("held open"), DialogIcon::None, DialogButtons::Ok});
  });

  playAndListen(kSecondMixMs + 4000);

  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(form->StatusBar->panelText(1), kDone);
  EXPECT_FALSE(showed(kLate));
  EXPECT_EQ(accuracies(), (std::vector<QString>{kAccuracy + "0", kAccuracy + "0"}));
  const RenderedSide left(heard(), kLeft);
  const RenderedSide right(heard(), kRight);
  const int64_t first = left.firstSounding();
  ASSERT_GE(first, 0);
  // Each entry on its predecessor's mix point's sample, every sample of it in order.
  const int64_t second = first + int64_t{kMix} * kSamplesPerSector;
  EXPECT_EQ(right.firstSounding(), second);
  EXPECT_EQ(wrongCodedSamples(right, second, second + int64_t{kEnd} * kSamplesPerSector, 1, 0, gain()), 0);
  const int64_t third = second + int64_t{kMix} * kSamplesPerSector;
  EXPECT_EQ(left.firstSounding(first + int64_t{kEnd} * kSamplesPerSector), third);
  EXPECT_EQ(wrongCodedSamples(left, third, third + 3 * kSampleRate, 2, 0, gain()), 0);
}

INSTANTIATE_TEST_SUITE_P(EverySecondToTheSecondMixPoint, BoxCycleTest, ::testing::Range(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param) + "s";
                         });

// A third disc, on the left like disc A, for the entry that needs a disc from the shelf.
const TestDisc kDiscOneTrackA{"disc-a", {12}, kLeft, {1}};
const TestDisc kDiscC{"disc-c", {10}, kLeft, {2}};

TEST_F(SetCarriesOnTest, ADiscTheShelfChangesWhileTheDriveIsIdleStartsOnItsMixPointsSample) {
  // Entry 2 needs disc C in CD1, which holds disc A: the shelf puts it in once entry 0 has ended, at
  // 10 s, well before the second mix point.
  startWith({&kDiscOneTrackA, &kDiscB, &kDiscC}, kDiscOneTrackA, kDiscB,
            {{&kDiscOneTrackA, 1, 10 * kSecond, kMix},
             {&kDiscB, 1, kEnd, kMix},
             {&kDiscC, 1, 10 * kSecond, 6 * kSecond}});

  playAndListen(kSecondMixMs + 4000);

  EXPECT_TRUE(showed(kDone));
  EXPECT_EQ(accuracies(), (std::vector<QString>{kAccuracy + "0", kAccuracy + "0"}));
  EXPECT_TRUE(dialogs.shown().empty());
  const RenderedSide left(heard(), kLeft);
  const int64_t first = left.firstSounding();
  ASSERT_GE(first, 0);
  const int64_t third = first + int64_t{2 * kMix} * kSamplesPerSector;
  EXPECT_EQ(left.firstSounding(first + int64_t{10 * kSecond} * kSamplesPerSector), third);
  EXPECT_EQ(wrongCodedSamples(left, third, third + 3 * kSampleRate, 2, 0, gain()), 0);
}

TEST_F(SetCarriesOnTest, ADiscTheShelfCanOnlyChangeAtTheMixPointIsReportedAsLateAsItReallyStarted) {
  // Entry 0 plays on in CD1 past entry 1's mix point (at 4 + 6 s, its own end at 12 s), so disc C
  // can go in only then: the next entry starts late, and the status bar says by how much.
  startWith({&kDiscOneTrackA, &kDiscB, &kDiscC}, kDiscOneTrackA, kDiscB,
            {{&kDiscOneTrackA, 1, kEnd, 4 * kSecond},
             {&kDiscB, 1, 8 * kSecond, 6 * kSecond},
             {&kDiscC, 1, 10 * kSecond, 6 * kSecond}});

  playAndListen(14'000);

  EXPECT_TRUE(dialogs.shown().empty()) << "no seek of a drive that holds another disc";
  const RenderedSide left(heard(), kLeft);
  const RenderedSide right(heard(), kRight);
  const int64_t first = left.firstSounding();
  ASSERT_GE(first, 0);
  const int64_t mixPoint = right.firstSounding() + int64_t{6 * kSecond} * kSamplesPerSector;
  // Entry 0's tail is cut where its disc comes out, after the mix point; disc C follows after silence.
  const int64_t tailEnd = first + [&] {
    int64_t f = mixPoint - first;
    while (left.at(first + f) != 0.0f) ++f;
    return f;
  }();
  EXPECT_GE(tailEnd, mixPoint);
  const int64_t third = left.firstSounding(tailEnd);
  ASSERT_GT(third, mixPoint);
  EXPECT_EQ(wrongCodedSamples(left, third, third + 3 * kSampleRate, 2, 0, gain()), 0);
  // As late as the engine started it, in CD frames rounded up: never "0" for a start that was late.
  const int64_t lateFrames = (third - mixPoint + kSamplesPerSector - 1) / kSamplesPerSector;
  EXPECT_EQ(accuracies(), (std::vector<QString>{kAccuracy + "0", kAccuracy + QString::number(-lateFrames)}));
}

}  // namespace
}  // namespace korbix::test
