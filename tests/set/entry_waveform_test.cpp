#include <gtest/gtest.h>

#include <QImage>
#include <condition_variable>
#include <mutex>

#include "set/wave_strip.h"
#include "set/waveform_drawing.h"
#include "set_fixture.h"
#include "support/test_discs.h"
#include "waveform/waveform_library.h"

namespace korbix::test {
namespace {

constexpr int kSeconds = 200;
// The first half of the track is silent, the second a loud tone.
constexpr int kLoudFrom = 100;

/// The set with a waveform library reading one synthetic disc from a physical drive (drive 0), so a
/// test can hold the analysis between two reads.
class EntryWaveformTest : public SetFixture {
 protected:
  void SetUp() override {
    SetFixture::SetUp();
    diskId = disc.diskId();
    waveforms = std::make_unique<WaveformLibrary>("", [this](const std::string&) {
      // Each reader the analysis opens reads the disc the test keeps.
      return DiscOrigin{[this] { return std::unique_ptr<DiscSource>(std::make_unique<FakeDisc>(disc)); }, 0};
    });
    SetMixContext context = mixContext();
    context.waveforms = waveforms.get();
    context.playback = &recorder;
    set = std::make_unique<tSetMix>(std::move(context));
  }
  void TearDown() override {
    set.reset();
    SetFixture::TearDown();
  }

  tSongShape* addTrackEntry() {
    auto e = std::make_unique<tSongShape>(mix());
    e->diskId.assign(diskId);
    e->trackNo = 1;
    e->trackName = QStringLiteral("song");
    e->setLengthFrames(kSeconds * kFramesPerSecond);
    e->startFrame = 0;
    e->endFrame = e->lengthFrames;
    e->mixFrame = e->lengthFrames;
    for (int i = 0; i < 10; ++i) addDot(e.get(), e.get(), e->width() * i / 9, 25);
    return mix().Add(0, std::move(e));
  }

  static QImage picture(tSongShape* e) { return e->grab().toImage(); }
  static int bodyMiddle(const tSongShape* e) {
    return (tSongShape::kMarkStrip + 1 + e->height() - tSongShape::kBoxBottomGap - 2) / 2;
  }

  FakeDisc disc{TocBuilder::sectors({kSeconds * kFramesPerSecond}), monoSamples([](int64_t f) {
                  return f < int64_t(kLoudFrom) * kCdSampleRate ? int16_t(0) : sineAt(f, 500, 0.9);
                })};
  std::string diskId;
  std::unique_ptr<WaveformLibrary> waveforms;
};

TEST_F(EntryWaveformTest, WaveformLiesInTheBodyUnderTheLinesAtOnePixelASecond) {
  tSongShape* e = addTrackEntry();
  const QImage before = picture(e);
  waveforms->waitIdle();
  QCoreApplication::processEvents();
  ASSERT_TRUE(waveforms->find(diskId, 1));
  const QImage after = picture(e);
  // Below the times, clear of the text: the RMS level reaches here, the peaks further out.
  const int y = bodyMiddle(e) + 10;
  const int peakOnlyY = bodyMiddle(e) + 20;
  // Silent seconds stay white; the loud ones, from their very second on, show in the muted shade.
  EXPECT_EQ(after.pixelColor(kLoudFrom - 1, y), QColor(Qt::white));
  EXPECT_EQ(after.pixelColor(kLoudFrom, y), kMutedWaveform.rms);
  EXPECT_EQ(after.pixelColor(kLoudFrom + 3, peakOnlyY), kMutedWaveform.peak);
  EXPECT_EQ(before.pixelColor(kLoudFrom + 3, y), QColor(Qt::white));
  // What the entry drew before is drawn over the waveform as it was: the rule under the times, the
  // envelope line, the box's frame, the mark strip above the box.
  const int envelopeY = e->firstDot->y() + 2;
  const int probes[][2] = {{kLoudFrom + 30, 41},
                           {kLoudFrom + 30, envelopeY},
                           {kLoudFrom + 30, tSongShape::kMarkStrip},
                           {kLoudFrom + 30, 5},
                           {kSeconds - 1, y}};
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    EXPECT_EQ(after.pixelColor(p[0], p[1]), before.pixelColor(p[0], p[1]));
  }
}

TEST_F(EntryWaveformTest, PressesAndDoubleClickOverTheWaveformActAsBefore) {
  tSongShape* e = addTrackEntry();
  waveforms->waitIdle();
  QCoreApplication::processEvents();
  e->entryMouseDown(kLoudFrom + 10, bodyMiddle(e));
  EXPECT_EQ(e->editMode, emPrevMix);
  e->entryMouseDown(kSeconds - 1, 5);
  EXPECT_EQ(e->editMode, emEnd);
  e->entryMouseDown(kLoudFrom + 10, bodyMiddle(e));
  e->entryDblClick();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], std::make_pair(0, (kLoudFrom + 10) * kFramesPerSecond));
}

TEST_F(EntryWaveformTest, EntryShowsHowFarTheAnalysisHasComeWhileItRuns) {
  // The worker is held before its 51st read (a quarter of the track read), then let go.
  std::mutex m;
  std::condition_variable cv;
  bool held = false;
  bool release = false;
  disc.setBeforeRead([&] {
    if (disc.reads() != kSeconds / 4) return;
    std::unique_lock lock(m);
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  tSongShape* e = addTrackEntry();
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return held; });
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(waveforms->progress(diskId, 1), 25);
  const QImage during = picture(e);
  const int barY = e->height() - tSongShape::kBoxBottomGap - 2;
  EXPECT_EQ(during.pixelColor(kSeconds / 4 - 2, barY), kMutedWaveform.rms);
  EXPECT_EQ(during.pixelColor(kSeconds / 4 + 2, barY), QColor(Qt::white));
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  waveforms->waitIdle();
  QCoreApplication::processEvents();
  EXPECT_FALSE(waveforms->progress(diskId, 1));
  EXPECT_EQ(picture(e).pixelColor(kSeconds / 4 + 2, barY), QColor(Qt::white));
}

TEST_F(EntryWaveformTest, StripShowsTheSelectedEntrysWholeTrack) {
  tSongShape* e = addTrackEntry();
  waveforms->waitIdle();
  QCoreApplication::processEvents();
  mix().selectEntry(0);
  WaveStrip& strip = *mix().strip();
  const QImage image = strip.grab().toImage();
  const int y = strip.height() / 2;
  const QColor silent = image.pixelColor(strip.xOf(kLoudFrom * kFramesPerSecond / 2), y);
  // Across the loud half, clear of the marks at its ends, the waveform shows; the silent half is
  // one colour from its start mark to the tone.
  for (const int second : {kLoudFrom + 5, kLoudFrom + 50, kSeconds - 5}) {
    SCOPED_TRACE(second);
    EXPECT_NE(image.pixelColor(strip.xOf(second * kFramesPerSecond), y), silent);
  }
  for (const int second : {5, 50, kLoudFrom - 5}) {
    SCOPED_TRACE(second);
    EXPECT_EQ(image.pixelColor(strip.xOf(second * kFramesPerSecond), y), silent);
  }
  EXPECT_EQ(strip.entry().get(), e);
}

}  // namespace
}  // namespace korbix::test
