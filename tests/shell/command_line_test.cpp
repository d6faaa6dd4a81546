#include <gtest/gtest.h>

#include <QDir>

#include "shell/command_line.h"

namespace korbix::test {
namespace {

// Lets a test leave out the error text it has no use for. The parser itself gets a string in
// either case, and a caller's string is overwritten on success as well.
std::optional<CommandLine> parse(const QStringList& args, QString* error = nullptr) {
  QString e;
  auto line = parseCommandLine(args, e);
  if (error != nullptr) *error = e;
  return line;
}

TEST(CommandLine, ReadsEveryOptionWithItsValue) {
  const auto line = parse({"--virtual",
                           "--disc1",
                           "a.cue",
                           "--disc2",
                           "b",
                           "--shelf",
                           "s",
                           "--render",
                           "o.wav",
                           "--set",
                           "x.cds",
                           "--audio-device",
                           "2",
                           "--buffer-frames",
                           "256",
                           "--codepage",
                           "windows-1252",
                           "--screenshot",
                           "p.png",
                           "--screenshot-tab",
                           "cdlib",
                           "--list-drives"});
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->virtualDrives);
  EXPECT_EQ(line->disc1, "a.cue");
  EXPECT_EQ(line->disc2, "b");
  EXPECT_EQ(line->shelf, "s");
  EXPECT_EQ(line->renderFile, "o.wav");
  EXPECT_EQ(line->setFile, "x.cds");
  EXPECT_EQ(line->audioDevice, "2");
  EXPECT_EQ(line->bufferFrames, 256);
  EXPECT_EQ(line->codePage, "windows-1252");
  EXPECT_EQ(line->screenshotFile, "p.png");
  EXPECT_EQ(line->screenshotTab, "CDLib") << "the page by its caption, in any case";
  EXPECT_TRUE(line->listDrives);
  EXPECT_TRUE(line->hasParameters);
}

TEST(CommandLine, ReadsHowARenderingReportsAndWhatToRecord) {
  // Without --quiet or --verbose the verbosity is progress, for rendering and recording alike. The
  // third case puts the switch before --render to show that the order does not matter.
  const struct {
    QStringList args;
    CommandLine::Verbosity verbosity;
    const char* record;
  } cases[] = {
      {{"--render", "o.flac"}, CommandLine::Verbosity::progress, ""},
      {{"--render", "o.flac", "--quiet"}, CommandLine::Verbosity::quiet, ""},
      {{"--verbose", "--render", "o.flac"}, CommandLine::Verbosity::verbose, ""},
      {{"--record", "mix.flac"}, CommandLine::Verbosity::progress, "mix.flac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qPrintable(c.args.join(' ')));
    const auto line = parse(c.args);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->verbosity, c.verbosity);
    EXPECT_EQ(line->recordFile, c.record);
  }
  QString error;
  EXPECT_FALSE(parse({"--record"}, &error));
  EXPECT_EQ(error, "--record needs a value");
}

TEST(CommandLine, AValueMayFollowTheOptionAfterAnEqualsSignOrAsTheNextWord) {
  const struct {
    QStringList args;
    const char* directory;
    int bufferFrames;
  } cases[] = {
      {{"--dir=/srv/mix", "--buffer-frames=256"}, "/srv/mix", 256},
      {{"--dir", "/srv/mix", "--buffer-frames", "256"}, "/srv/mix", 256},
      // One dash is two, as with Qt's own options.
      {{"-dir", "/srv/mix", "-buffer-frames=256"}, "/srv/mix", 256},
      // The value is taken as it stands, even with an equals sign or a dash in it.
      {{"--dir=/srv/a=b", "--buffer-frames", "64"}, "/srv/a=b", 64},
      {{"--dir", "--virtual"}, "--virtual", 0},
      // Given twice, the last one holds; so between --dir and --user-dir.
      {{"--dir", "/a", "--dir=/b"}, "/b", 0},
      {{"--user-dir", "--dir", "/b"}, "/b", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString error;
    const auto line = parse(c.args, &error);
    ASSERT_TRUE(line) << error.toStdString();
    EXPECT_EQ(line->directory, c.directory);
    EXPECT_EQ(line->bufferFrames, c.bufferFrames);
  }
  EXPECT_EQ(parse({"--quiet", "--verbose"})->verbosity, CommandLine::Verbosity::verbose);
  EXPECT_EQ(parse({"--verbose", "--quiet"})->verbosity, CommandLine::Verbosity::quiet);
  EXPECT_TRUE(parse({"-h"})->showHelp);
  EXPECT_TRUE(parse({"--help"})->showHelp);
}

TEST(CommandLine, ConvertLibraryTakesTwoCodePagesInEitherForm) {
  for (const QStringList& args : {QStringList{"--convert-library", "windows-1251", "utf-8"},
                                  QStringList{"--convert-library=windows-1251", "utf-8"},
                                  QStringList{"--dir", "/x", "--convert-library", "windows-1251", "utf-8", "--quiet"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const auto line = parse(args);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->convertFrom, "windows-1251");
    EXPECT_EQ(line->convertTo, "utf-8");
  }
  QString error;
  EXPECT_FALSE(parse({"--convert-library=windows-1251"}, &error));
  EXPECT_EQ(error, "--convert-library needs a value");
}

TEST(CommandLine, QtsOwnOptionsPassUntilQtHasTakenThemOut) {
  const QStringList args{"-style", "Windows", "-platform=offscreen", "--virtual", "--disc1=a.cue"};
  // Before QApplication exists: the one-dash options are Qt's, and the words after them may be
  // their values.
  QString error;
  const auto early = parseCommandLine(args, error, ForeignOptions::passed);
  ASSERT_TRUE(early) << error.toStdString();
  EXPECT_TRUE(early->virtualDrives);
  EXPECT_EQ(early->disc1, "a.cue");
  // After: the same words are mistakes.
  EXPECT_FALSE(parseCommandLine(args, error, ForeignOptions::refused));
  EXPECT_EQ(error, "unknown option -style");
  // A two-dash word nobody knows is a mistake at once: it is no option of Qt's.
  EXPECT_FALSE(parseCommandLine({"-style", "Windows", "--loud"}, error, ForeignOptions::passed));
  EXPECT_EQ(error, "unknown option --loud");
  // Missing values are found before QApplication too.
  EXPECT_FALSE(parseCommandLine({"-style", "Windows", "--record"}, error, ForeignOptions::passed));
  EXPECT_EQ(error, "--record needs a value");
}

TEST(CommandLine, TheWordsAfterTheOptionsAreImagesToOpen) {
  const struct {
    QStringList args;
    QStringList images;
  } cases[] = {
      {{"--user-dir", "/music/a.cue"}, {"/music/a.cue"}},
      // As a file manager passes them, before or after the options.
      {{"a.cue", "--virtual", "b.toc", "c.nrg"}, {"a.cue", "b.toc", "c.nrg"}},
      // After "--" even a name that starts with a dash.
      {{"--", "-live.cue", "--virtual"}, {"-live.cue", "--virtual"}},
      {{"--convert-library", "windows-1251", "utf-8"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const auto line = parse(c.args);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->images, c.images);
  }
  EXPECT_FALSE(parse({"--", "-live.cue"})->virtualDrives);
}

TEST(CommandLine, TheSettingsAreTheDefaultsThatTheEnvironmentAndTheOptionsGoOver) {
  qunsetenv("KORBIX_CODEPAGE");
  qunsetenv("KORBIX_MUSICBRAINZ_CONTACT");
  UserSettings settings;
  settings.audioDevice = "USB Audio";
  settings.cueChannels = true;
  settings.bufferFrames = 256;
  settings.codePage = "UTF-8";
  settings.lookupContact = "dj@example.org";
  settings.keyLockQuality = VoiceStretch::Engine::faster;
  QString error;
  EXPECT_EQ(parseCommandLine({}, error)->keyLockQuality, VoiceStretch::Engine::finer) << "the default";
  const auto fromSettings = parseCommandLine({}, error, ForeignOptions::refused, settings);
  ASSERT_TRUE(fromSettings);
  EXPECT_EQ(fromSettings->audioDevice, "USB Audio");
  EXPECT_TRUE(fromSettings->cueChannels);
  EXPECT_EQ(fromSettings->bufferFrames, 256);
  EXPECT_EQ(fromSettings->codePage, "UTF-8");
  EXPECT_EQ(fromSettings->musicBrainzContact, "dj@example.org");
  EXPECT_EQ(fromSettings->keyLockQuality, VoiceStretch::Engine::faster);
  EXPECT_EQ(fromSettings->musicBrainzUrl, "https://musicbrainz.org") << "what the settings leave is the default";

  const auto overridden = parseCommandLine(
      {"--audio-device=pulse", "--buffer-frames", "1024", "--cue-device", "Headset", "--key-lock", "finer"}, error,
      ForeignOptions::refused, settings);
  ASSERT_TRUE(overridden) << error.toStdString();
  EXPECT_EQ(overridden->audioDevice, "pulse");
  EXPECT_EQ(overridden->bufferFrames, 1024);
  EXPECT_EQ(overridden->keyLockQuality, VoiceStretch::Engine::finer);
  // The headphones the command line names replace the settings' headphones whole.
  EXPECT_FALSE(overridden->cueChannels);
  EXPECT_EQ(overridden->cueDevice, "Headset");

  qputenv("KORBIX_CODEPAGE", "koi8-r");
  EXPECT_EQ(parseCommandLine({}, error, ForeignOptions::refused, settings)->codePage, "koi8-r");
  qunsetenv("KORBIX_CODEPAGE");
}

TEST(CommandLine, TheHeadphonesGoOnChannelsThreeAndFourOrOnADeviceOfTheirOwn) {
  EXPECT_FALSE(parse({})->cueChannels);
  // A plain flag is enough for the result, because 3,4 is accepted as the value and 1,2 is refused
  // further down.
  EXPECT_TRUE(parse({"--cue-channels", "3,4"})->cueChannels);
  EXPECT_EQ(parse({"--cue-device", "USB headset"})->cueDevice, "USB headset");
}

TEST(CommandLine, NoArgumentsMeansNoParametersAndTheDefaultCodePage) {
  // A code page set in the user's own environment would otherwise replace the default checked
  // here.
  qunsetenv("KORBIX_CODEPAGE");
  const auto line = parse({});
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->hasParameters);
  EXPECT_EQ(line->codePage, "windows-1251");
}

TEST(CommandLine, TheEnvironmentNamesTheCodePageUnlessTheOptionDoes) {
  qputenv("KORBIX_CODEPAGE", "koi8-r");
  EXPECT_EQ(parse({})->codePage, "koi8-r");
  // The variable still says koi8-r at this point, so cp1252 can have come from the option alone.
  EXPECT_EQ(parse({"--codepage", "cp1252"})->codePage, "cp1252");
  // Later tests in the same process would otherwise read koi8-r.
  qunsetenv("KORBIX_CODEPAGE");
}

TEST(CommandLine, AnalyseTakesTheImagesAfterTheOptions) {
  const auto line = parse({"--analyse", "a.cue", "--json", "shelf/", "--", "--odd name.cue"});
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->analyse);
  EXPECT_TRUE(line->json);
  EXPECT_EQ(line->analysePaths, (QStringList{"a.cue", "shelf/", "--odd name.cue"}));
  EXPECT_FALSE(parse({"--analyse", "b.toc"})->json);
}

TEST(CommandLine, RefusesUnknownOptionsMissingValuesAndBadBufferSizes) {
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {{"--loud"}, "unknown option --loud"},
      {{"--loud=yes"}, "unknown option --loud"},
      {{"--virtual=yes"}, "--virtual takes no value"},
      {{"--disc1"}, "--disc1 needs a value"},
      {{"--convert-library", "windows-1251"}, "--convert-library needs a value"},
      {{"--buffer-frames", "8"}, "--buffer-frames takes a number from 16 to 16384"},
      {{"--buffer-frames", "lots"}, "--buffer-frames takes a number from 16 to 16384"},
      {{"--screenshot-tab", "Sets"}, "--screenshot-tab takes one of CDPlayer, MixUp, CDLib"},
      {{"--cue-channels", "1,2"}, "--cue-channels takes 3,4"},
      {{"--key-lock", "best"}, "--key-lock takes finer or faster"},
      {{"--key-lock"}, "--key-lock needs a value"},
      {{"--cue-channels"}, "--cue-channels needs a value"},
      {{"--cue-device"}, "--cue-device needs a value"},
      {{"--cue-channels", "3,4", "--cue-device", "usb"},
       "--cue-channels and --cue-device exclude each other"},
      {{"--analyse"}, "--analyse needs an image or a shelf folder to analyse"},
      {{"--json", "a.cue"}, "--json goes with --analyse"},
      {{"--json"}, "--json goes with --analyse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString error;
    EXPECT_FALSE(parse(c.args, &error));
    EXPECT_EQ(error, QString::fromLatin1(c.error));
  }
}

TEST(CommandLine, TheLookUpServiceContactAndTimeOutComeFromTheOptionsOrTheEnvironment) {
  // Cleared first so that the defaults are what gets parsed, whatever the shell had set.
  for (const char* name :
       {"KORBIX_MUSICBRAINZ_URL", "KORBIX_MUSICBRAINZ_CONTACT", "KORBIX_MUSICBRAINZ_TIMEOUT"})
    qunsetenv(name);
  const auto defaults = parse({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->musicBrainzUrl, "https://musicbrainz.org");
  EXPECT_EQ(defaults->musicBrainzContact, "");
  EXPECT_EQ(defaults->musicBrainzTimeoutSeconds, 15);

  qputenv("KORBIX_MUSICBRAINZ_URL", "http://127.0.0.1:8080");
  qputenv("KORBIX_MUSICBRAINZ_CONTACT", "dj@example.org");
  qputenv("KORBIX_MUSICBRAINZ_TIMEOUT", "40");
  const auto fromEnvironment = parse({});
  ASSERT_TRUE(fromEnvironment);
  EXPECT_EQ(fromEnvironment->musicBrainzUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(fromEnvironment->musicBrainzContact, "dj@example.org");
  EXPECT_EQ(fromEnvironment->musicBrainzTimeoutSeconds, 40);

  // The three variables are still set from above, so these values show that the options win over
  // them.
  const auto fromOptions = parse({"--musicbrainz-url", "http://127.0.0.1:9", "--musicbrainz-contact", "me",
                                  "--musicbrainz-timeout", "5"});
  ASSERT_TRUE(fromOptions);
  EXPECT_EQ(fromOptions->musicBrainzUrl, "http://127.0.0.1:9");
  EXPECT_EQ(fromOptions->musicBrainzContact, "me");
  EXPECT_EQ(fromOptions->musicBrainzTimeoutSeconds, 5);
  for (const char* name :
       {"KORBIX_MUSICBRAINZ_URL", "KORBIX_MUSICBRAINZ_CONTACT", "KORBIX_MUSICBRAINZ_TIMEOUT"})
    qunsetenv(name);

  // The messages name the option and the variable together, since a bad value may have come from
  // either. 0 lies just below the lowest time-out of 1 s, and a file address fails on its scheme.
  const struct {
    QStringList args;
    const char* error;
  } refused[] = {
      {{"--musicbrainz-timeout", "0"},
       "--musicbrainz-timeout (or KORBIX_MUSICBRAINZ_TIMEOUT) takes seconds from 1 to 600"},
      {{"--musicbrainz-timeout", "soon"},
       "--musicbrainz-timeout (or KORBIX_MUSICBRAINZ_TIMEOUT) takes seconds from 1 to 600"},
      {{"--musicbrainz-url", "file:///etc/passwd"},
       "--musicbrainz-url (or KORBIX_MUSICBRAINZ_URL) takes an http:// or https:// address"},
      {{"--musicbrainz-url"}, "--musicbrainz-url needs a value"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString error;
    EXPECT_FALSE(parse(c.args, &error));
    EXPECT_EQ(error, QString::fromLatin1(c.error));
  }
}

TEST(CommandLine, EveryPathIsTakenFromTheFolderKorbixStartsIn) {
  // `korbix --dir ~/dj --render mix.wav` in ~/mixes: the user means ~/mixes/mix.wav, whatever
  // folder --dir makes the working directory after.
  const QDir start(QStringLiteral("/home/dj/mixes"));
  const struct {
    QStringList args;
    QString CommandLine::*field;
    QString anchored;
  } cases[] = {
      {{"--disc1", "a.cue"}, &CommandLine::disc1, "/home/dj/mixes/a.cue"},
      {{"--disc2", "./rips/b.toc"}, &CommandLine::disc2, "/home/dj/mixes/rips/b.toc"},
      {{"--shelf", "../shelf"}, &CommandLine::shelf, "/home/dj/shelf"},
      {{"--render", "mix.wav"}, &CommandLine::renderFile, "/home/dj/mixes/mix.wav"},
      {{"--set", "sets/friday.cds"}, &CommandLine::setFile, "/home/dj/mixes/sets/friday.cds"},
      {{"--record", "live.flac"}, &CommandLine::recordFile, "/home/dj/mixes/live.flac"},
      {{"--screenshot", "window.png"}, &CommandLine::screenshotFile, "/home/dj/mixes/window.png"},
      {{"--render", "/srv/out/mix.wav"}, &CommandLine::renderFile, "/srv/out/mix.wav"},
      // Not given: the default stays, in the folder of the files (backup.cds there).
      {{"--render", "mix.wav"}, &CommandLine::setFile, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    auto line = parse(QStringList{"--dir", "/srv/dj"} + c.args);
    ASSERT_TRUE(line);
    anchorPathOptions(*line, start);
    EXPECT_EQ((*line).*c.field, c.anchored);
    EXPECT_EQ(line->directory, "/srv/dj");
  }
  auto images = parse({"--dir", "data", "one.cue", "/abs/two.cue"});
  ASSERT_TRUE(images);
  anchorPathOptions(*images, start);
  EXPECT_EQ(images->images, QStringList({"/home/dj/mixes/one.cue", "/abs/two.cue"}));
  EXPECT_EQ(images->directory, "data") << "--dir itself is relative to the start by nature";
  auto analysed = parse({"--analyse", "rips", "--dir", "data"});
  ASSERT_TRUE(analysed);
  anchorPathOptions(*analysed, start);
  EXPECT_EQ(analysed->analysePaths, QStringList({"/home/dj/mixes/rips"}));
}

TEST(CommandLine, DirAndUserDirNameTheFolderOfTheFiles) {
  // Kept to be put back at the end, because the cases below overwrite it.
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  // --dir is taken as given whatever the data folder is, while --user-dir adds korbix to it: /data
  // becomes /data/korbix. With neither option the directory stays empty, even though a data folder
  // is set.
  const struct {
    const char* dataHome;  // nullptr: unset
    QStringList args;
    QString directory;
  } cases[] = {
      {"/data", {"--dir", "/srv/mix"}, "/srv/mix"},
      {"/data", {"--user-dir"}, "/data/korbix"},
      // A relative data folder is ignored, as if none were set.
      {"relative", {"--user-dir"}, QDir::homePath() + "/.local/share/korbix"},
      {nullptr, {"--user-dir"}, QDir::homePath() + "/.local/share/korbix"},
      {"/data", {"--virtual"}, ""},
  };
  for (const auto& c : cases) {
    if (c.dataHome != nullptr) {
      qputenv("XDG_DATA_HOME", c.dataHome);
    } else {
      // Unset rather than set to an empty string, so that this case really has no variable.
      qunsetenv("XDG_DATA_HOME");
    }
    const auto line = parse(c.args);
    ASSERT_TRUE(line) << c.args.join(' ').toStdString();
    EXPECT_EQ(line->directory, c.directory) << c.args.join(' ').toStdString();
  }
  qputenv("XDG_DATA_HOME", previous);
  // qgetenv gives an empty array for an unset variable too, and writing that back would leave it
  // set but empty, so it is removed again.
  if (previous.isEmpty()) qunsetenv("XDG_DATA_HOME");

  QString error;
  EXPECT_FALSE(parse({"--dir"}, &error));
  EXPECT_EQ(error, "--dir needs a value");
  // Asking for the version is a successful parse that raises a flag; showing it is left to the
  // caller.
  const auto version = parse({"--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->showVersion);
}

}  // namespace
}  // namespace korbix::test
