/*
 * Checks that a line of the set list gets an icon and a tooltip when its track is more than 3 LU
 * louder or quieter than the one before. Synthetic discs are registered in a map, a waveform
 * library analyses them, and the set turns the results into marks. Each test adds its entries
 * first and then settles, since no mark shows before the analysis results are delivered.
 */
#include <gtest/gtest.h>

#include <QListWidgetItem>
#include <cmath>
#include <map>

#include "set/loudness_marks.h"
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
          // The reader captures length and amplitude by value, so opening it later doesn't touch
          // the map, which may have grown since.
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
    // The set holds a raw pointer to the library, and as a base class member it would outlive it;
    // hence it goes first.
    set.reset();
    SetFixture::TearDown();
  }

  /// A disc of `seconds` (its identity) holding a tone of loudness `lufs`; returns its identity.
  std::string disc(int seconds, double lufs) {
    const int32_t length = seconds * kFramesPerSecond;
    // The identity comes from the track length alone, so each disc in a test needs its own number
    // of seconds; a second one of equal length would replace the first.
    const std::string id = FakeDisc(TocBuilder::sectors({length})).diskId();
    // A factor of ten in amplitude is 20 dB: -20 gives 0.1, -14 about 0.2.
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
    // The 0 is no insert position: entries line up in the order they are added.
    mix().Add(0, std::move(e));
  }
  void settle() {
    // Waiting only ends the analysis; its results reach the set through the event loop.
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
  // c now leads the list and has nothing to be compared with.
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

}  // namespace
}  // namespace korbix::test
