/*
 * Ties a command and its target index to the window's own widgets: press() and setLevel() act on
 * them, level() and lit() read their state back, and controlOf() and commandOfControl() translate
 * between command and widget. The index means a deck, a volume channel or a page, depending on the
 * command, and it goes straight into arrays, so callers must keep it in range. Click handlers and
 * lit() share the paused_ flags. Qt runs slots in the order they were connected, so the deck
 * controls must have connected theirs before this object is built.
 */
#include "shell/window_commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <cmath>

#include "decks/deck_controls.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "playback/set_player.h"
#include "set/set_editor.h"
#include "shell/cue_controls.h"
#include "shell/main_form.h"

namespace korbix {

namespace {

constexpr int kTopLevel = 255;  // a channel slider's travel

// Builds the mouse press that the eject button's handler expects. Extra shift flags are added to
// the left-button flag: 0 gives a plain press, ShiftState::Shift a Shift+click.
MouseArgs leftPress(unsigned extra) {
  MouseArgs args;
  args.button = MouseButton::Left;
  args.shift.flags = ShiftState::Left | extra;
  return args;
}

// Fills in just the four buttons of a deck. The track list and the labels that
// deckControlsContext() also passes are left out here, so use the result for its buttons alone.
DeckHands handsOf(const TmainForm& form, int deck) {
  return deck == 0 ? DeckHands{form.sb1, form.sb2, form.sb3, form.sb4}
                   : DeckHands{form.SpeedButton1, form.SpeedButton2, form.SpeedButton3, form.SpeedButton4};
}

}  // namespace

WindowCommands::WindowCommands(TmainForm& form) : form_(form) {
  // After the deck controls' own handlers, so the drive has done what the button asked.
  for (int deck = 0; deck < 2; ++deck) {
    const DeckHands hands = handsOf(form, deck);
    // Play and stop both end a pause, whatever the drive makes of the click, so the flag is
    // cleared without asking the drive.
    connect(hands.play, &SpeedButton::clicked, this, [this, deck] { paused_[deck] = false; });
    connect(hands.stop, &SpeedButton::clicked, this, [this, deck] { paused_[deck] = false; });
    connect(hands.pause, &SpeedButton::clicked, this, [this, deck] { noteTransport(deck); });
  }
}

// Judges the click by its outcome: if the drive plays afterwards, the click resumed it and the
// flag is cleared; otherwise the deck counts as paused. This is right only once the deck's own
// click handler has run.
void WindowCommands::noteTransport(int deck) {
  // "II" paused a playing drive, or resumed a stopped one.
  paused_[deck] = form_.services.drives.cdMode(form_.decks[deck].deviceId) != kModePlay;
}

bool WindowCommands::takesClicks() const {
  // A popup, such as an open context menu, takes the mouse just as a modal box does, so both block
  // commands.
  return QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr;
}

// Bends are handled first because they need both the press and the release. The other commands act
// on the press alone, and their release is dropped before the switch.
void WindowCommands::press(const CommandTarget& target, bool down) {
  const int t = target.target;
  // A bend lasts as long as it is held: its release comes whatever the window does meanwhile.
  if (target.command == WindowCommand::BendUp || target.command == WindowCommand::BendDown) {
    const int direction = target.command == WindowCommand::BendUp ? 1 : -1;
    // A bend that begins while a box is open is ignored, but the release below is not checked: a
    // box that opened during the hold would otherwise leave the tempo bent.
    if (down && takesClicks()) {
      form_.tempoFaders[t]->bend(direction);
    } else if (!down) {
      form_.tempoFaders[t]->bend(0);
    }
    return;
  }
  if (!down || !takesClicks()) return;
  switch (target.command) {
    case WindowCommand::Play:
      // Going through click() runs the same handlers as the mouse, including the ones that keep
      // paused_ up to date, and Qt ignores it on a disabled button.
      handsOf(form_, t).play->click();
      break;
    case WindowCommand::Pause:
      handsOf(form_, t).pause->click();
      break;
    case WindowCommand::Stop:
      handsOf(form_, t).stop->click();
      break;
    case WindowCommand::OpenTray:
      // The tray handler works on a mouse press and its shift state, which click() cannot carry,
      // so it is called directly with the eject button as its sender.
      form_.deckControls->sb4MouseDown(handsOf(form_, t).eject, leftPress(0));
      break;
    case WindowCommand::CloseTray:
      form_.deckControls->sb4MouseDown(handsOf(form_, t).eject, leftPress(ShiftState::Shift));
      break;
    case WindowCommand::PlaySet:
      form_.setEditor->lbSetDblClick();
      break;
    case WindowCommand::StopSet:
      form_.sb5->click();
      break;
    case WindowCommand::VolumeUp:
      changeVolume(t, 1);
      break;
    case WindowCommand::VolumeDown:
      changeVolume(t, -1);
      break;
    case WindowCommand::ShowPage:
      // Here the target is the index of a page, not a deck.
      form_.pcGlobal->setCurrentIndex(t);
      break;
    case WindowCommand::Cue:
      if (form_.cue) form_.cue->toggles[t]->click();
      break;
    case WindowCommand::Record:
      if (record_ != nullptr) record_->click();
      break;
    case WindowCommand::PreListen:
      form_.setEditor->preListenSelected();
      break;
    case WindowCommand::TempoUp:
      form_.tempoFaders[t]->stepPages(1);
      break;
    case WindowCommand::TempoDown:
      form_.tempoFaders[t]->stepPages(-1);
      break;
    case WindowCommand::TempoReset:
      form_.tempoControls[t].reset->click();
      break;
    case WindowCommand::TempoRange:
      form_.tempoControls[t].range->click();
      break;
    case WindowCommand::KeyLock:
      form_.tempoControls[t].keyLock->click();
      break;
    case WindowCommand::BendUp:
    case WindowCommand::BendDown:
      break;  // above
    case WindowCommand::Volume:
    case WindowCommand::Crossfader:
    case WindowCommand::Tempo:
      break;  // levels, not presses
  }
}

void WindowCommands::changeVolume(int channel, int by) {
  const TrackBar* slider = form_.volumeChannels[channel].trackBar;
  // One step is the slider's own page, as Page Up and Page Down move it when it has the focus.
  const int step = slider != nullptr ? slider->pageStep() : 1;
  // With a page step of 10, a channel at 100 goes to 110 for by = 1 and to 90 for by = -1. The sum
  // is passed on without being limited to the slider's travel here.
  form_.volumes->setChannelLevel(channel, form_.volumes->channelLevel(channel) + by * step);
}

// Tempo levels come from the fader as they are, while a volume is scaled to 0..1: a channel level
// of 51 gives 51 / 255 = 0.2. Commands without a level give 0.
double WindowCommands::level(const CommandTarget& target) const {
  if (target.command == WindowCommand::Tempo) return form_.tempoFaders[target.target]->level();
  if (target.command != WindowCommand::Volume) return 0;
  return static_cast<double>(form_.volumes->channelLevel(target.target)) / kTopLevel;
}

void WindowCommands::setLevel(const CommandTarget& target, double level) {
  if (!takesClicks()) return;
  if (target.command == WindowCommand::Tempo) {
    form_.tempoFaders[target.target]->setLevel(level);
    return;
  }
  if (target.command != WindowCommand::Volume) return;
  // Rounds to the nearest step instead of cutting off: 0.5 * 255 = 127.5 becomes 128. Truncation
  // could turn a value read from level() into the step below it when written back.
  form_.volumes->setChannelLevel(target.target, static_cast<int>(std::lround(level * kTopLevel)));
}

bool WindowCommands::lit(const CommandTarget& target) const {
  const int t = target.target;
  switch (target.command) {
    case WindowCommand::Play:
      return form_.services.drives.cdMode(form_.decks[t].deviceId) == kModePlay;
    case WindowCommand::Pause: {
      // A drive that plays again, or lost its disc, is no longer paused, whoever did it.
      const uint32_t mode = form_.services.drives.cdMode(form_.decks[t].deviceId);
      // Asking for the light also corrects the flag, which is why paused_ is mutable. Once a drive
      // has been seen playing, a later stop shows as stopped, not as paused.
      if (mode != kModeStop) paused_[t] = false;
      return paused_[t];
    }
    case WindowCommand::PlaySet:
      return form_.player && form_.player->playing();
    case WindowCommand::Cue:
      return form_.cue && form_.cue->toggles[t]->isChecked();
    case WindowCommand::Record:
      return record_ != nullptr && record_->isChecked();
    case WindowCommand::KeyLock:
      return form_.tempoControls[t].keyLock->isChecked();
    default:
      return false;
  }
}

QWidget* WindowCommands::controlOf(const CommandTarget& target) const {
  const int t = target.target;
  switch (target.command) {
    case WindowCommand::Play:
      return handsOf(form_, t).play;
    case WindowCommand::Pause:
      return handsOf(form_, t).pause;
    case WindowCommand::Stop:
      return handsOf(form_, t).stop;
    case WindowCommand::OpenTray:
    case WindowCommand::CloseTray:
      return handsOf(form_, t).eject;
    case WindowCommand::PlaySet:
      return form_.lbSet;
    case WindowCommand::StopSet:
      return form_.sb5;
    case WindowCommand::VolumeUp:
    case WindowCommand::VolumeDown:
    case WindowCommand::Volume: {
      // The order is the channel numbering, the same as in volumeChannelsContext(), so that index
      // t names the slider whose channel changeVolume() and setLevel() move.
      const std::array<QWidget*, 3> sliders{form_.TrackBar0, form_.TrackBar1, form_.TrackBar2};
      return sliders[t];
    }
    case WindowCommand::ShowPage:
      return form_.pcGlobal->tabBar();
    case WindowCommand::Cue:
      return form_.cue ? form_.cue->toggles[t] : nullptr;
    case WindowCommand::Record:
      return record_;
    case WindowCommand::PreListen:
      // Only headphones can pre-listen; the set list's line is the one it plays.
      return form_.preListen ? form_.lbSet : nullptr;
    case WindowCommand::Crossfader:
      return nullptr;
    case WindowCommand::TempoUp:
    case WindowCommand::TempoDown:
    case WindowCommand::BendUp:
    case WindowCommand::BendDown:
    case WindowCommand::Tempo:
      // Steps, bends and the level all share the one fader; commandOfControl() tries just Tempo of
      // these, so the fader comes back as a level.
      return form_.tempoControls[t].fader;
    case WindowCommand::TempoReset:
      return form_.tempoControls[t].reset;
    case WindowCommand::TempoRange:
      return form_.tempoControls[t].range;
    case WindowCommand::KeyLock:
      return form_.tempoControls[t].keyLock;
  }
  return nullptr;
}

std::optional<CommandTarget> WindowCommands::commandOfControl(const QWidget* control, bool shift) const {
  // controlOf() returns null for a control that is not there, so a null argument would otherwise
  // match the first such command.
  if (control == nullptr) return std::nullopt;
  // The marker boxes, where Enter plays the selected line's transition, stand for its pre-listen.
  if (control == form_.me1 || control == form_.me2 || control == form_.me3)
    return CommandTarget{WindowCommand::PreListen, 0};
  // The first match wins, so the order counts: the set list belongs to both PlaySet and PreListen
  // and is reported as PlaySet. Both tray commands share the eject button, so Shift decides which
  // one is tried.
  for (const WindowCommand command : {WindowCommand::Volume, WindowCommand::Play, WindowCommand::Pause,
                                      WindowCommand::Stop, shift ? WindowCommand::CloseTray : WindowCommand::OpenTray,
                                      WindowCommand::PlaySet, WindowCommand::StopSet, WindowCommand::Cue,
                                      WindowCommand::Record, WindowCommand::PreListen, WindowCommand::Tempo,
                                      WindowCommand::TempoReset, WindowCommand::TempoRange, WindowCommand::KeyLock}) {
    for (int t = 0; t < targetCount(command); ++t)
      if (controlOf({command, t}) == control) return CommandTarget{command, t};
  }
  return std::nullopt;
}

}  // namespace korbix
