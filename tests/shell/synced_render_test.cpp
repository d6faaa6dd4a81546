// Rendering a synced set with --render: the plan the window plays by, from the tracks' beats in
// the analysis cache; the same samples every time.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kick_discs.h"
#include "set/set_file.h"
#include "set/sync_file.h"
#include "shell/command_line.h"
#include "shell/render.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

// Disc positions count 75 frames to the second, so the mix point is frame 1500 and the end mark
// frame 2250, which leaves ten seconds between them.
constexpr int32_t kMix = 20 * kFramesPerSecond;
constexpr int32_t kEnd = 30 * kFramesPerSecond;
// Longer than kEnd, so the first entry ends at its mark and not at the end of its disc.
constexpr int kSeconds = 40;

class SyncedRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder and the environment belong to the whole process, so both are kept here
    // for TearDown to put back.
    previous_ = QDir::currentPath();
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    QDir::setCurrent(dir_.path());
    // The rendering reads the analyses from the user's cache: this test's own.
    qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
    // The discs' analyses go into the korbix folder below the XDG_CACHE_HOME set above; the two
    // paths must stay in step.
    const std::string cache = dir_.filePath("cache/korbix").toStdString();
    a_ = writeKickDisc(dir_.filePath("disc-a").toStdString(), cache, 120, 0.1, kSeconds, 0);
    // Of another length: discs of one table of contents are one disc.
    b_ = writeKickDisc(dir_.filePath("disc-b").toStdString(), cache, 126, 0.3, kSeconds + 5, 1);
    QFile set(dir_.filePath("backup.cds"));
    ASSERT_TRUE(set.open(QIODevice::WriteOnly));
    // The count has to match the two records that follow and the sync data's entryCount.
    ASSERT_TRUE(writeSetHeader(set, 2));
    ASSERT_TRUE(writeSetRecord(set, kickEntry(a_, 0, 0, kEnd, kMix)));
    ASSERT_TRUE(writeSetRecord(set, kickEntry(b_, 1, 2 * kFramesPerSecond + 11, b_.seconds * kFramesPerSecond,
                                              b_.seconds * kFramesPerSecond)));
    // Flushes the set to disk; the rendering opens it by itself.
    set.close();
    SetSyncData sync;
    sync.entryCount = 2;
    // The mark carries disc b's diskId, so b_ must be written before this.
    sync.marks = {{1, b_.diskId, 1}};
    const std::string text = syncFileText(sync);
    QFile file(dir_.filePath("backup.cds.sync"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  void TearDown() override {
    QDir::setCurrent(previous_);
    // qgetenv gives a null array for an unset variable, which is then unset again instead of being
    // left empty.
    if (previousCache_.isNull()) {
      qunsetenv("XDG_CACHE_HOME");
    } else {
      qputenv("XDG_CACHE_HOME", previousCache_);
    }
  }

  CommandLine line(const QString& out) const {
    CommandLine l;
    l.virtualDrives = true;
    l.disc1 = QString::fromStdString(a_.folder);
    l.disc2 = QString::fromStdString(b_.folder);
    l.renderFile = dir_.filePath(out);
    l.verbosity = CommandLine::Verbosity::quiet;
    return l;
  }
  // A file that cannot be opened gives an empty array, so callers check the size before comparing.
  QByteArray bytesOf(const QString& name) const {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QString previous_;
  QByteArray previousCache_;
  KickDisc a_;
  KickDisc b_;
};

TEST_F(SyncedRenderTest, TheRenderingPlaysTheKicksTogetherAndTheSameSamplesEveryTime) {
  ASSERT_EQ(renderSet(line(QStringLiteral("one.wav"))), 0);
  ASSERT_EQ(renderSet(line(QStringLiteral("two.wav"))), 0);
  const QByteArray one = bytesOf(QStringLiteral("one.wav"));
  ASSERT_GT(one.size(), 44);
  // Compared inside EXPECT_TRUE so that a failure does not print both sound files.
  EXPECT_TRUE(one == bytesOf(QStringLiteral("two.wav")));

  const std::vector<int16_t> samples = readSoundFile(dir_.filePath("one.wav").toStdString());
  std::vector<float> heard(samples.begin(), samples.end());
  const KickPairs pairs = pairKicks(kickOnsets(heard, 0), kickOnsets(heard, 1));
  // Without a least number of pairs, a rendering with hardly any kicks could pass the timing check
  // below.
  EXPECT_GE(pairs.pairs, 19);
  EXPECT_LE(pairs.worstMs, 2.0) << "worst at " << static_cast<double>(pairs.worstAt) / kCdSampleRate << " s";
}

}  // namespace
}  // namespace korbix::test
