/*
 * Builds a modal settings dialog and turns its widgets back into a settings value. The constructor
 * makes the controls, lists the sound devices and then selects what was saved. From then on a
 * change of master device rebuilds the headphone choices, because these depend on which device the
 * master uses. Most combos carry the value to store as item data, so reading the choice never
 * parses a translated label. Nothing is written to disk or applied to the engine here: chosen()
 * only reports what the controls show, and the test tone goes out through a callback of the
 * context.
 */
#include "shell/preferences_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "library/code_page.h"
#include "shell/command_line.h"

namespace korbix {

namespace {
// The headphone combo's data: none, the master device's channels 3 and 4, or a device by name.
const QString kNoHeadphones = QStringLiteral("none");
const QString kCueChannels = QStringLiteral("channels");
// The prefix keeps a device's name apart from the two fixed values: a device called "none" is
// stored as "device:none" and cannot be taken for no headphones.
const QString kDevicePrefix = QStringLiteral("device:");
constexpr double kMixRate = 44100.0;

// The code pages DJs' libraries are kept in; any other the system knows may be typed.
const QStringList kCodePages = {QStringLiteral("windows-1251"), QStringLiteral("UTF-8"),
                                QStringLiteral("windows-1252"), QStringLiteral("windows-1250"),
                                QStringLiteral("KOI8-R"),       QStringLiteral("ISO-8859-1"),
                                QStringLiteral("ISO-8859-5")};

// Labels, item data and comparisons all go through this one conversion, so a name found in the
// device list matches the name kept in a combo.
QString deviceName(const SoundDevice& d) {
  return QString::fromStdString(d.name);
}

// A size of 0 or less stands for the default and is shown with the default's real figures. The
// milliseconds are frames * 1000 / 44100: 512 frames read "512 frames (11.6 ms)".
QString bufferText(int frames) {
  const int shown = frames > 0 ? frames : kDefaultBufferFrames;
  const QString text = QCoreApplication::translate("korbix::PreferencesBox", "%1 frames (%2 ms)")
                           .arg(shown)
                           .arg(shown * 1000.0 / kMixRate, 0, 'f', 1);
  return frames > 0 ? text : QCoreApplication::translate("korbix::PreferencesBox", "Default: %1").arg(text);
}
}  // namespace

// Pairs are numbered from 1. Up to four are listed in full, so 8 channels give "1+2, 3+4, 5+6,
// 7+8"; 10 channels make five pairs and give "1+2, 3+4 … 9+10".
QString channelPairsText(int channels) {
  const auto pair = [](int first) { return QStringLiteral("%1+%2").arg(first).arg(first + 1); };
  // Integer division drops an odd last channel: 5 channels count as two pairs, and a mono device
  // has none.
  const int pairs = channels / 2;
  if (pairs < 1) return QCoreApplication::translate("korbix::PreferencesBox", "no channel pair");
  // A sound server's device offers dozens; the first two and the last say as much.
  constexpr int kListed = 4;
  QStringList shown;
  for (int i = 0; i < std::min(pairs, kListed); ++i) shown << pair(2 * i + 1);
  if (pairs > kListed) shown = QStringList{pair(1), pair(3) + QStringLiteral(" … ") + pair(2 * pairs - 1)};
  return QCoreApplication::translate("korbix::PreferencesBox", "channels %1")
      .arg(shown.join(QStringLiteral(", ")));
}

// The list is built once, at the first call, so the returned reference stays valid for later
// callers. A saved size outside it is added to the combo by selectSaved().
const std::vector<int>& PreferencesBox::bufferChoices() {
  static const std::vector<int> choices{0, 64, 128, 256, 512, 1024, 2048, 4096};
  return choices;
}

// The order matters: context_ is set first because buildControls() reads its languages and
// overridden options, the combos must exist before they are filled, and the master's list must be
// there before a saved device can be looked up in it.
PreferencesBox::PreferencesBox(PreferencesContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("fPreferences"));
  setWindowTitle(tr("Preferences"));
  buildControls();
  fillMaster();
  selectSaved();
}

void PreferencesBox::buildControls() {
  auto* sound = new QGroupBox(tr("Sound"), this);
  auto* soundForm = new QFormLayout(sound);
  master = new QComboBox(sound);
  master->setObjectName(QStringLiteral("cbMaster"));
  testMaster = new QPushButton(tr("Test"), sound);
  testMaster->setToolTip(tr("A short tone on the master output"));
  auto* masterRow = new QHBoxLayout;
  masterRow->addWidget(master, 1);
  masterRow->addWidget(testMaster);
  soundForm->addRow(tr("Master:"), masterRow);
  headphones = new QComboBox(sound);
  headphones->setObjectName(QStringLiteral("cbHeadphones"));
  testHeadphones = new QPushButton(tr("Test"), sound);
  testHeadphones->setToolTip(tr("A short tone in the headphones"));
  auto* headphoneRow = new QHBoxLayout;
  headphoneRow->addWidget(headphones, 1);
  headphoneRow->addWidget(testHeadphones);
  soundForm->addRow(tr("Headphones:"), headphoneRow);
  buffer = new QComboBox(sound);
  buffer->setObjectName(QStringLiteral("cbBuffer"));
  // The frame count itself is the item data, so chosen() reads it back whatever the label says.
  for (int frames : bufferChoices()) buffer->addItem(bufferText(frames), frames);
  buffer->setToolTip(tr("Smaller answers faster; larger plays safely on a busy machine"));
  soundForm->addRow(tr("Audio buffer:"), buffer);

  auto* decks = new QGroupBox(tr("Decks"), this);
  auto* decksForm = new QFormLayout(decks);
  keyLockQuality = new QComboBox(decks);
  keyLockQuality->setObjectName(QStringLiteral("cbKeyLockQuality"));
  // The enum goes in as a plain int; selectSaved() searches for the same int and chosen() casts it
  // back.
  keyLockQuality->addItem(tr("Finer (Rubber Band R3)"), QVariant::fromValue(static_cast<int>(VoiceStretch::Engine::finer)));
  keyLockQuality->addItem(tr("Faster (Rubber Band R2)"), QVariant::fromValue(static_cast<int>(VoiceStretch::Engine::faster)));
  // Measured with bench/tempo_bench: two key-locked decks at +8 %.
  keyLockQuality->setToolTip(
      tr("How key lock keeps a deck's key at another tempo. Finer sounds better and costs more: two "
         "key-locked decks at +8 % take about 12 % of a processor core with finer, about 4 % with "
         "faster. A deck that plays with key lock takes up a change when it is next cued, started or "
         "key-locked."));
  decksForm->addRow(tr("Key lock quality:"), keyLockQuality);

  auto* names = new QGroupBox(tr("Names"), this);
  auto* namesForm = new QFormLayout(names);
  codePage = new QComboBox(names);
  codePage->setObjectName(QStringLiteral("cbCodePage"));
  // Since any text can be typed, this combo is read by its text and not by item data, and accept()
  // has to check it.
  codePage->setEditable(true);
  codePage->addItems(kCodePages);
  codePage->setToolTip(
      tr("The code page the library and the sets keep their names in. Read at the next start; "
         "to move a library to another, use --convert-library."));
  namesForm->addRow(tr("Code page:"), codePage);
  contact = new QLineEdit(names);
  contact->setObjectName(QStringLiteral("eContact"));
  contact->setPlaceholderText(tr("your e-mail address or web page"));
  contact->setToolTip(tr("Sent with each look-up of names, so that the service can reach you"));
  namesForm->addRow(tr("Look-up contact:"), contact);
  language = new QComboBox(names);
  language->setObjectName(QStringLiteral("cbLanguage"));
  // An empty code stands for the system's language, and as the first item it is also what
  // selectSaved() falls back to.
  language->addItem(tr("The system's"), QString());
  // Each language by its own name, which its speakers find whatever the window speaks now.
  language->addItem(QStringLiteral("English"), QStringLiteral("en"));
  for (const QString& code : context_.languages) {
    const QString name = QLocale(code).nativeLanguageName();
    // Some locales write their language's name in lower case; the first letter is raised for the
    // list, so "русский" becomes "Русский".
    language->addItem(name.left(1).toUpper() + name.mid(1), code);
  }
  language->setToolTip(tr("The language of the window, from the next start on"));
  namesForm->addRow(tr("Language:"), language);

  status = new QLabel(this);
  status->setObjectName(QStringLiteral("lStatus"));
  status->setWordWrap(true);
  auto* note = new QLabel(this);
  note->setWordWrap(true);
  if (!context_.overridden.isEmpty()) {
    note->setText(tr("This run was started with %1, which go over these settings until Korbix "
                     "starts without them.")
                      .arg(context_.overridden.join(QStringLiteral(", "))));
  }
  note->setVisible(!context_.overridden.isEmpty());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sound);
  layout->addWidget(decks);
  layout->addWidget(names);
  layout->addWidget(note);
  layout->addWidget(status);
  layout->addWidget(buttons);

  // QDialog::accept is virtual, so this connection runs the override below with its code page
  // check.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected before the lists are filled, so fillHeadphones() may already run while fillMaster()
  // adds items. It therefore has to cope with any state of the master combo.
  connect(master, &QComboBox::currentIndexChanged, this, [this] { fillHeadphones(); });
  connect(testMaster, &QPushButton::clicked, this, [this] { testTone(false); });
  connect(testHeadphones, &QPushButton::clicked, this, [this] { testTone(true); });
  connect(headphones, &QComboBox::currentIndexChanged, this,
          [this] { testHeadphones->setEnabled(headphones->currentData().toString() != kNoHeadphones); });
}

void PreferencesBox::fillMaster() {
  const SoundDevice* systemDefault = nullptr;
  for (const SoundDevice& d : context_.devices)
    if (d.isDefault) systemDefault = &d;
  master->addItem(systemDefault != nullptr ? tr("System default (%1)").arg(deviceName(*systemDefault))
                                           : tr("System default"),
                  QString());
  for (const SoundDevice& d : context_.devices) {
    // One arg() call with three values replaces all the places at once, so a "%2" inside a
    // device's name is not taken for a place to fill.
    master->addItem(
        QStringLiteral("%1 (%2): %3")
            .arg(deviceName(d), QString::fromStdString(d.hostApi), channelPairsText(d.outputChannels)),
        deviceName(d));
  }
  if (context_.devices.empty()) master->setToolTip(tr("PortAudio finds no sound device"));
}

// The pointer goes into context_.devices and is not owned by the caller. It is null when the
// chosen device is not in the list, or when the default is chosen and no listed device is marked
// as such.
const SoundDevice* PreferencesBox::masterDevice() const {
  const QString name = master->currentData().toString();
  for (const SoundDevice& d : context_.devices) {
    if (name.isEmpty() ? d.isDefault : deviceName(d) == name) return &d;
  }
  return nullptr;
}

void PreferencesBox::fillHeadphones() {
  // Remembered before clear(), which drops the selection along with the items.
  const QString was = headphones->currentData().toString();
  headphones->clear();
  headphones->addItem(tr("None"), kNoHeadphones);
  const SoundDevice* onMaster = masterDevice();
  // The master plays on 1 and 2; the engine sends the headphones to the pair after it.
  if (onMaster != nullptr && onMaster->outputChannels >= 4)
    headphones->addItem(tr("Channels 3+4 of the master's device"), kCueChannels);
  for (const SoundDevice& d : context_.devices) {
    // Comparing addresses works because masterDevice() points into this same vector. With no
    // master device found, nothing is skipped.
    if (&d == onMaster) continue;
    headphones->addItem(tr("%1 (%2): channels 1+2").arg(deviceName(d), QString::fromStdString(d.hostApi)),
                        kDevicePrefix + deviceName(d));
  }
  // The earlier choice survives a change of master if it is still offered. Going from a 4-channel
  // master to a stereo one removes channels 3+4, and the choice becomes "None".
  const int index = headphones->findData(was);
  headphones->setCurrentIndex(index >= 0 ? index : 0);
  // Set directly as well, since setCurrentIndex() sends no signal when the index stays the same.
  testHeadphones->setEnabled(headphones->currentData().toString() != kNoHeadphones);
}

void PreferencesBox::selectSaved() {
  const UserSettings& saved = context_.saved;
  int index = master->findData(saved.audioDevice);
  if (index < 0) {
    // A device that is not there now (unplugged) stays chosen, so OK does not forget it.
    master->addItem(tr("%1 (not found now)").arg(saved.audioDevice), saved.audioDevice);
    index = master->count() - 1;
  }
  master->setCurrentIndex(index);
  // Selecting the index that is already current sends no signal, so the headphone list is rebuilt
  // here for the saved master before the saved headphones are looked up.
  fillHeadphones();
  // Channels 3+4 win over a device name if the settings hold both.
  const QString wanted = saved.cueChannels           ? kCueChannels
                         : saved.cueDevice.isEmpty() ? kNoHeadphones
                                                     : kDevicePrefix + saved.cueDevice;
  index = headphones->findData(wanted);
  if (index < 0) {
    // A saved choice that cannot be had now is still listed and selected, so pressing OK without
    // touching it writes the same setting back.
    headphones->addItem(saved.cueChannels ? tr("Channels 3+4 of the master's device (it has fewer)")
                                          : tr("%1 (not found now)").arg(saved.cueDevice),
                        wanted);
    index = headphones->count() - 1;
  }
  headphones->setCurrentIndex(index);
  index = buffer->findData(saved.bufferFrames);
  if (index < 0) {
    // A size set by hand in the file, such as 300, gets an item of its own ("300 frames (6.8 ms)")
    // instead of being replaced by an offered one.
    buffer->addItem(bufferText(saved.bufferFrames), saved.bufferFrames);
    index = buffer->count() - 1;
  }
  buffer->setCurrentIndex(index);
  keyLockQuality->setCurrentIndex(
      keyLockQuality->findData(static_cast<int>(saved.keyLockQuality.value_or(VoiceStretch::Engine::finer))));
  codePage->setCurrentText(saved.codePage.isEmpty() ? kCodePages.first() : saved.codePage);
  contact->setText(saved.lookupContact);
  // A language the file names but no translation here has (one gone with an update) stays chosen.
  if (!saved.language.isEmpty() && language->findData(saved.language) < 0)
    language->addItem(saved.language, saved.language);
  language->setCurrentIndex(std::max(0, language->findData(saved.language)));
}

UserSettings PreferencesBox::chosen() const {
  // Starting from the saved settings carries through any field this box has no control for.
  UserSettings values = context_.saved;
  values.audioDevice = master->currentData().toString();
  const QString phones = headphones->currentData().toString();
  values.cueChannels = phones == kCueChannels;
  // Only a device choice has the prefix, which is cut off again: "device:USB" gives "USB". The
  // other two choices leave the name empty.
  values.cueDevice = phones.startsWith(kDevicePrefix) ? phones.mid(kDevicePrefix.size()) : QString();
  values.bufferFrames = buffer->currentData().toInt();
  const auto quality = static_cast<VoiceStretch::Engine>(keyLockQuality->currentData().toInt());
  // The default needs no line in the file, as the code page's does not; a saved choice stays one.
  values.keyLockQuality = quality == VoiceStretch::Engine::finer && !context_.saved.keyLockQuality
                              ? std::nullopt
                              : std::optional(quality);
  // The comparison below ignores case, so "WINDOWS-1251" also counts as the default and is stored
  // as empty.
  const QString page = codePage->currentText().trimmed();
  // The built-in default needs no line in the file: a later default then holds.
  values.codePage = page.compare(kCodePages.first(), Qt::CaseInsensitive) == 0 ? QString() : page;
  values.lookupContact = contact->text().trimmed();
  values.language = language->currentData().toString();
  return values;
}

// Tests what the controls show now, before OK, so a device can be tried without being saved.
void PreferencesBox::testTone(bool onHeadphones) {
  const UserSettings values = chosen();
  // Only the master is held back while something plays; the headphones may be tested during a set.
  // Without a masterBusy callback the master counts as idle.
  if (!onHeadphones && context_.masterBusy && context_.masterBusy()) {
    status->setText(tr("Korbix is playing: a tone on the master would be heard by everyone."));
    return;
  }
  std::string device = values.audioDevice.toStdString();
  int firstChannel = 0;
  if (onHeadphones) {
    if (values.cueChannels) {
      // Counted from 0, so 2 means channels 3 and 4; the device stays the master's.
      firstChannel = 2;
    } else {
      // With "None" chosen this name would be empty, which means the system's default device. The
      // test button is disabled for that choice, so the tone does not go there.
      device = values.cueDevice.toStdString();
    }
  }
  const std::string problem = context_.playTone ? context_.playTone(device, firstChannel) : "no sound here";
  const QString why = QString::fromStdString(problem);
  if (onHeadphones) {
    status->setText(problem.empty() ? tr("A tone plays on the headphones.")
                                    : tr("No tone on the headphones: %1.").arg(why));
  } else {
    status->setText(problem.empty() ? tr("A tone plays on the master.")
                                    : tr("No tone on the master: %1.").arg(why));
  }
}

void PreferencesBox::accept() {
  const QString page = codePage->currentText().trimmed();
  // An unknown page returns before QDialog::accept(), so the box stays open with the reason shown
  // and the field focused.
  if (CodePage::named(page) == nullptr) {
    status->setText(tr("There is no code page %1.").arg(page));
    codePage->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace korbix
