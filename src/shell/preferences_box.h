#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "outputs/portaudio_session.h"
#include "shell/user_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korbix {

/// What the Preferences box shows and what it may do while open.
struct PreferencesContext {
  /// The sound devices that play stereo, as PortAudio lists them.
  std::vector<SoundDevice> devices;
  /// What the settings file holds now.
  UserSettings saved;
  /// The options of this run that go over the settings ("--audio-device"...), for a word in the box.
  QStringList overridden;
  /// Plays the test tone on channels `firstChannel` + 1 and + 2 of `device` ("" for the system's
  /// default); returns why it cannot, or nothing when it plays.
  std::function<std::string(const std::string& device, int firstChannel)> playTone;
  /// True while something plays on the master: its test tone would be heard by the audience.
  std::function<bool()> masterBusy;
  /// The languages the window has translations for ("de", "ru"), besides English.
  QStringList languages;
};

/// The Preferences box: the master's sound device and the headphones' (each device with the
/// channel pairs it really has, and a test tone on either), the audio buffer, the key lock's
/// quality, the code page of the library's names, the contact for the names service and the
/// window's language. OK keeps the choice; the caller saves and applies it (PreferencesControl).
class PreferencesBox : public QDialog {
  Q_OBJECT
 public:
  /// The buffer sizes offered; 0 is the engine's default.
  static const std::vector<int>& bufferChoices();

  PreferencesBox(PreferencesContext context, QWidget* parent = nullptr);

  /// The settings as the box shows them now.
  UserSettings chosen() const;
  /// OK: only with a code page the system knows.
  void accept() override;

  QComboBox* master = nullptr;
  QComboBox* headphones = nullptr;
  QComboBox* buffer = nullptr;
  QComboBox* keyLockQuality = nullptr;
  QComboBox* codePage = nullptr;
  QLineEdit* contact = nullptr;
  QComboBox* language = nullptr;
  QPushButton* testMaster = nullptr;
  QPushButton* testHeadphones = nullptr;
  /// What the last test tone did, or why it did not play.
  QLabel* status = nullptr;

 private:
  void buildControls();
  void fillMaster();
  /// The headphone choices the master chosen now leaves: its channels 3 and 4 when it has them,
  /// and every other device.
  void fillHeadphones();
  void selectSaved();
  void testTone(bool onHeadphones);
  /// The device the master combo names ("" for the default) and its channel count.
  const SoundDevice* masterDevice() const;

  PreferencesContext context_;
};

/// "channels 1+2, 3+4": the pairs of a device of `channels` channels.
QString channelPairsText(int channels);

}  // namespace korbix
