// korbix_make_demo as a user runs it: its options answer, and only a folder's name makes a folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace korbix::test {
namespace {

struct Outcome {
  // Stays at -1 when the program did not finish, so a run that hung or never started matches
  // neither the 0 nor the 2 that the tests expect.
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the built program with the given folder as its working directory, so a relative FOLDER
// argument, or a folder made by mistake, ends up inside the test's temporary directory.
Outcome makeDemo(const QString& folder, const QStringList& arguments) {
  QProcess program;
  program.setWorkingDirectory(folder);
  program.start(QStringLiteral(KORBIX_MAKE_DEMO), arguments);
  // The limit is in milliseconds, so two minutes; the wait also returns false when the program
  // could not be started.
  if (!program.waitForFinished(120000)) return {};
  return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
          QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(MakeDemoRun, HelpVersionAndMistakesAnswerWithoutMakingAFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    QStringList arguments;
    int exitCode;
    const char* says;  // on standard output for 0, else on standard error
  } cases[] = {
      {{"--help"}, 0, "Usage: korbix_make_demo [options] [FOLDER]"},
      {{"-h"}, 0, "Usage: korbix_make_demo"},
      {{"--version"}, 0, "korbix_make_demo " KORBIX_EXPECTED_VERSION "\n"},
      {{"--bogus"}, 2, "bogus"},
      {{"one", "two"}, 2, "one folder at most"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome run = makeDemo(dir.path(), c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).contains(QLatin1String(c.says)))
        << run.out.toStdString() << run.err.toStdString();
  }
  // Looked at once, after all the cases have run in the same directory; Hidden is included so that
  // a dot file left behind counts too.
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(MakeDemoRun, WritesTheDiscsTheLibraryAndTheSetIntoTheFolderNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Outcome run = makeDemo(dir.path(), {QStringLiteral("shows")});
  // Stops here on a failed run, since the missing files below would only repeat what standard
  // error already says.
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QDir shows(dir.filePath(QStringLiteral("shows")));
  EXPECT_TRUE(shows.exists(QStringLiteral("Korbix.CDL")));
  EXPECT_TRUE(shows.exists(QStringLiteral("backup.cds")));
  EXPECT_TRUE(shows.exists(QStringLiteral("demo-disc-1/demo-disc-1.cue")));
}

}  // namespace
}  // namespace korbix::test
