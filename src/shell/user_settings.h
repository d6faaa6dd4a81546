#pragma once

#include <QString>
#include <optional>

#include "engine/voice_stretch.h"

class QSettings;

namespace korbix {

struct CommandLine;

/// What the settings file keeps for the start-up, and the Preferences box edits. An empty text or a
/// 0 is a value the file does not set: the default (or the environment) holds.
struct UserSettings {
  /// The master's sound device, as --audio-device names it.
  QString audioDevice;
  /// The headphones on channels 3 and 4 of that device, or on a device of their own; neither: none.
  bool cueChannels = false;
  QString cueDevice;
  int bufferFrames = 0;
  /// The code page of the library's and the sets' names.
  QString codePage;
  /// The names service's address, the contact for its User-Agent, and the seconds a look-up waits.
  QString lookupUrl;
  QString lookupContact;
  int lookupTimeoutSeconds = 0;
  /// The time-stretch key lock uses: Rubber Band's R3 ("finer") or R2 ("faster").
  std::optional<VoiceStretch::Engine> keyLockQuality;
  /// The window's language ("ru", "de", "en"); empty: the user's locale's.
  QString language;

  bool operator==(const UserSettings&) const = default;
};

/// The key lock quality as the settings file and --key-lock write it: "finer" or "faster".
QString keyLockQualityName(VoiceStretch::Engine engine);
/// The quality `name` names; nothing for any other text.
std::optional<VoiceStretch::Engine> keyLockQualityNamed(const QString& name);

/// The values the file holds, by group: "audio", "library", "lookup", "tempo", "window". A value the program cannot
/// use (a buffer size out of range, headphones both on channels 3 and 4 and on a device) is read as
/// not set, or the device as the one meant.
UserSettings readUserSettings(const QSettings& settings);
/// Sets what `values` sets, and removes from the file what it leaves unset.
void writeUserSettings(QSettings& settings, const UserSettings& values);

/// The settings as the start-up's defaults: what they set replaces what `line` holds. The
/// environment and the options then go over them (parseCommandLine).
void applyUserSettings(const UserSettings& values, CommandLine& line);

}  // namespace korbix
