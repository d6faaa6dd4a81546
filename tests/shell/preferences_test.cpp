// The Preferences box: the devices with the channel pairs they have, what it keeps, its test tone,
// and how a change reaches the running program.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "engine/audio_engine.h"
#include "outputs/portaudio_output.h"
#include "form_fixture.h"
#include "settings/settings_file.h"
#include "shell/command_line.h"
#include "shell/preferences.h"
#include "shell/preferences_box.h"
#include "shell/sound_output_switch.h"
#include "test_discs.h"
#include "shell/window_language.h"

namespace korbix::test {
namespace {

// Works the Preferences box through its widgets and reads the outcome from chosen(), then follows
// changed settings into the sound options, the running engine and the settings file. A
// PreferencesContext carries what a box is told: devices, saved settings, languages and the calls
// for the test tone. The three devices here cover the cases that matter for channel pairs: a card
// with eight channels, a headset with two, and a system default with two. The tests of the sound
// output name devices that do not exist, so they need no sound card.
std::vector<SoundDevice> machineDevices() {
  return {
      SoundDevice{0, "HDA Intel PCH: ALC892 Analog (hw:0,0)", "ALSA", 8, 48000, false},
      SoundDevice{1, "USB Headset: Audio (hw:1,0)", "ALSA", 2, 44100, false},
      SoundDevice{2, "default", "ALSA", 2, 44100, true},
  };
}

// Keeps the order of the box, so a position in the expected lists is also the index for
// setCurrentIndex.
QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// An odd last channel makes no pair: 5 channels give two. Four pairs are still written out, while
// the sixteen of 32 channels shrink to the first two and the last.
TEST(ChannelPairs, NameThePairsADeviceHasAndShortenAServersDozens) {
  const struct {
    int channels;
    const char* text;
  } cases[] = {{1, "no channel pair"},
               {2, "channels 1+2"},
               {5, "channels 1+2, 3+4"},
               {8, "channels 1+2, 3+4, 5+6, 7+8"},
               {32, "channels 1+2, 3+4 … 31+32"}};
  for (const auto& c : cases) EXPECT_EQ(channelPairsText(c.channels).toStdString(), c.text) << c.channels;
}

TEST(PreferencesBoxTest, TheHeadphonesAreOfferedWhatTheMastersDeviceLeaves) {
  PreferencesContext context;
  context.devices = machineDevices();
  PreferencesBox box(context);
  EXPECT_EQ(
      itemsOf(box.master),
      (QStringList{"System default (default)",
                   "HDA Intel PCH: ALC892 Analog (hw:0,0) (ALSA): channels 1+2, 3+4, 5+6, 7+8",
                   "USB Headset: Audio (hw:1,0) (ALSA): channels 1+2", "default (ALSA): channels 1+2"}));
  // The default device has one pair: no channels 3 and 4 for the headphones there.
  EXPECT_EQ(itemsOf(box.headphones),
            (QStringList{"None", "HDA Intel PCH: ALC892 Analog (hw:0,0) (ALSA): channels 1+2",
                         "USB Headset: Audio (hw:1,0) (ALSA): channels 1+2"}));
  // None is chosen for the headphones, so there is nothing to test.
  EXPECT_FALSE(box.testHeadphones->isEnabled());

  // The master uses channels 1+2 of the card, which leaves 3+4 for the headphones. The card is
  // then no longer offered by name, and the default device, free again, is.
  box.master->setCurrentIndex(1);  // the eight-channel card
  EXPECT_EQ(itemsOf(box.headphones), (QStringList{"None", "Channels 3+4 of the master's device",
                                                  "USB Headset: Audio (hw:1,0) (ALSA): channels 1+2",
                                                  "default (ALSA): channels 1+2"}));
  box.headphones->setCurrentIndex(1);
  // Headphones on the master's own device are kept as the cueChannels flag with an empty
  // cueDevice; a device name is kept only for a separate one.
  const UserSettings chosen = box.chosen();
  EXPECT_EQ(chosen.audioDevice, "HDA Intel PCH: ALC892 Analog (hw:0,0)");
  EXPECT_TRUE(chosen.cueChannels);
  EXPECT_TRUE(chosen.cueDevice.isEmpty());
  // A master with one pair leaves no channels 3 and 4: the headphones fall back to none.
  box.master->setCurrentIndex(2);
  // The choice made for the card must not survive the change of master, or the settings would ask
  // for channels the headset lacks.
  EXPECT_FALSE(box.chosen().cueChannels);
}

TEST(PreferencesBoxTest, ShowsWhatIsSavedAndKeepsADeviceThatIsNotPluggedInNow) {
  PreferencesContext context;
  context.devices = machineDevices();
  // Not among machineDevices: the box has to add an entry for it, since falling back to another
  // device would lose the saved name at the next OK.
  context.saved.audioDevice = "Club Mixer (hw:3,0)";
  context.saved.cueDevice = "USB Headset: Audio (hw:1,0)";
  // At 44100 frames a second, 300 frames last 6.8 ms, the figure shown below.
  context.saved.bufferFrames = 300;
  context.saved.codePage = "UTF-8";
  context.saved.lookupContact = "dj@example.org";
  context.saved.language = "de";
  context.languages = {"de", "ru"};
  context.overridden = {"--audio-device"};
  PreferencesBox box(context);
  EXPECT_EQ(box.master->currentText(), "Club Mixer (hw:3,0) (not found now)");
  EXPECT_EQ(box.headphones->currentText(), "USB Headset: Audio (hw:1,0) (ALSA): channels 1+2");
  EXPECT_EQ(box.buffer->currentText(), "300 frames (6.8 ms)");
  EXPECT_EQ(box.codePage->currentText(), "UTF-8");
  EXPECT_EQ(box.contact->text(), "dj@example.org");
  EXPECT_EQ(box.language->currentText(), "Deutsch");
  EXPECT_EQ(box.chosen(), context.saved) << "OK without a change keeps every value";
  // The note may stand in any label, so the test looks through them all instead of naming one.
  bool noted = false;
  for (const QLabel* label : box.findChildren<QLabel*>())
    noted = noted || label->text().contains("--audio-device");
  EXPECT_TRUE(noted) << "the box says which options of this run go over it";
}

TEST(PreferencesBoxTest, TheKeyLockQualityIsShownAsSavedAndTheDefaultNeedsNoLine) {
  PreferencesContext context;
  {
    PreferencesBox box(context);
    EXPECT_EQ(box.keyLockQuality->currentText(), "Finer (Rubber Band R3)");
    EXPECT_TRUE(box.keyLockQuality->toolTip().contains("12 %")) << "the cost of each is told";
    // With nothing saved the box shows Finer but reports no value, so the default stays a default
    // and is not written down as a choice.
    EXPECT_EQ(box.chosen().keyLockQuality, std::nullopt);
    box.keyLockQuality->setCurrentIndex(1);
    EXPECT_EQ(box.chosen().keyLockQuality, VoiceStretch::Engine::faster);
  }
  context.saved.keyLockQuality = VoiceStretch::Engine::faster;
  PreferencesBox box(context);
  EXPECT_EQ(box.keyLockQuality->currentText(), "Faster (Rubber Band R2)");
  box.keyLockQuality->setCurrentIndex(0);
  // Here Finer replaces a saved Faster, so it is reported as a value. Compare the box above, which
  // shows the same text and reports none.
  EXPECT_EQ(box.chosen().keyLockQuality, VoiceStretch::Engine::finer) << "a choice made stays one";
}

TEST(PreferencesBoxTest, TheLanguagesAreTheTranslationsThereAreEachByItsOwnName) {
  PreferencesContext context;
  // Reads the project's real translations folder, so a new translation changes the lists expected
  // here. English is offered without being among them.
  context.languages = availableWindowLanguages({QStringLiteral(KORBIX_TRANSLATIONS_DIR)});
  EXPECT_EQ(context.languages, (QStringList{"de", "ru"}));
  PreferencesBox box(context);
  EXPECT_EQ(itemsOf(box.language), (QStringList{"The system's", "English", "Deutsch", "Русский"}));
  EXPECT_EQ(box.chosen().language, "") << "the system's: no line in the file";
  // Found by its text, since its index depends on which translations there are.
  box.language->setCurrentIndex(box.language->findText(QStringLiteral("Русский")));
  EXPECT_EQ(box.chosen().language, "ru");

  // One the file names that has no translation here stays chosen.
  context.saved.language = "fr";
  // A language without an entry must come through unchanged, as an unplugged device does;
  // otherwise opening the box and pressing OK would drop it.
  EXPECT_EQ(PreferencesBox(context).chosen().language, "fr");
}

TEST(PreferencesBoxTest, TheDefaultCodePageNeedsNoLineAndAnUnknownOneIsRefused) {
  PreferencesContext context;
  context.devices = machineDevices();
  PreferencesBox box(context);
  EXPECT_EQ(box.codePage->currentText(), "windows-1251");
  // The default is shown by name but kept as an empty text, which means no line in the file.
  EXPECT_EQ(box.chosen().codePage, "");
  box.codePage->setCurrentText("klingon");
  box.accept();
  // Rejected is also the result of a dialog that has not been closed, so this shows that accept()
  // stopped at the check and did not go on to close the box.
  EXPECT_EQ(box.result(), QDialog::Rejected) << "not closed with OK";
  EXPECT_EQ(box.status->text(), "There is no code page klingon.");
}

TEST(PreferencesBoxTest, TheTestToneGoesToTheChosenPairAndNotToABusyMaster) {
  PreferencesContext context;
  context.devices = machineDevices();
  std::vector<std::pair<std::string, int>> tones;
  bool busy = false;
  // Stands in for the sound output: it notes each tone and returns the reason for a failure, or an
  // empty text when the tone played. The channel counts from 0, so channels 3 and 4 arrive as 2.
  context.playTone = [&](const std::string& device, int firstChannel) {
    tones.emplace_back(device, firstChannel);
    return device == "default" ? std::string("device busy") : std::string();
  };
  // Takes busy by reference: the box must ask at the moment of the click, because the master
  // becomes busy after the box was built.
  context.masterBusy = [&] { return busy; };
  PreferencesBox box(context);
  box.master->setCurrentIndex(1);
  box.headphones->setCurrentIndex(1);  // channels 3 and 4 of the card
  box.testHeadphones->click();
  box.testMaster->click();
  box.headphones->setCurrentIndex(box.headphones->findText("default (ALSA): channels 1+2"));
  box.testHeadphones->click();
  EXPECT_EQ(box.status->text(), "No tone on the headphones: device busy.");
  busy = true;
  box.testMaster->click();
  EXPECT_EQ(box.status->text(), "Korbix is playing: a tone on the master would be heard by everyone.");
  // Four clicks, three tones: the last click, on the busy master, never reached playTone. The
  // failed tone on the default device is in the list because it was tried.
  const std::vector<std::pair<std::string, int>> expected{{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2},
                                                          {"HDA Intel PCH: ALC892 Analog (hw:0,0)", 0},
                                                          {"default", 0}};
  EXPECT_EQ(tones, expected);
}

TEST(PreferencesApply, OnlyWhatTheUserChangedReplacesTheRunsOwnOptions) {
  PortAudioOptions running;
  running.device = "from --audio-device";
  running.framesPerBuffer = 256;
  UserSettings before;
  before.audioDevice = "pulse";
  UserSettings after = before;
  after.lookupContact = "dj@example.org";
  // Settings before and after are compared with each other, not with the running options. Just the
  // contact differs, so the device and the 256 frames of this run stay, although the saved device
  // is another.
  PortAudioOptions same = changedSoundOptions(running, before, after);
  EXPECT_EQ(same.device, "from --audio-device") << "the option of this run stays";
  EXPECT_EQ(same.framesPerBuffer, 256);

  after.audioDevice = "USB";
  after.cueDevice = "Headset";
  // 0 stands for no saved buffer size. As it was 1024 before, this counts as a change and gives
  // the default of 512, not the 256 of this run.
  after.bufferFrames = 0;
  before.bufferFrames = 1024;
  const PortAudioOptions changed = changedSoundOptions(running, before, after);
  EXPECT_EQ(changed.device, "USB");
  EXPECT_EQ(changed.cueDevice, "Headset");
  EXPECT_FALSE(changed.cueChannels);
  EXPECT_EQ(changed.framesPerBuffer, 512) << "back to the default";
}

TEST(SoundOutputSwitchTest, AnOutputThatCannotBeHadLeavesTheOldOneAndHeadphonesWaitForTheNextStart) {
  AudioEngine engine(DiscReader::Mode::synchronous);
  PortAudioOptions options;
  options.device = "no such device, first";
  SoundOutputSwitch sound(engine, options);
  EXPECT_FALSE(sound.problem().empty()) << "no device of that name: the drives play on silently";
  EXPECT_FALSE(sound.cue());
  std::string problem;
  // The options equal the present ones, so nothing is opened and the call succeeds even though the
  // device could not be had in the first place.
  EXPECT_EQ(sound.switchTo(options, problem), SoundOutputSwitch::Outcome::Switched) << "nothing to change";

  PortAudioOptions other = options;
  other.device = "no such device, second";
  // A failed switch names the device it could not get and leaves options() as they were, so they
  // go on describing the output in use.
  EXPECT_EQ(sound.switchTo(other, problem), SoundOutputSwitch::Outcome::Failed);
  EXPECT_NE(problem.find("no such device, second"), std::string::npos) << problem;
  EXPECT_EQ(sound.options().device, "no such device, first");

  PortAudioOptions withHeadphones = options;
  withHeadphones.cueDevice = "Headset";
  // A change of headphones is not carried out while running. The caller is told so by the outcome,
  // and options() still shows no cue device.
  EXPECT_EQ(sound.switchTo(withHeadphones, problem), SoundOutputSwitch::Outcome::AtNextStart);
  EXPECT_EQ(sound.options().cueDevice, "");
}

// PreferencesControl works on a main form, so one is started here, over empty drives. If that
// fails in SetUp, the test's body does not run and never uses a missing form.
class PreferencesControlTest : public FormFixture {
 protected:
  void SetUp() override {
    addEmptyDrives();
    ASSERT_TRUE(startForm());
  }
  void TearDown() override { closeForm(); }
};

// The key lock quality chosen in the box reaches the engine at once and is the next start's too.
TEST_F(PreferencesControlTest, TheKeyLockQualityChosenIsTheEnginesNowAndAfterARestart) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("korbix.conf"));
  AudioEngine engine(DiscReader::Mode::synchronous);
  PortAudioOptions options;
  options.device = "no such device";  // the engine renders only when asked: nothing plays
  SoundOutputSwitch sound(engine, options);
  // Parses an empty command line, so no option of this run goes over the settings the box is about
  // to change.
  const CommandLine line = *[] {
    QString error;
    return parseCommandLine({}, error);
  }();
  {
    // The control gets the engine through a callback, and the settings through a file in the
    // temporary folder. The inner block ends its life before the checks, so they see what it left
    // behind.
    PreferencesControl preferences(*form, sound, line,
                                   [&engine](VoiceStretch::Engine quality) { engine.setStretchEngine(quality); }, file);
    // Has to be set before open(): it plays the user while the box is shown, and its return value
    // is how the box was closed. The cast to a reference throws if some other dialog appears.
    dialogs.setOnModal([](QDialog& shown) {
      auto& box = dynamic_cast<PreferencesBox&>(shown);
      box.keyLockQuality->setCurrentIndex(box.keyLockQuality->findText("Faster (Rubber Band R2)"));
      return int(QDialog::Accepted);
    });
    preferences.open();
  }
  EXPECT_EQ(engine.stretchEngine(), VoiceStretch::Engine::faster);
  FakeDisc disc(TocBuilder::seconds({10}), monoSamples([](int64_t f) { return int16_t(f % 100 * 100); }));
  engine.setSource(0, &disc);
  engine.setKeyLock(0, true);
  // Key lock together with a tempo other than 1 makes the voice need a stretcher; both are set
  // before play.
  engine.setTempo(0, 1.08);
  engine.play(0, SampleFrames(0), SampleFrames(kSampleRate), SampleFrames(kSampleRate));
  std::vector<float> out(2 * 1024);
  // The engine renders nothing by itself here, so one block of 1024 stereo frames is asked for
  // before the voice's stretcher is looked at.
  engine.render(out.data(), 1024);
  EXPECT_EQ(engine.voiceStretchEngine(0), VoiceStretch::Engine::faster) << "the voice stretches with it";

  QString error;
  // Repeats what a next start does: read the file afresh and parse an empty command line over it,
  // so the value can have come from nowhere but the file.
  const auto next = parseCommandLine({}, error, ForeignOptions::refused, readUserSettings(*openSettings(file)));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->keyLockQuality, VoiceStretch::Engine::faster) << "kept for the next start";
}

}  // namespace
}  // namespace korbix::test
