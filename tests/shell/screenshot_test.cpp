// The screenshot run: the whole program, started as a user starts it, in a folder of its own.

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace korbix::test {
namespace {

/// Starts the program with `arguments` as a user starts it, in `dir` (empty: where the test runs),
/// without a screen.
void startWithoutScreen(QProcess& korbix, const QString& dir, const QStringList& arguments) {
  // An empty `dir` leaves the program in the test's own folder. The tests that list files or pass
  // relative names give a folder, since the program takes its working directory from here.
  if (!dir.isEmpty()) korbix.setWorkingDirectory(dir);
  // setProcessEnvironment replaces the whole environment, so this starts from a copy of the test's
  // own; otherwise the program would lose variables such as PATH and HOME.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  korbix.setProcessEnvironment(env);
  // start() does not wait. The caller has to call waitForFinished or waitForStarted before it
  // looks at the exit code, the output or the files.
  korbix.start(QStringLiteral(KORBIX_PROGRAM), arguments);
}

TEST(ScreenshotRunTest, WritesThePictureAndNoLibraryOrSetFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Declared after `dir`, so destroyed before it: a program still running when an ASSERT leaves
  // the test is killed before its folder is removed.
  QProcess korbix;
  const QString png = dir.filePath(QStringLiteral("window.png"));
  startWithoutScreen(korbix, dir.path(), {QStringLiteral("--virtual"), QStringLiteral("--screenshot"), png});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  // An exit code means something only after a normal exit, so a crash is ruled out separately.
  EXPECT_EQ(korbix.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(korbix.exitCode(), 0);
  // Only the picture: a look at the window is no session whose library and set are kept.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(), "window.png");
}

/// The picture `--screenshot` writes with these further arguments, in a folder of its own.
QImage screenshot(const QStringList& more) {
  QTemporaryDir dir;
  QProcess korbix;
  const QString png = dir.filePath(QStringLiteral("window.png"));
  startWithoutScreen(korbix, dir.path(),
                     QStringList{QStringLiteral("--virtual"), QStringLiteral("--screenshot"), png} + more);
  // A timeout, a failed start or a non-zero status gives a null image. Callers assert that a
  // picture is not null before they rely on it, because two null images compare equal.
  if (!korbix.waitForFinished(60000) || korbix.exitCode() != 0) return {};
  // The constructor reads the file into memory here, before `dir` removes it on return.
  return QImage(png);
}

TEST(ScreenshotRunTest, TheTabOptionChoosesThePageAndWithoutItThePictureIsTheStartPage) {
  const QImage start = screenshot({});
  ASSERT_FALSE(start.isNull());
  std::vector<QImage> pages;
  // The order fixes the indexes used below: pages[0] is CDPlayer, pages[1] is MixUp and pages[2]
  // is CDLib.
  for (const char* tab : {"CDPlayer", "MixUp", "CDLib"}) {
    SCOPED_TRACE(tab);
    pages.push_back(screenshot({QStringLiteral("--screenshot-tab"), QString::fromLatin1(tab)}));
    // ASSERT leaves the test on a failed run. A null image would otherwise satisfy the EXPECT_NE
    // checks below, as it differs from any real picture.
    ASSERT_FALSE(pages.back().isNull());
    // Images of different sizes are never equal, so the size is held the same to make the
    // differences below come from what is drawn.
    EXPECT_EQ(pages.back().size(), start.size());
  }
  EXPECT_EQ(pages[1], start) << "MixUp is the page shown at start";
  EXPECT_NE(pages[0], start);
  EXPECT_NE(pages[2], start);
  EXPECT_NE(pages[0], pages[2]);
}

TEST(ProgramOptionsTest, QtsOwnOptionsReachQtAndOptionsTakeTheirValueAfterAnEqualsSign) {
  const QImage fusion = screenshot({});
  ASSERT_FALSE(fusion.isNull());
  // Korbix keeps one look of its own unless the user asks Qt for another.
  const QImage windows = screenshot({QStringLiteral("-style"), QStringLiteral("Windows")});
  ASSERT_FALSE(windows.isNull());
  EXPECT_EQ(windows.size(), fusion.size());
  EXPECT_NE(windows, fusion);
  // Neither option may change the picture: offscreen is already the platform from the environment,
  // and MixUp is the start page. A refused option gives a null image, which cannot equal `fusion`.
  EXPECT_EQ(screenshot({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                        QStringLiteral("--screenshot-tab=MixUp")}),
            fusion);
}

TEST(ProgramOptionsTest, AnOptionNeitherKorbixNorQtKnowsIsRefused) {
  // Both spellings are tried because Qt's own options may come with a single dash, so that form
  // must not slip through unreported.
  for (const char* option : {"--loud", "-loud"}) {
    SCOPED_TRACE(option);
    QProcess korbix;
    startWithoutScreen(korbix, QString(), {QStringLiteral("--list-drives"), QString::fromLatin1(option)});
    ASSERT_TRUE(korbix.waitForFinished(60000));
    EXPECT_EQ(korbix.exitCode(), 2);
    // The message has to repeat the option as typed, dashes included: "unknown option --loud" in
    // the first round, "unknown option -loud" in the second.
    EXPECT_TRUE(korbix.readAllStandardError().contains(QByteArray("unknown option ") + option));
  }
}

TEST(ProgramOptionsTest, AnUnknownCodePageIsRefusedBeforeAnythingStarts) {
  QProcess korbix;
  startWithoutScreen(
      korbix, QString(),
      {QStringLiteral("--codepage"), QStringLiteral("klingon"), QStringLiteral("--list-drives")});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  EXPECT_EQ(korbix.exitCode(), 2);
  EXPECT_TRUE(korbix.readAllStandardError().contains("unknown code page klingon"));
}

TEST(ProgramOptionsTest, TheSettingsFileIsReadAtStartAndTheCommandLineGoesOverIt) {
  QTemporaryDir config;
  // QFile::open creates a file but no folders, so the korbix folder has to exist first.
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("korbix"))));
  {
    // The file's destructor at the end of this block closes it and flushes the text to disk before
    // the program starts.
    QFile file(config.filePath(QStringLiteral("korbix/korbix.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[library]\ncodepage=klingon\n");
  }
  // Starts the program by itself instead of through startWithoutScreen, which would set an
  // environment without XDG_CONFIG_HOME.
  const auto run = [&](const QStringList& arguments) {
    QProcess korbix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    korbix.setProcessEnvironment(env);
    korbix.start(QStringLiteral(KORBIX_PROGRAM), QStringList{QStringLiteral("--virtual"), QStringLiteral("--list-drives")} + arguments);
    korbix.waitForFinished(60000);
    return std::make_pair(korbix.exitCode(), korbix.readAllStandardError());
  };
  const auto [fromFile, said] = run({});
  EXPECT_EQ(fromFile, 2);
  // No argument names klingon in this run, so the message can only come from the settings file.
  EXPECT_TRUE(said.contains("unknown code page klingon")) << said.toStdString();
  // The settings file still says klingon. Status 0 therefore shows that the command line's value
  // replaces the file's before the code page is checked.
  EXPECT_EQ(run({QStringLiteral("--codepage=UTF-8")}).first, 0);
}

TEST(ProgramOptionsTest, ARecordingOfAnUnknownFileTypeIsRefusedBeforeAnythingStarts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess korbix;
  startWithoutScreen(
      korbix, dir.path(),
      {QStringLiteral("--virtual"), QStringLiteral("--record"), dir.filePath(QStringLiteral("mix.mp3"))});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  EXPECT_EQ(korbix.exitCode(), 2);
  EXPECT_TRUE(korbix.readAllStandardError().contains("unknown sound file type"));
  // The recording's path and the working directory are both in `dir`, so a file made in either
  // place would show here.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "not even the library or a set";
}

TEST(ProgramSignalTest, ASigtermDuringAStartUpBoxEndsWithStatusZeroAndWritesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A library cut short: at start it is set aside, and then its box waits for the user.
  const QByteArray damaged(
      "KORBIX-CDLIB\x1A\x01\x00\x00\x00\x09"
      "0012",
      22);
  {
    QFile file(dir.filePath(QStringLiteral("korbix.cdl")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The array holds its length, 22 bytes (12 + 6 + 4), so its zero bytes are written too. Passed
    // as a plain C string, the data would end at the first zero, after 14 bytes.
    file.write(damaged);
  }
  QProcess korbix;
  startWithoutScreen(korbix, dir.path(), {QStringLiteral("--virtual")});
  ASSERT_TRUE(korbix.waitForStarted(30000));
  const QStringList aside{QStringLiteral("korbix.cdl.unreadable-*")};
  // Polls for up to 30 seconds (600 times 50 ms). waitForFinished serves as the pause and ends the
  // loop early if the program exits.
  for (int i = 0; i < 600 && QDir(dir.path()).entryList(aside, QDir::Files).isEmpty(); ++i)
    if (korbix.waitForFinished(50)) break;
  // Checked before the file count, so that a program that ended by itself is reported with its
  // error output and no signal goes to a dead process.
  ASSERT_EQ(korbix.state(), QProcess::Running) << korbix.readAllStandardError().toStdString();
  ASSERT_EQ(QDir(dir.path()).entryList(aside, QDir::Files).size(), 1);

  ::kill(static_cast<pid_t>(korbix.processId()), SIGTERM);
  ASSERT_TRUE(korbix.waitForFinished(30000)) << "the box held the program";
  // A process that SIGTERM kills by default is reported as CrashExit; NormalExit shows that the
  // program caught the signal and ended by itself.
  EXPECT_EQ(korbix.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(korbix.exitCode(), 0);
  // Nothing written: no library, no backup set; the damaged file kept as it was.
  const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  // Hidden files are listed too, so a leftover such as .korbix.lock would make the count two.
  ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
  QFile kept(dir.filePath(files.front()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
}

TEST(ProgramOptionsTest, ListDrivesFailsWhenAnImageItWasGivenCannotBeOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile bad(dir.filePath(QStringLiteral("bad.cue")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The sheet is well formed but its sound file is never made, so opening fails on gone.wav, the
    // name expected in the error output.
    bad.write("FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  }
  QProcess korbix;
  startWithoutScreen(korbix, dir.path(),
                     {QStringLiteral("--disc1"), QStringLiteral("bad.cue"), QStringLiteral("--list-drives")});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  // Status 1 differs from the 2 that the tests above expect for refused options: here the
  // arguments were understood and the work failed.
  EXPECT_EQ(korbix.exitCode(), 1) << "a script that lists the drives must hear that a disc is missing";
  EXPECT_TRUE(korbix.readAllStandardError().contains("gone.wav"));
  // The drives are listed all the same.
  const QByteArray out = korbix.readAllStandardOutput();
  EXPECT_TRUE(out.contains("CD1: virtual drive 1\n     no disc")) << out.toStdString();
}

TEST(ProgramOptionsTest, VersionPrintsTheProjectsVersion) {
  QProcess korbix;
  korbix.start(QStringLiteral(KORBIX_PROGRAM), {QStringLiteral("--version")});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  EXPECT_EQ(korbix.exitCode(), 0);
  // The literals are joined at compile time, so KORBIX_EXPECTED_VERSION must be a string literal.
  // The whole output is compared, so one extra line fails.
  EXPECT_EQ(korbix.readAllStandardOutput().toStdString(), "korbix " KORBIX_EXPECTED_VERSION "\n");
}

TEST(ProgramOptionsTest, DirCreatesTheFolderAndRunsInIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Neither `data` nor `data/korbix` exists yet, so --dir has to make both levels.
  const QString files = dir.filePath(QStringLiteral("data/korbix"));
  QProcess korbix;
  // A relative name is where the user is, not in the folder --dir makes.
  startWithoutScreen(korbix, dir.path(),
                     {QStringLiteral("--dir"), files, QStringLiteral("--virtual"),
                      QStringLiteral("--screenshot"), QStringLiteral("window.png")});
  ASSERT_TRUE(korbix.waitForFinished(60000));
  EXPECT_EQ(korbix.exitCode(), 0) << korbix.readAllStandardError().toStdString();
  EXPECT_TRUE(QDir(files).exists());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("window.png"))));
  EXPECT_FALSE(QFile::exists(QDir(files).filePath(QStringLiteral("window.png"))));
}

/// The picture of the start page, the program started with `environment` over the test's own (an
/// empty value unsets the variable).
QImage screenshotIn(const std::vector<std::pair<QString, QString>>& environment) {
  QTemporaryDir dir;
  QProcess korbix;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The tester's own locale must not leak in: a set LC_ALL or LANGUAGE would go over the LANG a
  // test passes.
  for (const char* locale : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    env.remove(QString::fromLatin1(locale));
  // Applied last, so the caller's values go over the cleared locale and the platform set above.
  for (const auto& [name, value] : environment) {
    if (value.isEmpty()) {
      env.remove(name);
    } else {
      env.insert(name, value);
    }
  }
  korbix.setProcessEnvironment(env);
  korbix.setWorkingDirectory(dir.path());
  const QString png = dir.filePath(QStringLiteral("window.png"));
  korbix.start(QStringLiteral(KORBIX_PROGRAM),
               {QStringLiteral("--virtual"), QStringLiteral("--screenshot"), png});
  if (!korbix.waitForFinished(60000) || korbix.exitCode() != 0) return {};
  return QImage(png);
}

TEST(ScreenshotRunTest, TheWindowSpeaksTheUsersLanguageUnlessTheSettingsChooseOne) {
  const QImage english = screenshotIn({{QStringLiteral("LANG"), QStringLiteral("C")}});
  const QImage russian = screenshotIn({{QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8")}});
  // LC_MESSAGES is given alone, with LANG cleared, so it has to be enough to choose the language.
  const QImage german = screenshotIn({{QStringLiteral("LC_MESSAGES"), QStringLiteral("de_DE.UTF-8")}});
  ASSERT_FALSE(english.isNull());
  ASSERT_FALSE(russian.isNull());
  ASSERT_FALSE(german.isNull());
  EXPECT_NE(english, russian);
  EXPECT_NE(english, german);
  EXPECT_NE(russian, german);
  // A language without a translation keeps English.
  EXPECT_EQ(screenshotIn({{QStringLiteral("LANG"), QStringLiteral("sw_KE.UTF-8")}}), english);

  // The Preferences box's choice goes over the locale.
  QTemporaryDir config;
  QDir(config.path()).mkpath(QStringLiteral("korbix"));
  // Both languages differ from the German locale passed below, so neither picture can come from
  // the locale. The pairs hold pointers to the pictures taken above.
  for (const auto& [language, expected] : {std::pair{"ru", &russian}, std::pair{"en", &english}}) {
    SCOPED_TRACE(language);
    QFile file(config.filePath(QStringLiteral("korbix/korbix.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[window]\nlanguage=") + language + '\n');
    // Closed before the program starts, or the text could still sit in the buffer.
    file.close();
    EXPECT_EQ(screenshotIn({{QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
                            {QStringLiteral("XDG_CONFIG_HOME"), config.path()}}),
              *expected);
  }
}

}  // namespace
}  // namespace korbix::test
