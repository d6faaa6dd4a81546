#pragma once

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <memory>

#include "decks/deck.h"
#include "decks/tempo_fader.h"
#include "device/volume_channels.h"
#include "runtime/loop_state.h"
#include "shell/services.h"
#include "widgets/controls.h"

namespace korbix {

class TfAbout;
class DeckRefresh;
class DeckControls;
class VolumeChannels;
class LibraryTab;
class tSetMix;
class SetEditor;
class SetPlayer;
class HeadphonePreListen;
class KeyboardShortcuts;
class CueControls;
class BeatDisplays;
class WindowCommands;

/// The main window: the widgets with their given names, the state the subsystems share, and the
/// subsystems themselves, each of which binds its own handlers to the widgets. Owned by main(), never
/// deleted on close, so that no long loop of its own ever runs on a destroyed window.
class TmainForm : public QWidget {
  Q_OBJECT
 public:
  /// Builds the window and runs FormCreate.
  explicit TmainForm(Services& services, QWidget* parent = nullptr);
  /// Runs FormDestroy if the owner has not done so.
  ~TmainForm() override;

  /// The shutdown writes: the library, then "backup.cds". Runs once; later calls do nothing.
  void FormDestroy();
  /// For runs that must leave the user's files alone (rendering a set): no shutdown writes.
  void skipShutdownWrites() { destroyed_ = true; }

  Services& services;

  // ---- the window's own state
  std::array<int32_t, 2> idleTicks{0, 0};
  /// The stop request that ends the long loops (set player, disk prompt, timing probe), how many
  /// run now, and the deck refresh's and the probe's flags.
  LoopState loops;

  // ---- state shared by the subsystems
  std::array<tDeck, 2> decks{};
  std::array<tVolumeChannel, 3> volumeChannels{};
  std::unique_ptr<tSetMix> mix;
  Ticker& Timer1;

  // ---- the subsystems, each binding its handlers to the widgets below
  std::unique_ptr<DeckRefresh> deckRefresh;
  std::unique_ptr<DeckControls> deckControls;
  std::unique_ptr<VolumeChannels> volumes;
  std::unique_ptr<LibraryTab> libraryTab;
  std::unique_ptr<SetEditor> setEditor;
  std::unique_ptr<SetPlayer> player;
  /// The marker boxes' transition on the headphones; null without headphones.
  std::unique_ptr<HeadphonePreListen> preListen;
  /// What each command of a key or a controller does in the window; made once all of the above
  /// are there, as it acts through them.
  std::unique_ptr<WindowCommands> commands;
  /// The window's keys, which give their commands through `commands`.
  std::unique_ptr<KeyboardShortcuts> keyboard;
  /// The headphone cue's controls; null when no output plays the cue bus.
  std::unique_ptr<CueControls> cue;
  /// The tracks' tempos and keys in the track lists and on the deck strips; null without analyses.
  std::unique_ptr<BeatDisplays> beatDisplays;
  /// Each deck's tempo fader, on the CDPlayer page between its track list and its buttons.
  std::array<std::unique_ptr<TempoFader>, 2> tempoFaders;

  // ---- top-level controls
  Panel* Panel4 = nullptr;
  QLabel* Label3 = nullptr;
  Label* Label12 = nullptr;
  Panel* Panel1 = nullptr;
  QLabel* Label6 = nullptr;
  Label* Label13 = nullptr;
  Panel* Panel3 = nullptr;
  QTabWidget* pcGlobal = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label14 = nullptr;
  QLineEdit* eSetName = nullptr;
  QLabel* lSetLen = nullptr;
  ListBox* lbSet = nullptr;
  SpeedButton* sbSetLoad = nullptr;
  SpeedButton* sbSetSave = nullptr;
  SpeedButton* sbSetClear = nullptr;
  QLabel* Label16 = nullptr;
  StatusPanels* StatusBar = nullptr;

  // ---- the deck position strips
  QLineEdit* Edit1 = nullptr;
  Bevel* Bevel1 = nullptr;
  Label* Label7 = nullptr;
  QLineEdit* Edit2 = nullptr;
  Bevel* Bevel2 = nullptr;
  Label* Label8 = nullptr;
  /// The tempo and key of each deck's current track, between its track name and its disk title.
  QLabel* lDeckBeat1 = nullptr;
  QLabel* lDeckBeat2 = nullptr;

  // ---- the CDPlayer page
  QWidget* CDPlayer = nullptr;
  QLabel* Label1 = nullptr;
  ListBox* lbCD1 = nullptr;
  Panel* pButtonsCD1 = nullptr;
  QLabel* Label2 = nullptr;
  SpeedButton* sb1 = nullptr;
  SpeedButton* sb3 = nullptr;
  SpeedButton* sb2 = nullptr;
  SpeedButton* sb4 = nullptr;
  QLabel* Label4 = nullptr;
  ListBox* ListBox2 = nullptr;
  Panel* Panel2 = nullptr;
  QLabel* Label5 = nullptr;
  SpeedButton* SpeedButton1 = nullptr;
  SpeedButton* SpeedButton2 = nullptr;
  SpeedButton* SpeedButton3 = nullptr;
  SpeedButton* SpeedButton4 = nullptr;
  /// CD1's and CD2's tempo rows.
  std::array<Panel*, 2> pTempo{};
  std::array<TempoControls, 2> tempoControls{};

  // ---- the MixUp page
  QWidget* MixUp = nullptr;
  QLineEdit* me1 = nullptr;
  QLineEdit* me2 = nullptr;
  QLineEdit* me3 = nullptr;
  QLabel* lMETrack = nullptr;
  SpeedButton* sb5 = nullptr;
  PressButton* pips = nullptr;
  ScrollBox* sbSet = nullptr;
  Label* lSetPos = nullptr;
  QLabel* Label15 = nullptr;

  // ---- the CDLib page
  QWidget* CDLib = nullptr;
  ListBox* lbLDisks = nullptr;
  ListBox* lbLTracks = nullptr;
  QLineEdit* eLDisk = nullptr;
  QLineEdit* eLTrack = nullptr;
  QLabel* lLDisk = nullptr;
  QLabel* lLTrack = nullptr;

  // ---- the Volumes group
  TrackBar* TrackBar0 = nullptr;
  TrackBar* TrackBar1 = nullptr;
  TrackBar* TrackBar2 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label9 = nullptr;

  // ---- popup menus
  QMenu* pmCDs = nullptr;
  QAction* Add1 = nullptr;
  QAction* getCD21 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* LookUp1 = nullptr;
  QMenu* pmLPlay = nullptr;
  QAction* miLPlay1 = nullptr;
  QMenu* pmSet = nullptr;
  QAction* Up1 = nullptr;
  QAction* Down1 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* PreListen1 = nullptr;
  QMenu* pmTimeline = nullptr;
  QAction* PreListen2 = nullptr;

  // ---- the About box, created hidden at start
  std::unique_ptr<TfAbout> fAbout;

  /// The banner's click: the About box, modally.
  void Panel4Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  /// Creates every control at its place (main_form_layout.cpp).
  void buildControls();
  void FormCreate();
  void FormClose();
  bool destroyed_ = false;
};

}  // namespace korbix
