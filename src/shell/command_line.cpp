/*
 * Turns the environment and the argument list into one CommandLine, and holds the data folder
 * paths and the help text. Values are layered: the struct's defaults first, then the KORBIX_
 * variables, then the arguments from left to right, so a later source replaces an earlier one.
 * Checks on values that may come from either source, or that involve two options, wait until all
 * arguments are read. A failure returns no CommandLine and leaves its reason in the caller's error
 * string.
 */
#include "shell/command_line.h"

#include <QDir>
#include <QProcessEnvironment>

#include "lookup/names_lookup.h"

namespace korbix {

namespace {
const QString kDefaultCodePage = QStringLiteral("windows-1251");
constexpr int kMaxLookupTimeoutSeconds = 600;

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
  // The comparison is case-sensitive and looks at the prefix alone; the rest of the address is not
  // examined here.
  return text.startsWith(QLatin1String("https://")) || text.startsWith(QLatin1String("http://"));
}
// The window's pages, by their captions.
const QStringList kTabs = {QStringLiteral("CDPlayer"), QStringLiteral("MixUp"), QStringLiteral("CDLib")};
}  // namespace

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

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error) {
  CommandLine line;
  // Counts arguments alone: settings that come from the environment leave it false.
  line.hasParameters = !arguments.isEmpty();
  // The fallback applies only when the variable is not set at all. One that is set but empty is
  // taken as it stands, and the same holds for the address below, which would then fail the check
  // after the loop.
  line.codePage =
      QProcessEnvironment::systemEnvironment().value(QStringLiteral("KORBIX_CODEPAGE"), kDefaultCodePage);
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  line.musicBrainzUrl = environment.value(QStringLiteral("KORBIX_MUSICBRAINZ_URL"),
                                          QString::fromLatin1(kDefaultMusicBrainzUrl));
  line.musicBrainzContact = environment.value(QStringLiteral("KORBIX_MUSICBRAINZ_CONTACT"));
  // Without the variable the struct's default of 15 seconds stays. A variable that is set but
  // unusable stores 0, which ends in an error unless --musicbrainz-timeout replaces it later.
  if (environment.contains(QStringLiteral("KORBIX_MUSICBRAINZ_TIMEOUT")))
    line.musicBrainzTimeoutSeconds =
        timeoutSeconds(environment.value(QStringLiteral("KORBIX_MUSICBRAINZ_TIMEOUT")));
  // Options match by their whole text, so a value has to be an argument of its own: "--dir=music"
  // is reported as an unknown option. The index is not advanced by the loop alone, since value()
  // also moves it.
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // Fetches the argument after the current option and steps past it, so that the loop does not
    // read it as an option. Whatever follows is taken, even when it begins with dashes: "--dir
    // --virtual" names a folder "--virtual". At the end of the list it sets the error and leaves
    // `into` and the index alone.
    auto value = [&](QString& into) {
      if (i + 1 >= arguments.size()) {
        error = QStringLiteral("%1 needs a value").arg(arg);
        return false;
      }
      into = arguments[++i];
      return true;
    };
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      // Parsing goes on after this, so a bad option or value elsewhere on the line still gives an
      // error in place of the help.
      line.showHelp = true;
    } else if (arg == QLatin1String("--version")) {
      line.showVersion = true;
    } else if (arg == QLatin1String("--dir")) {
      if (!value(line.directory)) return std::nullopt;
    } else if (arg == QLatin1String("--user-dir")) {
      // Writes the same field as --dir; when both are given, the later one holds.
      line.directory = userDataDirectory();
    } else if (arg == QLatin1String("--screenshot")) {
      if (!value(line.screenshotFile)) return std::nullopt;
    } else if (arg == QLatin1String("--screenshot-tab")) {
      QString tab;
      if (!value(tab)) return std::nullopt;
      for (const QString& known : kTabs) {
        // Stores the caption's own spelling, not the user's: "mixup" becomes "MixUp", so later
        // code can compare it exactly.
        if (known.compare(tab, Qt::CaseInsensitive) == 0) line.screenshotTab = known;
      }
      if (line.screenshotTab.isEmpty()) {
        error = QStringLiteral("--screenshot-tab takes one of %1").arg(kTabs.join(QStringLiteral(", ")));
        return std::nullopt;
      }
    } else if (arg == QLatin1String("--codepage")) {
      if (!value(line.codePage)) return std::nullopt;
    } else if (arg == QLatin1String("--convert-library")) {
      // The two calls run left to right, so FROM is read before TO, and a single value is refused
      // with the same text as none.
      if (!value(line.convertFrom) || !value(line.convertTo)) return std::nullopt;
    } else if (arg == QLatin1String("--virtual")) {
      line.virtualDrives = true;
    } else if (arg == QLatin1String("--disc1")) {
      if (!value(line.disc1)) return std::nullopt;
    } else if (arg == QLatin1String("--disc2")) {
      if (!value(line.disc2)) return std::nullopt;
    } else if (arg == QLatin1String("--shelf")) {
      if (!value(line.shelf)) return std::nullopt;
    } else if (arg == QLatin1String("--list-drives")) {
      line.listDrives = true;
    } else if (arg == QLatin1String("--render")) {
      if (!value(line.renderFile)) return std::nullopt;
    } else if (arg == QLatin1String("--quiet")) {
      // Shares one field with --verbose, so the last of the two decides; with neither, the
      // progress line stays.
      line.verbosity = CommandLine::Verbosity::quiet;
    } else if (arg == QLatin1String("--verbose")) {
      line.verbosity = CommandLine::Verbosity::verbose;
    } else if (arg == QLatin1String("--record")) {
      if (!value(line.recordFile)) return std::nullopt;
    } else if (arg == QLatin1String("--set")) {
      if (!value(line.setFile)) return std::nullopt;
    } else if (arg == QLatin1String("--audio-device")) {
      if (!value(line.audioDevice)) return std::nullopt;
    } else if (arg == QLatin1String("--cue-channels")) {
      QString text;
      if (!value(text)) return std::nullopt;
      // The headphones take the pair after the master's; a device with more pairs than that is rare
      // enough that another choice is not worth the words.
      if (text != QLatin1String("3,4")) {
        error = QStringLiteral("--cue-channels takes 3,4");
        return std::nullopt;
      }
      line.cueChannels = true;
    } else if (arg == QLatin1String("--cue-device")) {
      if (!value(line.cueDevice)) return std::nullopt;
    } else if (arg == QLatin1String("--list-audio-devices")) {
      line.listAudioDevices = true;
    } else if (arg == QLatin1String("--buffer-frames")) {
      QString text;
      if (!value(text)) return std::nullopt;
      bool ok = false;
      line.bufferFrames = text.toInt(&ok);
      // A typed 0 is refused because 0 in this field means that the option was not given and the
      // engine's default applies. The `ok` test catches text that is no number or does not fit an
      // int.
      if (!ok || line.bufferFrames < 16 || line.bufferFrames > 16384) {
        error = QStringLiteral("--buffer-frames takes a number from 16 to 16384");
        return std::nullopt;
      }
    } else if (arg == QLatin1String("--musicbrainz-url")) {
      if (!value(line.musicBrainzUrl)) return std::nullopt;
    } else if (arg == QLatin1String("--musicbrainz-contact")) {
      if (!value(line.musicBrainzContact)) return std::nullopt;
    } else if (arg == QLatin1String("--musicbrainz-timeout")) {
      QString text;
      if (!value(text)) return std::nullopt;
      // Not checked here: an unusable value becomes 0 and is caught after the loop. Until then a
      // further --musicbrainz-timeout can still replace it, as this one replaces what the
      // environment gave.
      line.musicBrainzTimeoutSeconds = timeoutSeconds(text);
    } else {
      error = QStringLiteral("unknown option %1").arg(arg);
      return std::nullopt;
    }
  }
  // The error text names both sources because the field no longer tells which of them supplied the
  // value.
  if (line.musicBrainzTimeoutSeconds == 0) {
    error = QStringLiteral("--musicbrainz-timeout (or KORBIX_MUSICBRAINZ_TIMEOUT) takes seconds from 1 to %1")
                .arg(kMaxLookupTimeoutSeconds);
    return std::nullopt;
  }
  // Tested on the final value, so a good --musicbrainz-url makes up for an unusable
  // KORBIX_MUSICBRAINZ_URL.
  if (!isWebAddress(line.musicBrainzUrl)) {
    error =
        QStringLiteral("--musicbrainz-url (or KORBIX_MUSICBRAINZ_URL) takes an http:// or https:// address");
    return std::nullopt;
  }
  // Tested after the loop so that the order of the two options does not matter.
  if (line.cueChannels && !line.cueDevice.isEmpty()) {
    error = QStringLiteral("--cue-channels and --cue-device exclude each other");
    return std::nullopt;
  }
  return line;
}

// The text is fixed and takes nothing from the code above. A new option, or a changed default such
// as the 15 seconds in CommandLine or kDefaultCodePage, has to be entered here by hand as well.
QString usageText() {
  return QStringLiteral(
      "Usage: korbix [options]\n"
      "Mixes audio CDs played in two CD drives. The library (Korbix.CDL) and the sets (*.cds, with\n"
      "backup.cds written at every exit) are kept in the directory Korbix starts in.\n"
      "\n"
      "  --dir DIR           keep the library and the sets in DIR (created when missing)\n"
      "  --user-dir          the same for the user's own folder, $XDG_DATA_HOME/korbix\n"
      "                      (~/.local/share/korbix); the menu entry starts Korbix so\n"
      "  --screenshot FILE   write a PNG of the main window after start-up, then exit\n"
      "  --screenshot-tab T  the page that screenshot shows: CDPlayer, MixUp (the default) or CDLib\n"
      "  --codepage NAME     code page of names in the library and set files\n"
      "                      (default windows-1251, or UTF-8 for names in any script;\n"
      "                      also KORBIX_CODEPAGE)\n"
      "  --convert-library FROM TO  rewrite the names of the library and the sets from code\n"
      "                      page FROM to TO (keeping the old files beside them), then exit\n"
      "  --virtual           two virtual drives that play disc images\n"
      "  --disc1 PATH        put this image into drive 1 at start (a cue sheet, .toc, .nrg,\n"
      "                      a folder of audio files or one audio file)\n"
      "  --disc2 PATH        the same for drive 2\n"
      "  --shelf DIR         images that the disc change prompt may load by itself\n"
      "  --list-drives       print the drives Korbix would use and their discs, then exit\n"
      "  --render OUT        play the set (backup.cds, or --set FILE) into OUT, then exit: .flac,\n"
      "                      .wav (RF64 past 4 GiB) or .ogg, with the track list OUT's name .txt\n"
      "                      and the cue sheet .cue beside it\n"
      "  --set FILE          the set for --render\n"
      "  --quiet             --render prints only the outcome\n"
      "  --verbose           --render prints every status text too\n"
      "  --record FILE       record what the master plays into FILE (.flac, .wav or .ogg) from\n"
      "                      the start, with its track list and cue sheet\n"
      "  --audio-device DEV  the sound device by name or number (default: the system's)\n"
      "  --cue-channels 3,4  the headphone cue on channels 3 and 4 of the sound device\n"
      "  --cue-device DEV    the headphone cue on a sound device of its own\n"
      "  --list-audio-devices  print the sound devices, then exit\n"
      "  --buffer-frames N   frames per audio buffer\n"
      "  --musicbrainz-url URL  the service \"Look up names\" asks (default\n"
      "                      https://musicbrainz.org; also KORBIX_MUSICBRAINZ_URL)\n"
      "  --musicbrainz-contact TEXT  an e-mail address or web page for the service's\n"
      "                      User-Agent (also KORBIX_MUSICBRAINZ_CONTACT)\n"
      "  --musicbrainz-timeout S  seconds a look-up waits for its answer (default 15;\n"
      "                      also KORBIX_MUSICBRAINZ_TIMEOUT)\n"
      "  --version           the version, then exit\n"
      "  --help              this text\n"
      "\n"
      "A library or set that cannot be saved is kept in $XDG_DATA_HOME/korbix/rescued.\n");
}

}  // namespace korbix
