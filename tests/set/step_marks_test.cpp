#include <gtest/gtest.h>

#include <QListWidgetItem>
#include <cmath>
#include <map>

#include <QTemporaryDir>

#include "known_analyses.h"
#include "set/step_marks.h"
#include "set_fixture.h"
#include "support/test_discs.h"
#include "waveform/waveform_library.h"

namespace korbix::test {
namespace {

/// The set with discs of one tone each, at a loudness of its own.
class LoudnessMarksTest : public SetFixture {
 protected:
  void SetUp() override {
    SetFixture::SetUp();
    waveforms =
        std::make_unique<WaveformLibrary>("", [this](const std::string& id) -> std::optional<DiscOrigin> {
          const auto it = discs.find(id);
          if (it == discs.end()) return std::nullopt;
          const double amplitude = it->second.second;
          const int32_t length = it->second.first;
          return DiscOrigin{[=] {
                              return std::unique_ptr<DiscSource>(std::make_unique<FakeDisc>(
                                  TocBuilder::sectors({length}),
                                  monoSamples([=](int64_t f) { return sineAt(f, 1000, amplitude); })));
                            },
                            -1};
        });
    SetMixContext context = mixContext();
    context.waveforms = waveforms.get();
    set = std::make_unique<tSetMix>(std::move(context));
  }
  void TearDown() override {
    set.reset();
    SetFixture::TearDown();
  }

  /// A disc of `seconds` (its identity) holding a tone of loudness `lufs`; returns its identity.
  std::string disc(int seconds, double lufs) {
    const int32_t length = seconds * kFramesPerSecond;
    const std::string id = FakeDisc(TocBuilder::sectors({length})).diskId();
    discs[id] = {length, std::pow(10.0, lufs / 20.0)};
    return id;
  }
  void add(const std::string& id) {
    auto e = std::make_unique<tSongShape>(mix());
    e->diskId.assign(id);
    e->trackNo = 1;
    e->trackName = QString::fromStdString(id);
    e->setLengthFrames(discs[id].first);
    e->endFrame = e->mixFrame = e->lengthFrames;
    mix().Add(0, std::move(e));
  }
  void settle() {
    waveforms->waitIdle();
    QCoreApplication::processEvents();
  }
  QListWidgetItem& line(int i) { return *ui.lbSet->item(i); }
  bool marked(int i) { return !line(i).icon().isNull(); }

  std::map<std::string, std::pair<int32_t, double>> discs;
  std::unique_ptr<WaveformLibrary> waveforms;
};

TEST_F(LoudnessMarksTest, LineIsMarkedWhereLoudnessJumpsByMoreThanThreeLu) {
  const std::string a = disc(10, -20), b = disc(11, -14), c = disc(12, -15.5), d = disc(13, -19);
  for (const std::string& id : {a, b, c, d, a}) add(id);
  // Nothing is known before the analysis has arrived.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(marked(i));
  settle();
  struct Case {
    int line;
    bool mark;
    double step;
  };
  const Case cases[] = {{0, false, 0}, {1, true, 6}, {2, false, 0}, {3, true, -3.5}, {4, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(marked(c.line), c.mark);
    EXPECT_EQ(line(c.line).toolTip(), c.mark ? loudnessStepText(c.step) : QString());
  }
  // The line texts stay the track names.
  EXPECT_EQ(line(1).text(), QString::fromStdString(b));
}

TEST_F(LoudnessMarksTest, MarksFollowTheOrder) {
  const std::string a = disc(10, -20), b = disc(11, -14), c = disc(12, -21);
  for (const std::string& id : {a, b, c}) add(id);
  settle();
  EXPECT_TRUE(marked(1));
  EXPECT_TRUE(marked(2));
  // a, c, b: c is 1 LU under a, b 7 over c.
  mix().exchange(1, 2);
  mix().posValidate();
  EXPECT_FALSE(marked(1));
  EXPECT_TRUE(marked(2));
  EXPECT_EQ(line(2).toolTip(), loudnessStepText(7));
  mix().Remove(0);
  EXPECT_FALSE(marked(0));
  EXPECT_TRUE(marked(1));
}

TEST_F(LoudnessMarksTest, UnknownLoudnessMarksNothingEitherSide) {
  const std::string a = disc(10, -20), b = disc(11, -10);
  add(a);
  add("0000-0000");  // a disc nobody can read
  add(b);
  settle();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(marked(i));
}

/// The set over discs whose tempos and keys are known beforehand.
class TempoAndKeyMarksTest : public KnownAnalysesSetFixture {
 protected:
  /// A minute-long track (a disc of its own) at `bpm` (0: no beat) in `key` (nullptr: none).
  std::string track(double bpm, const char* key) {
    const int32_t frames = 60 * kFramesPerSecond + tracks++;
    TrackBeats beats = bpm > 0 ? KnownAnalyses::grid(bpm, 0.1, frames) : TrackBeats{};
    if (key != nullptr) beats.key = MusicalKey::fromName(key);
    return known.disc(frames, beats);
  }
  void add(const std::string& id) {
    auto e = std::make_unique<tSongShape>(mix());
    e->diskId.assign(id);
    e->trackNo = 1;
    e->trackName = QString::fromStdString(id);
    e->setLengthFrames(60 * kFramesPerSecond);
    e->endFrame = e->mixFrame = e->lengthFrames;
    mix().Add(0, std::move(e));
  }

  int tracks = 0;
};

TEST_F(TempoAndKeyMarksTest, ALineIsMarkedWhereTheTempoStepsMoreThanSixPercentOrTheKeysClash) {
  struct Case {
    double bpm;
    const char* key;
    const char* tip;  // the line's tool tip, against the line before; empty: no mark
  };
  const Case cases[] = {
      {124, "A minor", ""},
      {131, "E minor", ""},  // +5.6 %, and an hour on the wheel (8A to 9A)
      {131, "G major", ""},  // its relative major (9A to 9B)
      {124, "A major", "Keys clash with the entry before: 9B G major to 11B A major (2 hours round the wheel)"},
      {134, "A major", "+8.1 % in tempo against the entry before (124.00 to 134.00 BPM)"},
      {120, "Db major",
       "-10.4 % in tempo against the entry before (134.00 to 120.00 BPM)\n"
       "Keys clash with the entry before: 11B A major to 3B Db major (4 hours round the wheel)"},
      // No beat: no tempo to step from or to; 3B to 5A clashes all the same.
      {0, "C minor", "Keys clash with the entry before: 3B Db major to 5A C minor (2 hours round the wheel, major to minor)"},
      {90, nullptr, ""},  // no key: nothing to clash with
      {60, "C major", "-33.3 % in tempo against the entry before (90.00 to 60.00 BPM)"},
  };
  for (const Case& c : cases) add(track(c.bpm, c.key));
  waveforms->waitIdle();
  QCoreApplication::processEvents();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    const QListWidgetItem& line = *ui.lbSet->item(i);
    EXPECT_EQ(line.toolTip(), QString::fromUtf8(cases[i].tip));
    EXPECT_EQ(line.icon().isNull(), cases[i].tip[0] == '\0');
  }
}

}  // namespace
}  // namespace korbix::test
