#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "outputs/test_tone.h"
#include "shell/user_settings.h"

class QToolButton;

namespace korbix {

class SoundOutputSwitch;
class TmainForm;
struct CommandLine;
struct PortAudioOptions;

/// The way to the Preferences box: a button in the corner of the page tabs, and Ctrl+, anywhere in
/// the window. OK keeps the choice in the settings file and applies at once what the running
/// program can take (the master's device, the headphones' device, the buffer, the key lock's
/// quality); a box then names what waits, and why. User-interface thread.
class PreferencesControl : public QObject {
  Q_OBJECT
 public:
  /// `line`: this run's command line, whose options go over the settings. `chooseKeyLockQuality`
  /// gives the engines the key lock quality chosen. `settingsFile`: the user's settings file unless
  /// a test names another.
  PreferencesControl(TmainForm& form, SoundOutputSwitch& sound, const CommandLine& line,
                     std::function<void(VoiceStretch::Engine)> chooseKeyLockQuality, QString settingsFile = {});
  ~PreferencesControl() override;

  /// Shows the box, modally, and keeps and applies what OK leaves.
  void open();

  QToolButton* button = nullptr;

 private:
  /// What changes now and what waits, after OK changed `before` into `after`.
  void apply(const UserSettings& before, const UserSettings& after);

  TmainForm& form_;
  SoundOutputSwitch& sound_;
  std::function<void(VoiceStretch::Engine)> chooseKeyLockQuality_;
  QStringList overridden_;
  QString settingsFile_;
  TestTone tone_;
};

/// The sound options of the run after the settings went from `before` to `after`: what the user
/// changed replaces the run's own, and the rest (an option of the command line among it) stays.
PortAudioOptions changedSoundOptions(PortAudioOptions running, const UserSettings& before,
                                     const UserSettings& after);

}  // namespace korbix
