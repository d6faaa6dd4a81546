// The screenshot run: the whole program, started as a user starts it, in a folder of its own.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace korbix::test {
namespace {

TEST(ScreenshotRunTest, WritesThePictureAndNoLibraryOrSetFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess korbix;
  korbix.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  korbix.setProcessEnvironment(env);
  const QString png = dir.filePath(QStringLiteral("window.png"));
  korbix.start(QStringLiteral(KORBIX_PROGRAM),
               {QStringLiteral("--virtual"), QStringLiteral("--screenshot"), png});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  EXPECT_EQ(korbix.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(korbix.exitCode(), 0);
  // Only the picture: a look at the window is no session whose library and set are kept.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(), "window.png");
}

TEST(ProgramOptionsTest, AnUnknownCodePageIsRefusedBeforeAnythingStarts) {
  QProcess korbix;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  korbix.setProcessEnvironment(env);
  korbix.start(QStringLiteral(KORBIX_PROGRAM), {QStringLiteral("--codepage"), QStringLiteral("klingon"), QStringLiteral("--list-drives")});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  EXPECT_EQ(korbix.exitCode(), 2);
  EXPECT_TRUE(korbix.readAllStandardError().contains("unknown code page klingon"));
}

}  // namespace
}  // namespace korbix::test
