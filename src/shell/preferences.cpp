/*
 * Adds a button and a keyboard shortcut to the main window, both leading to a modal box for the
 * user's settings. An accepted change goes to the settings file first and only then to the running
 * program, so what cannot be saved is not applied either. Sound and key lock changes are tried at
 * once, while the code page, look-up contact and language wait for the next start. Whatever could
 * not take effect at once is gathered into a single message.
 */
#include "shell/preferences.h"

#include <QKeySequence>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

#include "decks/deck.h"
#include "device/cd_drive.h"
#include "outputs/portaudio_output.h"
#include "outputs/portaudio_session.h"
#include "playback/set_player.h"
#include "runtime/dialogs.h"
#include "settings/settings_file.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/preferences_box.h"
#include "shell/sound_output_switch.h"
#include "shell/window_language.h"

namespace korbix {

namespace {
const QString kCaption = QStringLiteral("Korbix");
const QKeySequence kPreferencesKey(Qt::CTRL | Qt::Key_Comma);

/// The options of `line` that name something the settings also hold.
QStringList overridingOptions(const CommandLine& line, const UserSettings& saved) {
  // Expects `line` to have the saved settings already filled in where no option was given;
  // otherwise each saved value would count as a difference. An option that merely repeats the
  // saved value is not listed.
  CommandLine fromSettings;
  applyUserSettings(saved, fromSettings);
  QStringList options;
  if (line.audioDevice != fromSettings.audioDevice) options << QStringLiteral("--audio-device");
  if (line.cueChannels != fromSettings.cueChannels || line.cueDevice != fromSettings.cueDevice)
    options << (line.cueChannels ? QStringLiteral("--cue-channels") : QStringLiteral("--cue-device"));
  if (line.bufferFrames != fromSettings.bufferFrames) options << QStringLiteral("--buffer-frames");
  if (line.keyLockQuality != fromSettings.keyLockQuality) options << QStringLiteral("--key-lock");
  return options;
}
}  // namespace

// Starts from the running options and replaces only what the user changed, so a command line
// override outlives an unrelated change. With 512 frames running and 256 saved both before and
// after, 512 stays.
PortAudioOptions changedSoundOptions(PortAudioOptions running, const UserSettings& before,
                                     const UserSettings& after) {
  if (after.audioDevice != before.audioDevice) running.device = after.audioDevice.toStdString();
  // The two cue settings move as a pair: a change to either takes both from the new settings, so
  // an old channel choice is never combined with a new device.
  if (after.cueChannels != before.cueChannels || after.cueDevice != before.cueDevice) {
    running.cueChannels = after.cueChannels;
    running.cueDevice = after.cueDevice.toStdString();
  }
  if (after.bufferFrames != before.bufferFrames)
    running.framesPerBuffer = after.bufferFrames > 0 ? after.bufferFrames : kDefaultBufferFrames;
  return running;
}

PreferencesControl::PreferencesControl(TmainForm& form, SoundOutputSwitch& sound, const CommandLine& line,
                                       std::function<void(VoiceStretch::Engine)> chooseKeyLockQuality,
                                       QString settingsFile)
    : QObject(&form),
      form_(form),
      sound_(sound),
      chooseKeyLockQuality_(std::move(chooseKeyLockQuality)),
      settingsFile_(std::move(settingsFile)) {
  // Worked out once, against the settings as they are at construction. It must read the member, as
  // the parameter has been moved from.
  overridden_ = overridingOptions(line, readUserSettings(*openSettings(settingsFile_)));
  button = new QToolButton(form.pcGlobal);
  button->setObjectName(QStringLiteral("sbPreferences"));
  button->setText(tr("Preferences…"));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  button->setToolTip(
      tr("Sound devices, headphones and names (%1)").arg(kPreferencesKey.toString(QKeySequence::NativeText)));
  form.pcGlobal->setCornerWidget(button, Qt::TopRightCorner);
  button->show();
  connect(button, &QToolButton::clicked, this, &PreferencesControl::open);
  auto* shortcut = new QShortcut(kPreferencesKey, &form);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, &PreferencesControl::open);
}

PreferencesControl::~PreferencesControl() = default;

void PreferencesControl::open() {
  const std::unique_ptr<QSettings> settings = openSettings(settingsFile_);
  PreferencesContext context;
  context.devices = listSoundDevices();
  context.saved = readUserSettings(*settings);
  context.overridden = overridden_;
  context.languages = availableWindowLanguages();
  // An empty string means the tone started; otherwise the reason it did not is returned.
  context.playTone = [this](const std::string& device, int firstChannel) {
    std::string whyNot;
    return tone_.play(device, firstChannel, whyNot) ? std::string() : whyNot;
  };
  // The player is tested for null before it is asked.
  context.masterBusy = [this] {
    return form_.decks[0].playing || form_.decks[1].playing || (form_.player && form_.player->playing());
  };
  PreferencesBox box(context, &form_);
  const int result = form_.services.dialogs.showModal(box);
  // Stopped before the result is looked at, so the tone ends on Cancel too, and before apply() may
  // switch the output.
  tone_.stop();
  if (result != QDialog::Accepted) return;
  const UserSettings after = box.chosen();
  if (after == context.saved) return;
  writeUserSettings(*settings, after);
  QString error;
  if (!saveSettings(*settings, error)) {
    form_.services.dialogs.warn(tr("The preferences cannot be kept: %1.").arg(error), kCaption);
    return;
  }
  apply(context.saved, after);
}

void PreferencesControl::apply(const UserSettings& before, const UserSettings& after) {
  QStringList words;
  std::string problem;
  // Reached even if no sound setting changed; the options passed are then just the running ones.
  switch (sound_.switchTo(changedSoundOptions(sound_.options(), before, after), problem)) {
    case SoundOutputSwitch::Outcome::Switched:
      break;
    case SoundOutputSwitch::Outcome::AtNextStart:
      words << tr(
          "The headphones change at the next start of Korbix: the window's headphone "
          "controls are made at start.");
      break;
    case SoundOutputSwitch::Outcome::Failed:
      words << tr("The new sound output cannot be opened (%1); the one before plays on. The "
                  "choice is kept for the next start.")
                   .arg(QString::fromStdString(problem));
      break;
  }
  if (after.keyLockQuality != before.keyLockQuality && chooseKeyLockQuality_) {
    // With no quality saved, the choice falls back to `finer`.
    chooseKeyLockQuality_(after.keyLockQuality.value_or(VoiceStretch::Engine::finer));
    // Only a deck that is both playing and key-locked earns the notice; a stopped or unlocked one
    // adds nothing.
    const auto lockedAndPlaying = [this](const tDeck& deck) {
      return deck.playing && form_.services.drives.cdKeyLock(deck.deviceId);
    };
    if (lockedAndPlaying(form_.decks[0]) || lockedAndPlaying(form_.decks[1]))
      words << tr("A deck playing with key lock keeps the key lock quality it began with until it is "
                  "cued, started or key-locked again.");
  }
  if (after.codePage != before.codePage) words << tr("The code page is read at the next start.");
  if (after.lookupContact != before.lookupContact)
    words << tr("The look-up contact is sent from the next start on.");
  if (after.language != before.language)
    words << tr("The window speaks its new language from the next start on.");
  // A new language and a new code page together give one box with two lines; if everything took
  // effect, no box appears.
  if (!words.isEmpty()) form_.services.dialogs.warn(words.join(QLatin1Char('\n')), kCaption);
}

}  // namespace korbix
