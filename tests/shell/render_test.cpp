// Rendering a set to a WAV file: the whole program on the simulated clock, discs from the shelf.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "demo/demo_discs.h"
#include "device/time_values.h"
#include "set/set_file.h"
#include "shell/command_line.h"
#include "shell/render.h"

namespace korbix::test {
namespace {

constexpr int32_t kMixBeforeEnd = 5 * kFramesPerSecond;

SetFileRecord entryOf(const LibraryDiskRecord& disk, int track) {
  SetFileRecord r;
  r.diskId.assign(disk.identity);
  r.trackNo = track + 1;
  r.trackName = QByteArray::fromStdString(disk.tracks[static_cast<size_t>(track)].name);
  r.lengthFrames = msfToFrames(disk.tracks[static_cast<size_t>(track)].lengthMsf);
  r.endFrame = r.lengthFrames;
  r.mixFrame = r.lengthFrames - kMixBeforeEnd;
  for (int i = 0; i < kDotsPerEntry; ++i) r.dots[static_cast<size_t>(i)] = {r.lengthFrames / 75 * i / 9, 25};
  return r;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    demo_ = writeDemoDiscs(dir_.path().toStdString() + "/shelf");
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  void writeSet(const std::vector<SetFileRecord>& entries) {
    QFile file(dir_.filePath("backup.cds"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeSetHeader(file, static_cast<int32_t>(entries.size())));
    for (const auto& e : entries) ASSERT_TRUE(writeSetRecord(file, e));
  }

  CommandLine line() const {
    CommandLine l;
    l.renderFile = dir_.filePath("out.wav");
    l.shelf = dir_.filePath("shelf");
    return l;
  }

  QTemporaryDir dir_;
  QString previous_;
  DemoDiscs demo_;
};

TEST_F(RenderTest, ATwoEntrySetRendersToTheEndOfItsLastEntryAndEndsDone) {
  const SetFileRecord first = entryOf(demo_.disks[0], 0);
  const SetFileRecord second = entryOf(demo_.disks[1], 0);
  writeSet({first, second});

  EXPECT_EQ(renderSet(line()), 0);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const qint64 frames = (wav.size() - 44) / 4;
  // The second entry starts at the first one's mix point and plays up to (not including) the CD
  // frame before its end point.
  const qint64 expectedFrames = static_cast<qint64>(first.mixFrame + second.endFrame - 1) * 588;
  EXPECT_GE(frames, expectedFrames);
  EXPECT_LE(frames, expectedFrames + 2 * 44100);
  // A rendering leaves the user's files alone.
  EXPECT_FALSE(QFile::exists(dir_.filePath("Korbix.CDL")));
}

TEST_F(RenderTest, ASetWhoseDiscIsOnNoShelfDoesNotEndDone) {
  SetFileRecord stranger = entryOf(demo_.disks[0], 0);
  stranger.diskId.assign("DEAD-BEEF");
  writeSet({stranger});
  CommandLine l = line();
  // Nobody is there to insert the disc: the rendering gives up instead of waiting forever.
  EXPECT_EQ(renderSet(l), 1);
}

TEST_F(RenderTest, ASetOfUntouchedEntriesPlaysThroughAndEachStartsWhereThePreviousEnds) {
  // As dragging tracks onto the set list makes them: mix point and end point at the track's end.
  std::vector<SetFileRecord> entries;
  for (int i = 0; i < 3; ++i) {
    SetFileRecord r = entryOf(demo_.disks[static_cast<size_t>(i % 2)], i / 2);
    r.mixFrame = r.lengthFrames;
    entries.push_back(r);
  }
  writeSet(entries);

  EXPECT_EQ(renderSet(line()), 0);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const qint64 frames = (wav.size() - 44) / 4;
  // Each entry plays up to the frame before its end point, and the next one takes over right there.
  qint64 expectedFrames = 0;
  for (const SetFileRecord& r : entries) expectedFrames += static_cast<qint64>(r.endFrame - 1) * 588;
  EXPECT_GE(frames, expectedFrames);
  EXPECT_LE(frames, expectedFrames + 44100);
}

TEST_F(RenderTest, DamagedEntriesEndTheRenderingDoneWithWhatTheyCanPlay) {
  struct Case {
    const char* what;
    SetFileRecord entry;
    qint64 frames;  // what the rendering holds, within a second
  };
  SetFileRecord empty = entryOf(demo_.disks[0], 0);
  empty.trackNo = 0;
  empty.lengthFrames = empty.startFrame = empty.mixFrame = empty.endFrame = 0;
  // The end in the next track: the entry plays to the end of its own.
  SetFileRecord pastTheEnd = entryOf(demo_.disks[0], 0);
  pastTheEnd.endFrame = pastTheEnd.mixFrame = pastTheEnd.lengthFrames + 20 * kFramesPerSecond;
  const std::vector<Case> cases = {
      {"nothing to play", empty, 0},
      {"an end in the next track", pastTheEnd, static_cast<qint64>(pastTheEnd.lengthFrames - 1) * 588},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSet({c.entry});
    EXPECT_EQ(renderSet(line()), 0);
    QFile wav(dir_.filePath("out.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const qint64 frames = (wav.size() - 44) / 4;
    EXPECT_GE(frames, c.frames);
    EXPECT_LE(frames, c.frames + 44100);
  }
}

TEST_F(RenderTest, ARenderingThatRunsAMinutePastTheSetsLengthStopsWithAValidFile) {
  // A track the disc does not have: the drive refuses to play it, so the player never sees the
  // entry near its mix point and would wait for ever.
  SetFileRecord runaway = entryOf(demo_.disks[0], 0);
  runaway.trackNo = 99;
  const int32_t nextTrack = msfToFrames(demo_.disks[0].tracks[1].lengthMsf);
  runaway.endFrame = runaway.lengthFrames + nextTrack / 2;
  runaway.mixFrame = runaway.endFrame;
  writeSet({runaway});

  EXPECT_EQ(renderSet(line()), 1);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray header = wav.read(44);
  ASSERT_EQ(header.size(), 44);
  EXPECT_EQ(header.left(4), QByteArray("RIFF"));
  const auto le32 = [&](int at) {
    return static_cast<qint64>(static_cast<uint8_t>(header[at]) | static_cast<uint8_t>(header[at + 1]) << 8 |
                               static_cast<uint8_t>(header[at + 2]) << 16 |
                               static_cast<qint64>(static_cast<uint8_t>(header[at + 3])) << 24);
  };
  // The header tells the length of what was written.
  EXPECT_EQ(le32(4), wav.size() - 8);
  EXPECT_EQ(le32(40), wav.size() - 44);
  // The set's length and a minute, within a second.
  const qint64 seconds = (wav.size() - 44) / 4 / 44100;
  EXPECT_NEAR(seconds, (runaway.endFrame - runaway.startFrame) / 75 + 60, 1);
}

}  // namespace
}  // namespace korbix::test
