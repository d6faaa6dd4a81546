/*
 * Carries the start-up preferences between the settings file, a UserSettings value and the command
 * line's defaults. The reader and the writer share one set of keys and one idea of "not set": an
 * empty text, 0 or an empty optional, which the writer turns into a missing key. Applying skips
 * such values too, except for the headphones, which are copied as they are.
 */
#include "shell/user_settings.h"

#include <QSettings>

#include "settings/settings_file.h"
#include "shell/command_line.h"

namespace korbix {

namespace {
const QString kAudioDevice = QStringLiteral("audio/device");
const QString kCueChannels = QStringLiteral("audio/cue-channels");
const QString kCueDevice = QStringLiteral("audio/cue-device");
const QString kBufferFrames = QStringLiteral("audio/buffer-frames");
const QString kCodePage = QStringLiteral("library/codepage");
const QString kLookupUrl = QStringLiteral("lookup/url");
const QString kLookupContact = QStringLiteral("lookup/contact");
const QString kLookupTimeout = QStringLiteral("lookup/timeout");
const QString kKeyLockQuality = QStringLiteral("tempo/key-lock-quality");
const QString kFiner = QStringLiteral("finer");
const QString kFaster = QStringLiteral("faster");
const QString kLanguage = QStringLiteral("window/language");

// `value` is ignored when `set` is false, so a caller may pass a filler. Removing the key, instead
// of storing an empty text or 0, makes the next read find nothing there.
void setOrRemove(QSettings& settings, const QString& key, const QVariant& value, bool set) {
  if (set) {
    settings.setValue(key, value);
  } else {
    settings.remove(key);
  }
}
}  // namespace

QString keyLockQualityName(VoiceStretch::Engine engine) {
  return engine == VoiceStretch::Engine::faster ? kFaster : kFiner;
}

// The match is exact and minds the case: "faster" gives an engine, while "Faster" or the empty
// text of a missing key gives nothing.
std::optional<VoiceStretch::Engine> keyLockQualityNamed(const QString& name) {
  if (name == kFiner) return VoiceStretch::Engine::finer;
  if (name == kFaster) return VoiceStretch::Engine::faster;
  return std::nullopt;
}

UserSettings readUserSettings(const QSettings& settings) {
  UserSettings values;
  values.audioDevice = settings.value(kAudioDevice).toString();
  values.cueDevice = settings.value(kCueDevice).toString();
  // A device of their own names the headphones more precisely than a flag left beside it.
  values.cueChannels = values.cueDevice.isEmpty() && settings.value(kCueChannels).toBool();
  values.bufferFrames = settingsNumber(settings, kBufferFrames, 0, kMinBufferFrames, kMaxBufferFrames);
  values.codePage = settings.value(kCodePage).toString();
  values.lookupUrl = settings.value(kLookupUrl).toString();
  values.lookupContact = settings.value(kLookupContact).toString();
  // The range starts at 1, which keeps 0 free to mean that no timeout is set.
  values.lookupTimeoutSeconds = settingsNumber(settings, kLookupTimeout, 0, 1, kMaxLookupTimeoutSeconds);
  values.keyLockQuality = keyLockQualityNamed(settings.value(kKeyLockQuality).toString());
  values.language = settings.value(kLanguage).toString();
  return values;
}

void writeUserSettings(QSettings& settings, const UserSettings& values) {
  setOrRemove(settings, kAudioDevice, values.audioDevice, !values.audioDevice.isEmpty());
  // Only true is ever stored; a missing key reads back as false. With the flag on and a cue device
  // named, the flag's key is removed and the device alone is kept, the same precedence as in
  // reading.
  setOrRemove(settings, kCueChannels, true, values.cueChannels && values.cueDevice.isEmpty());
  setOrRemove(settings, kCueDevice, values.cueDevice, !values.cueDevice.isEmpty());
  setOrRemove(settings, kBufferFrames, values.bufferFrames, values.bufferFrames > 0);
  setOrRemove(settings, kCodePage, values.codePage, !values.codePage.isEmpty());
  setOrRemove(settings, kLookupUrl, values.lookupUrl, !values.lookupUrl.isEmpty());
  setOrRemove(settings, kLookupContact, values.lookupContact, !values.lookupContact.isEmpty());
  setOrRemove(settings, kLookupTimeout, values.lookupTimeoutSeconds, values.lookupTimeoutSeconds > 0);
  // The fallback engine only gives the name function something to work on; with no quality chosen
  // the key is removed and "finer" is not written.
  setOrRemove(settings, kKeyLockQuality, keyLockQualityName(values.keyLockQuality.value_or(VoiceStretch::Engine::finer)),
              values.keyLockQuality.has_value());
  setOrRemove(settings, kLanguage, values.language, !values.language.isEmpty());
}

void applyUserSettings(const UserSettings& values, CommandLine& line) {
  if (!values.audioDevice.isEmpty()) line.audioDevice = values.audioDevice;
  // Copied without a test, because false and an empty name are a choice here: no headphones.
  // Whatever the line held for them before is replaced.
  line.cueChannels = values.cueChannels;
  line.cueDevice = values.cueDevice;
  if (values.bufferFrames > 0) line.bufferFrames = values.bufferFrames;
  if (!values.codePage.isEmpty()) line.codePage = values.codePage;
  if (!values.lookupUrl.isEmpty()) line.musicBrainzUrl = values.lookupUrl;
  if (!values.lookupContact.isEmpty()) line.musicBrainzContact = values.lookupContact;
  if (values.lookupTimeoutSeconds > 0) line.musicBrainzTimeoutSeconds = values.lookupTimeoutSeconds;
  if (values.keyLockQuality) line.keyLockQuality = *values.keyLockQuality;
}

}  // namespace korbix
