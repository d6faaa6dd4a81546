#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDir;

#include "shell/user_settings.h"

namespace korbix {

/// The range of an audio buffer's frames, and of a look-up's seconds.
inline constexpr int kDefaultBufferFrames = 512;  // 11.6 ms: safe on a loaded desktop
inline constexpr int kMinBufferFrames = 16;
inline constexpr int kMaxBufferFrames = 16384;
inline constexpr int kMaxLookupTimeoutSeconds = 600;

/// What the command line asks for.
struct CommandLine {
  /// Write a PNG of the main window as it stands after start-up, then exit.
  QString screenshotFile;
  /// The page the screenshot shows ("CDPlayer", "MixUp" or "CDLib"); empty: the page shown at start.
  QString screenshotTab;
  /// The code page of names in the library and set files: a single-byte one or UTF-8 (default
  /// windows-1251, or the KORBIX_CODEPAGE environment variable).
  QString codePage;
  /// Rewrite the library and set files from this code page to the other, then exit; empty: none.
  QString convertFrom;
  QString convertTo;
  bool showHelp = false;
  bool showVersion = false;
  /// The folder to keep the library and the sets in, made the working directory at start (created
  /// when missing); empty: the directory the program was started in.
  QString directory;

  /// Two virtual drives in place of the physical ones.
  bool virtualDrives = false;
  /// Images put into the virtual drives at start (either one also asks for virtual drives when the
  /// machine has no CD drive).
  QString disc1;
  QString disc2;
  /// Images named after the options (`korbix IMAGE...`, as a file manager opens them): they go into
  /// the drives --disc1 and --disc2 leave free, and the first one plays; with Korbix already running
  /// on the folder, they go to that window instead.
  QStringList images;
  /// A folder of images that serves as a disc changer for the disk change prompt.
  QString shelf;
  /// Print the two drives Korbix would use and the disc in each, then exit.
  bool listDrives = false;
  /// Analyse the tracks of these images (or of every image on these shelf folders), print each
  /// track's tempo, beats, key and loudness, then exit; `json` prints a JSON object a track.
  bool analyse = false;
  QStringList analysePaths;
  bool json = false;
  /// Render the set to this sound file (its type by its extension) on the simulated clock, without
  /// a window, then exit.
  QString renderFile;
  /// What a rendering prints: only the outcome, a progress line (the default), or every status text.
  enum class Verbosity { quiet, progress, verbose };
  Verbosity verbosity = Verbosity::progress;
  /// Record what the master plays into this file from the start (its type by its extension).
  QString recordFile;
  /// Broadcast what the master plays to this streaming server's mount from the start; empty: off.
  QString broadcastUrl;
  /// The set to render (default "backup.cds").
  QString setFile;
  /// The sound device (a name or a number as `--list-audio-devices` prints them); empty: default.
  QString audioDevice;
  /// The headphone cue on channels 3 and 4 of the sound device (`--cue-channels 3,4`).
  bool cueChannels = false;
  /// The headphone cue on a sound device of its own (`--cue-device DEV`); empty: none.
  QString cueDevice;
  /// Frames per audio buffer; 0: the engine's default.
  int bufferFrames = 0;
  bool listAudioDevices = false;
  /// The web service that names discs by their disc ID (--musicbrainz-url, or the
  /// KORBIX_MUSICBRAINZ_URL environment variable; default the service's own address).
  QString musicBrainzUrl;
  /// How the service's people can reach the user, for the User-Agent (--musicbrainz-contact, or
  /// KORBIX_MUSICBRAINZ_CONTACT); empty: none.
  QString musicBrainzContact;
  /// Seconds a look-up waits for its answer (--musicbrainz-timeout, or KORBIX_MUSICBRAINZ_TIMEOUT).
  int musicBrainzTimeoutSeconds = 15;  // as kDefaultLookupTimeoutMs
  /// The time-stretch of the decks' key lock (--key-lock finer|faster).
  VoiceStretch::Engine keyLockQuality = VoiceStretch::Engine::finer;
  /// True when any argument was given at all.
  bool hasParameters = false;
};

/// What to do with an option Korbix does not know. Until QApplication exists, Qt's own options
/// (`-style`, `-platform`, ... with one dash, as Qt spells them) are still among the arguments:
/// they pass, for QApplication to take out, and the words after them (maybe their values) are read
/// as images. After that, an unknown option is an error.
enum class ForeignOptions { refused, passed };

/// Parses the arguments (without the program name), `--opt value` and `--opt=value` alike. An
/// unknown option, a missing value or a value out of range gives an error text. Each value is the
/// option's, else the environment's, else the user's `settings`, else the built-in default: the
/// command line overrides a setting for this run alone.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error,
                                            ForeignOptions foreign = ForeignOptions::refused,
                                            const UserSettings& settings = {});

/// Every path the command line names (the images, --shelf, --render, --set, --record, --screenshot
/// and what --analyse reads) is where the user was when typing it, whatever folder --dir makes the
/// working directory after: relative ones become absolute against `startFolder`. --dir itself and
/// the defaults (backup.cds) are left as they are.
void anchorPathOptions(CommandLine& line, const QDir& startFolder);

/// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is unset or relative.
QString userDataHome();
/// The user's own folder for Korbix's files, in the data folder.
QString userDataDirectory();

/// The usage text for --help.
QString usageText();

}  // namespace korbix
