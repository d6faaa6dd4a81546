// Two starts on one folder, run as a user runs them: the second never touches the first one's
// files, names its process, and hands an image over; a Korbix that was killed leaves no lock that
// holds.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "test_discs.h"

namespace korbix::test {
namespace {

QProcessEnvironment offscreen() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

struct Outcome {
  int exitCode = -1;
  QString err;
};

Outcome runKorbix(const QString& folder, const QStringList& arguments) {
  QProcess korbix;
  korbix.setProcessEnvironment(offscreen());
  korbix.setWorkingDirectory(folder);
  korbix.start(QStringLiteral(KORBIX_PROGRAM), arguments);
  if (!korbix.waitForFinished(60000)) return {};
  return {korbix.exitCode(), QString::fromLocal8Bit(korbix.readAllStandardError())};
}

TEST(SecondStartRun, TheSecondStartOnAFolderIsRefusedWithTheFirstOnesProcessOrHandsItsImageOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString lockFile = QDir(dir.path()).filePath(QStringLiteral(".korbix.lock"));
  QProcess first;
  first.setProcessEnvironment(offscreen());
  first.setWorkingDirectory(dir.path());
  first.start(QStringLiteral(KORBIX_PROGRAM), {QStringLiteral("--virtual")});
  ASSERT_TRUE(first.waitForStarted(30000));
  for (int i = 0; i < 600 && !QFile::exists(lockFile); ++i) first.waitForFinished(50);
  ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
  ASSERT_TRUE(QFile::exists(lockFile));
  const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

  // Rewriting the files under the running Korbix would lose them at its exit.
  const Outcome convert = runKorbix(dir.path(), {QStringLiteral("--convert-library"),
                                                 QStringLiteral("windows-1251"), QStringLiteral("UTF-8")});
  EXPECT_EQ(convert.exitCode, 1);
  EXPECT_TRUE(convert.err.contains(QStringLiteral("already runs on the folder")));
  EXPECT_TRUE(convert.err.contains(QStringLiteral("(process %1)").arg(first.processId())))
      << convert.err.toStdString();

  // A file manager opening an image: the running window takes it.
  QTemporaryDir music;
  const QString image = QDir(music.path()).filePath(QStringLiteral("live.wav"));
  writeSoundFile(image.toStdString(), std::vector<int16_t>(44100 * 2, 9));
  EXPECT_EQ(runKorbix(dir.path(), {image}).exitCode, 0);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before)
      << "the later start wrote nothing";
  EXPECT_EQ(first.state(), QProcess::Running);

  // Killed, the first leaves its lock behind; it holds nothing any more.
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  ASSERT_TRUE(first.waitForFinished(30000));
  ASSERT_TRUE(QFile::exists(lockFile));
  const Outcome after = runKorbix(dir.path(), {QStringLiteral("--convert-library"),
                                               QStringLiteral("windows-1251"), QStringLiteral("UTF-8")});
  EXPECT_FALSE(after.err.contains(QStringLiteral("already runs"))) << after.err.toStdString();
  EXPECT_FALSE(QFile::exists(lockFile)) << "the conversion took the stale lock and gave it back";
}

}  // namespace
}  // namespace korbix::test
