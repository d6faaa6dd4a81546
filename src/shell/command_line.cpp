#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QProcessEnvironment>

#include "lookup/names_lookup.h"

namespace korbix {

namespace {
const QString kDefaultCodePage = QStringLiteral("windows-1251");
// Where --help's descriptions start, and the least gap before one.
constexpr qsizetype kHelpColumn = 22;
constexpr qsizetype kHelpGap = 2;

/// An option as the parser knows it and as --help shows it.
struct OptionEntry {
  const char* name;      // without the dashes
  const char* argument;  // what --help shows after the name; empty: a switch
  const char* help;      // --help's lines, '\n' between them
  const char* alias = nullptr;
};

// The option that takes two values, which QCommandLineParser cannot: its second is taken out first.
const QString kConvertOption = QStringLiteral("convert-library");

// Every option, in the order --help lists them.
const OptionEntry kOptions[] = {
    {"dir", "DIR",
     "keep the library and the sets in DIR (created when missing); the\n"
     "paths given to the other options are still taken from where you are"},
    {"user-dir", "",
     "the same for the user's own folder, $XDG_DATA_HOME/korbix\n"
     "(~/.local/share/korbix); the menu entry starts Korbix so"},
    {"screenshot", "FILE", "write a PNG of the main window after start-up, then exit"},
    {"screenshot-tab", "T", "the page that screenshot shows: CDPlayer, MixUp (the default) or CDLib"},
    {"codepage", "NAME",
     "code page of names in the library and set files\n"
     "(default windows-1251, or UTF-8 for names in any script;\n"
     "also KORBIX_CODEPAGE)"},
    {"convert-library", "FROM TO",
     "rewrite the names of the library and the sets from code\n"
     "page FROM to TO (keeping the old files beside them), then exit"},
    {"virtual", "", "two virtual drives that play disc images"},
    {"disc1", "PATH",
     "put this image into drive 1 at start (a cue sheet, .toc, .nrg,\n"
     "a folder of audio files or one audio file)"},
    {"disc2", "PATH", "the same for drive 2"},
    {"shelf", "DIR", "images that the disc change prompt may load by itself"},
    {"list-drives", "", "print the drives Korbix would use and their discs, then exit"},
    {"analyse", "",
     "analyse the images (as --disc1 takes) or shelf folders named after\n"
     "the options: print each track's length, tempo, first beat and\n"
     "downbeat, key and loudness, a line a track, then exit (the cache\n"
     "keeps what was analysed)"},
    {"json", "", "--analyse prints one JSON object a track"},
    {"render", "OUT",
     "play the set (backup.cds, or --set FILE) into OUT, then exit: .flac,\n"
     ".wav (RF64 past 4 GiB) or .ogg, with the track list OUT's name .txt\n"
     "and the cue sheet .cue beside it; .toc: a disc image to burn with\n"
     "cdrdao (OUT's name .bin, a track per entry, CD-Text, at most 79:57)"},
    {"set", "FILE", "the set for --render"},
    {"quiet", "", "--render prints only the outcome"},
    {"verbose", "", "--render prints every status text too"},
    {"record", "FILE",
     "record what the master plays into FILE (.flac, .wav or .ogg) from\n"
     "the start, with its track list and cue sheet"},
    {"broadcast", "URL",
     "broadcast what the master plays from the start, to a streaming server\n"
     "at icecast://user@host:port/mount (the password from korbix.conf or\n"
     "KORBIX_BROADCAST_PASSWORD; a mount ending .opus streams Opus)"},
    {"audio-device", "DEV", "the sound device by name or number (default: the system's)"},
    {"cue-channels", "3,4", "the headphone cue on channels 3 and 4 of the sound device"},
    {"cue-device", "DEV", "the headphone cue on a sound device of its own"},
    {"list-audio-devices", "", "print the sound devices, then exit"},
    {"buffer-frames", "N", "frames per audio buffer"},
    {"key-lock", "QUALITY",
     "the decks' key lock: finer (Rubber Band's R3, the default) or\n"
     "faster (R2, about a third of the processor time)"},
    {"musicbrainz-url", "URL",
     "the service \"Look up names\" asks (default\n"
     "https://musicbrainz.org; also KORBIX_MUSICBRAINZ_URL)"},
    {"musicbrainz-contact", "TEXT",
     "an e-mail address or web page for the service's\n"
     "User-Agent (also KORBIX_MUSICBRAINZ_CONTACT)"},
    {"musicbrainz-timeout", "S",
     "seconds a look-up waits for its answer (default 15;\n"
     "also KORBIX_MUSICBRAINZ_TIMEOUT)"},
    {"version", "", "the version, then exit"},
    {"help", "", "this text", "h"},
};

bool takesValue(const OptionEntry& entry) {
  return entry.argument[0] != '\0';
}

const OptionEntry* findOption(const QString& name) {
  for (const OptionEntry& entry : kOptions) {
    if (name == QLatin1String(entry.name) || (entry.alias != nullptr && name == QLatin1String(entry.alias)))
      return &entry;
  }
  return nullptr;
}

/// An argument's option name without its dashes and its "=value"; empty when it is no option.
QString optionName(const QString& argument) {
  if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2) return {};
  const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
  return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

/// The arguments up to "--", after which every word is a file.
QStringList optionPart(const QStringList& arguments) {
  const qsizetype end = arguments.indexOf(QStringLiteral("--"));
  return end < 0 ? arguments : arguments.first(end);
}

/// The argument as typed that names `name`, without its value: how an error quotes it.
QString asTyped(const QStringList& arguments, const QString& name) {
  for (const QString& argument : optionPart(arguments)) {
    if (optionName(argument) == name) return argument.section(QLatin1Char('='), 0, 0);
  }
  return QStringLiteral("--") + name;
}

/// Takes the second value of --convert-library out of the arguments into `second`; false when the
/// option is there without it.
bool takeSecondValue(QStringList& arguments, QString& second) {
  const qsizetype end = optionPart(arguments).size();
  for (qsizetype i = 0; i < end; ++i) {
    if (optionName(arguments[i]) != kConvertOption) continue;
    const qsizetype at = arguments[i].contains(QLatin1Char('=')) ? i + 1 : i + 2;
    if (at >= end) return false;
    second = arguments.takeAt(at);
    return true;
  }
  return true;
}

/// A look-up's time-out in whole seconds, 1 to 600; 0 for anything else.
int timeoutSeconds(const QString& text) {
  // "15" and " 15 " give 15, while "15s", "0" and "601" give 0. As 0 is never a valid time-out, it
  // serves as the error mark that parseCommandLine tests after its loop.
  bool ok = false;
  const int seconds = text.trimmed().toInt(&ok);
  return ok && seconds >= 1 && seconds <= kMaxLookupTimeoutSeconds ? seconds : 0;
}

/// Only a web address is asked: no other scheme may turn the look-up into reading a file.
bool isWebAddress(const QString& text) {
  return text.startsWith(QLatin1String("https://")) || text.startsWith(QLatin1String("http://"));
}
// The window's pages, by their captions.
const QStringList kTabs = {QStringLiteral("CDPlayer"), QStringLiteral("MixUp"), QStringLiteral("CDLib")};

void addOptions(QCommandLineParser& parser) {
  // "-dir x" is "--dir x", as Qt's own options are spelt with one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const OptionEntry& entry : kOptions) {
    QStringList names{QString::fromLatin1(entry.name)};
    if (entry.alias != nullptr) names.prepend(QString::fromLatin1(entry.alias));
    parser.addOption(QCommandLineOption(names, QString::fromLatin1(entry.help),
                                        takesValue(entry) ? QString::fromLatin1(entry.argument) : QString()));
  }
}

/// What is wrong with the words as the parser read them; empty when nothing is.
QString parseProblem(const QCommandLineParser& parser, bool parsed, const QStringList& arguments,
                     ForeignOptions foreign) {
  bool passedForeign = false;
  for (const QString& name : parser.unknownOptionNames()) {
    const QString typed = asTyped(arguments, name);
    if (foreign == ForeignOptions::passed && !typed.startsWith(QLatin1String("--"))) {
      passedForeign = true;
      continue;
    }
    return QStringLiteral("unknown option %1").arg(typed);
  }
  for (const OptionEntry& entry : kOptions) {
    const QString name = QString::fromLatin1(entry.name);
    if (takesValue(entry) && parser.isSet(name) && parser.values(name).isEmpty())
      return QStringLiteral("%1 needs a value").arg(asTyped(arguments, name));
  }
  for (const QString& argument : optionPart(arguments)) {
    const OptionEntry* entry = findOption(optionName(argument));
    if (entry != nullptr && !takesValue(*entry) && argument.contains(QLatin1Char('=')))
      return QStringLiteral("%1 takes no value").arg(argument.section(QLatin1Char('='), 0, 0));
  }
  return parsed || passedForeign ? QString() : parser.errorText();
}

/// Of options that undo each other, the one given last; empty when neither is.
QString lastOf(const QCommandLineParser& parser, const QStringList& names) {
  const QStringList found = parser.optionNames();
  for (auto it = found.crbegin(); it != found.crend(); ++it) {
    if (names.contains(*it)) return *it;
  }
  return {};
}

void readEnvironment(CommandLine& line) {
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  line.codePage = environment.value(QStringLiteral("KORBIX_CODEPAGE"), line.codePage);
  line.musicBrainzUrl = environment.value(QStringLiteral("KORBIX_MUSICBRAINZ_URL"), line.musicBrainzUrl);
  line.musicBrainzContact = environment.value(QStringLiteral("KORBIX_MUSICBRAINZ_CONTACT"), line.musicBrainzContact);
  if (environment.contains(QStringLiteral("KORBIX_MUSICBRAINZ_TIMEOUT")))
    line.musicBrainzTimeoutSeconds =
        timeoutSeconds(environment.value(QStringLiteral("KORBIX_MUSICBRAINZ_TIMEOUT")));
}

/// The options' values into `line`; false, with `error`, for a value out of range.
bool readValues(const QCommandLineParser& parser, CommandLine& line, QString& error) {
  const auto given = [&parser](const char* name) { return parser.isSet(QLatin1String(name)); };
  const auto value = [&parser](const char* name) { return parser.value(QLatin1String(name)); };
  const auto setIfGiven = [&](const char* name, QString& into) {
    if (given(name)) into = value(name);
  };
  line.showHelp = given("help");
  line.showVersion = given("version");
  const QString folder = lastOf(parser, {QStringLiteral("dir"), QStringLiteral("user-dir")});
  if (folder == QLatin1String("dir")) line.directory = value("dir");
  if (folder == QLatin1String("user-dir")) line.directory = userDataDirectory();
  setIfGiven("screenshot", line.screenshotFile);
  if (given("screenshot-tab")) {
    for (const QString& known : kTabs) {
      if (known.compare(value("screenshot-tab"), Qt::CaseInsensitive) == 0) line.screenshotTab = known;
    }
    if (line.screenshotTab.isEmpty()) {
      error = QStringLiteral("--screenshot-tab takes one of %1").arg(kTabs.join(QStringLiteral(", ")));
      return false;
    }
  }
  setIfGiven("codepage", line.codePage);
  setIfGiven("convert-library", line.convertFrom);
  line.virtualDrives = given("virtual");
  setIfGiven("disc1", line.disc1);
  setIfGiven("disc2", line.disc2);
  line.images = parser.positionalArguments();
  setIfGiven("shelf", line.shelf);
  line.listDrives = given("list-drives");
  line.analyse = given("analyse");
  if (line.analyse) line.analysePaths = parser.positionalArguments();
  line.json = given("json");
  setIfGiven("render", line.renderFile);
  const QString verbosity = lastOf(parser, {QStringLiteral("quiet"), QStringLiteral("verbose")});
  if (verbosity == QLatin1String("quiet")) line.verbosity = CommandLine::Verbosity::quiet;
  if (verbosity == QLatin1String("verbose")) line.verbosity = CommandLine::Verbosity::verbose;
  setIfGiven("record", line.recordFile);
  setIfGiven("broadcast", line.broadcastUrl);
  setIfGiven("set", line.setFile);
  setIfGiven("audio-device", line.audioDevice);
  // Headphones named on the command line replace the settings' headphones whole.
  if (given("cue-channels") || given("cue-device")) {
    line.cueChannels = false;
    line.cueDevice.clear();
  }
  if (given("cue-channels")) {
    // The headphones take the pair after the master's; a device with more pairs than that is rare
    // enough that another choice is not worth the words.
    if (value("cue-channels") != QLatin1String("3,4")) {
      error = QStringLiteral("--cue-channels takes 3,4");
      return false;
    }
    line.cueChannels = true;
  }
  setIfGiven("cue-device", line.cueDevice);
  line.listAudioDevices = given("list-audio-devices");
  if (given("buffer-frames")) {
    bool ok = false;
    line.bufferFrames = value("buffer-frames").toInt(&ok);
    if (!ok || line.bufferFrames < kMinBufferFrames || line.bufferFrames > kMaxBufferFrames) {
      error = QStringLiteral("--buffer-frames takes a number from %1 to %2").arg(kMinBufferFrames).arg(kMaxBufferFrames);
      return false;
    }
  }
  if (given("key-lock")) {
    const auto quality = keyLockQualityNamed(value("key-lock"));
    if (!quality) {
      error = QStringLiteral("--key-lock takes finer or faster");
      return false;
    }
    line.keyLockQuality = *quality;
  }
  setIfGiven("musicbrainz-url", line.musicBrainzUrl);
  setIfGiven("musicbrainz-contact", line.musicBrainzContact);
  if (given("musicbrainz-timeout"))
    line.musicBrainzTimeoutSeconds = timeoutSeconds(value("musicbrainz-timeout"));
  return true;
}

/// What no single option can be wrong about: the values that come from the environment too, and
/// the options that exclude each other.
QString combinationProblem(const CommandLine& line) {
  if (line.musicBrainzTimeoutSeconds == 0)
    return QStringLiteral("--musicbrainz-timeout (or KORBIX_MUSICBRAINZ_TIMEOUT) takes seconds from 1 to %1")
        .arg(kMaxLookupTimeoutSeconds);
  if (!isWebAddress(line.musicBrainzUrl))
    return QStringLiteral(
        "--musicbrainz-url (or KORBIX_MUSICBRAINZ_URL) takes an http:// or https:// address");
  if (line.cueChannels && !line.cueDevice.isEmpty())
    return QStringLiteral("--cue-channels and --cue-device exclude each other");
  if (line.analyse && line.analysePaths.isEmpty())
    return QStringLiteral("--analyse needs an image or a shelf folder to analyse");
  if (line.json && !line.analyse) return QStringLiteral("--json goes with --analyse");
  return {};
}

/// One line of --help: the option and its argument, then its first line of text at the column.
QString helpLines(const OptionEntry& entry) {
  QString head = QStringLiteral("  --") + QLatin1String(entry.name);
  if (takesValue(entry)) head += QLatin1Char(' ') + QLatin1String(entry.argument);
  head =
      head.size() + kHelpGap <= kHelpColumn ? head.leftJustified(kHelpColumn) : head + QString(kHelpGap, ' ');
  const QStringList lines = QString::fromLatin1(entry.help).split(QLatin1Char('\n'));
  QString text = head + lines.first() + QLatin1Char('\n');
  for (qsizetype i = 1; i < lines.size(); ++i)
    text += QString(kHelpColumn, ' ') + lines[i] + QLatin1Char('\n');
  return text;
}
}  // namespace

void anchorPathOptions(CommandLine& line, const QDir& startFolder) {
  const auto anchor = [&startFolder](QString& path) {
    if (!path.isEmpty() && QDir::isRelativePath(path))
      path = QDir::cleanPath(startFolder.absoluteFilePath(path));
  };
  for (QString* path : {&line.disc1, &line.disc2, &line.shelf, &line.renderFile, &line.setFile,
                        &line.recordFile, &line.screenshotFile})
    anchor(*path);
  // Also the images named after the options: a running Korbix they are handed to has a folder of its own.
  for (QString& image : line.images) anchor(image);
  for (QString& path : line.analysePaths) anchor(path);
}

QString userDataHome() {
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  // Relative values are to be ignored, as if unset.
  if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
    dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  return dataHome;
}

QString userDataDirectory() {
  // Only builds the path; nothing is created on disk here.
  return userDataHome() + QStringLiteral("/korbix");
}

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error, ForeignOptions foreign,
                                            const UserSettings& settings) {
  CommandLine line;
  line.codePage = kDefaultCodePage;
  line.musicBrainzUrl = QString::fromLatin1(kDefaultMusicBrainzUrl);
  line.hasParameters = !arguments.isEmpty();
  applyUserSettings(settings, line);
  readEnvironment(line);
  QStringList words = arguments;
  if (!takeSecondValue(words, line.convertTo)) {
    error = QStringLiteral("%1 needs a value").arg(asTyped(words, kConvertOption));
    return std::nullopt;
  }
  QCommandLineParser parser;
  addOptions(parser);
  // The parser wants the program's name first.
  const bool parsed = parser.parse(QStringList{QStringLiteral("korbix")} + words);
  error = parseProblem(parser, parsed, words, foreign);
  if (!error.isEmpty() || !readValues(parser, line, error)) return std::nullopt;
  error = combinationProblem(line);
  if (!error.isEmpty()) return std::nullopt;
  return line;
}

QString usageText() {
  QString text = QStringLiteral(
      "Usage: korbix [options] [IMAGE...]\n"
      "Mixes audio CDs played in two CD drives. The library (Korbix.CDL) and the sets (*.cds, with\n"
      "backup.cds written at every exit) are kept in the directory Korbix starts in. An IMAGE (as\n"
      "for --disc1) goes into a free virtual drive and plays; when Korbix already runs on that\n"
      "directory, it goes into that window's idle drive instead.\n"
      "\n");
  for (const OptionEntry& entry : kOptions) text += helpLines(entry);
  text += QStringLiteral(
      "\n"
      "A library or set that cannot be saved is kept in $XDG_DATA_HOME/korbix/rescued. The settings\n"
      "the Preferences box keeps are in $XDG_CONFIG_HOME/korbix/korbix.conf; an option goes over its\n"
      "setting for that run.\n");
  return text;
}

}  // namespace korbix
