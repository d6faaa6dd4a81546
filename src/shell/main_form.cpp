#include "shell/main_form.h"

#include <QCloseEvent>

#include "decks/deck_controls.h"
#include "decks/deck_refresh.h"
#include "device/cd_drive.h"
#include "library/library_tab.h"
#include "playback/headphone_pre_listen.h"
#include "playback/set_player.h"
#include "playback/transition_preview.h"
#include "runtime/dialogs.h"
#include "runtime/ticker.h"
#include "set/set_editor.h"
#include "set/set_mix.h"
#include "shell/about_box.h"
#include "shell/accessible_interfaces.h"
#include "shell/accessible_names.h"
#include "shell/beat_displays.h"
#include "shell/cue_controls.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/window_commands.h"
#include "shell/wiring.h"

namespace korbix {

namespace {
constexpr int kTimer1IntervalMs = 1000;
const QString kBackupSet = QStringLiteral("backup.cds");
}  // namespace

TmainForm::TmainForm(Services& services, QWidget* parent)
    : QWidget(parent), services(services), Timer1(services.timer1) {
  // Before the first control: Qt keeps the interface it first made for a control.
  installAccessibleInterfaces();
  buildControls();
  connect(Panel4, &Panel::clicked, this, [this] { Panel4Click(); });

  // The library first: the decks learn their discs' names from it.
  libraryTab = std::make_unique<LibraryTab>(libraryTabContext(*this));
  deckRefresh = std::make_unique<DeckRefresh>(deckRefreshContext(*this, *libraryTab));
  deckControls = std::make_unique<DeckControls>(deckControlsContext(*this));
  for (size_t deck = 0; deck < 2; ++deck)
    tempoFaders[deck] = std::make_unique<TempoFader>(tempoControls[deck], services.drives, decks[deck]);
  volumes = std::make_unique<VolumeChannels>(volumeChannelsContext(*this));
  player = std::make_unique<SetPlayer>(setPlayerContext(*this));
  if (services.preview != nullptr)
    preListen = std::make_unique<HeadphonePreListen>(*services.preview, mix, *player, *StatusBar, Timer1);
  setEditor = std::make_unique<SetEditor>(setEditorContext(*this));
  commands = std::make_unique<WindowCommands>(*this);
  keyboard = std::make_unique<KeyboardShortcuts>(*this);
  if (services.cueBus != nullptr) cue = std::make_unique<CueControls>(*this, *services.cueBus);
  // The stop button ends a pre-listen too, as it ends a set.
  if (services.preview != nullptr)
    connect(sb5, &SpeedButton::clicked, this, [this] { this->services.preview->stop(); });

  // Timer1 exists from the window's creation on, enabled, ticking once a second. Its ticks are
  // handled whenever events are, so also while a box of the creation steps is open.
  Timer1.setInterval(kTimer1IntervalMs);
  Timer1.setOnTick([this] { deckRefresh->Timer1Timer(); });
  Timer1.setEnabled(true);

  services.dialogs.setOwner(this);
  FormCreate();
  fAbout = std::make_unique<TfAbout>(this);
  fAbout->hide();
  // Last, once every part has put its controls on the window and its keys into their tool tips.
  nameControls(*this);
}

TmainForm::~TmainForm() {
  FormDestroy();
  Timer1.setEnabled(false);
  Timer1.setOnTick({});
  services.dialogs.setOwner(nullptr);
}

void TmainForm::FormCreate() {
  deckRefresh->wireDecks();
  libraryTab->loadLibrary();
  deckRefresh->refreshDeck(0);
  deckRefresh->refreshDeck(1);
  volumes->bindVolumeChannel(0, services.auxVolumes[0], TrackBar0);
  volumes->bindVolumeChannel(1, services.auxVolumes[1], TrackBar1);
  volumes->bindVolumeChannel(2, services.auxVolumes[2], TrackBar2);
  mix = std::make_unique<tSetMix>(setMixContext(*this));
  mix->loadSet(kBackupSet);
  if (services.waveforms != nullptr) beatDisplays = std::make_unique<BeatDisplays>(*this, *services.waveforms);
  loops.clearStopRequest();
  loops.setRefreshing(false);
  Label15->resize(sbSet->width() - 1, Label15->height());
}

void TmainForm::FormClose() {
  loops.requestStop();
}

void TmainForm::closeEvent(QCloseEvent* event) {
  // Closing only raises the stop flag: a loop that runs now ends by itself, and the window is
  // destroyed by its owner after every loop has unwound.
  FormClose();
  event->accept();
}

void TmainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  libraryTab->saveLibrary();
  if (mix) mix->saveSet(kBackupSet);
}

void TmainForm::Panel4Click() {
  services.dialogs.showModal(*fAbout);
}

}  // namespace korbix
