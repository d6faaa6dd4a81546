#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "set/set_playback.h"

namespace korbix {

class CDDrive;
class Clock;
class DeckRefresh;
class DiscChanger;
class Label;
class LoopState;
class ListBox;
class Pump;
class ScrollBox;
class SpeedButton;
class StatusPanels;
class Ticker;
class VolumeChannels;
class WaveformLibrary;
class tSetMix;
class tSongShape;
struct tDeck;

/// What the set player works with, each named as the window names it. Everything here outlives the
/// player.
struct SetPlayerContext {
  /// The window's set: null until the window's creation has made it.
  const std::unique_ptr<tSetMix>& set;
  /// The deck records: the positions the player follows, the discs it needs.
  std::array<tDeck, 2>& decks;
  /// The drives it plays, seeks and stops.
  CDDrive& drives;
  /// Looks at a deck's drive after the player has told it to play.
  DeckRefresh& deckRefresh;
  /// The channel levels the envelopes write.
  VolumeChannels& volumes;
  /// Paces the deck refresh and counts the ticks of the status texts in its Tag.
  Ticker& Timer1;
  /// The stop request that ends a running set (the stop button raises it); the player counts as a
  /// long loop.
  LoopState& loops;
  /// Lets events run on every pass of the player's loops.
  Pump& pump;
  /// The time of day the played time of the set counts from.
  Clock& clock;
  /// The window's disc changer, null when there is none: asked for the discs the set needs.
  DiscChanger* const& discChanger;
  /// The analysis of the tracks' waveforms, null when there is none: it lets go of both drives the
  /// moment a set starts, since its transitions need them from the first moment.
  WaveformLibrary* waveforms = nullptr;

  /// Panel 0 shows the time to the mix point, panel 1 what the player does.
  StatusPanels* StatusBar = nullptr;
  /// The marker on the timeline that follows the playing position.
  Label* lSetPos = nullptr;
  /// The set list, whose current line is the entry that plays.
  ListBox* lbSet = nullptr;
  /// The timeline, scrolled along under the marker.
  ScrollBox* sbSet = nullptr;
  /// The stop button.
  SpeedButton* sb5 = nullptr;
  /// Told of each entry the player starts, with its deck, right after the drive was told to play
  /// it; `armed` when the drive was found playing it from its armed start already. Empty: nobody
  /// listens.
  std::function<void(int deck, const tSongShape& entry, bool armed)> entryStarted{};
};

/// Plays the set on the two drives in turn: each entry on the deck the previous one did not use,
/// its channel written from its envelope, the other drive sought to the next entry (as soon as it
/// holds that entry's disc and is idle, else shortly before the mix point) and started the moment
/// the playing drive reaches the mix point: by the engine, on that very
/// sample, when the drives can be armed; else by the player's loop. One long call on the
/// user-interface thread that lets events run on every pass. User-interface thread only.
class SetPlayer final : public SetPlayback {
 public:
  /// Binds the stop button.
  explicit SetPlayer(SetPlayerContext context);

  /// Plays entries `fromIndex` to the last; the first starts at `fromFrame` of its track (0: at its
  /// start mark). Returns at once when a set is already playing (a call from a handler that runs
  /// inside the player's loop). The outcome shows in status panel 1.
  void playSet(int32_t fromIndex, CdFrames fromFrame) override;

  /// The stop button: stops both drives and raises the stop flag, which ends a running set.
  void sb5Click();

  /// True while playSet runs.
  bool playing() const { return running_; }

 private:
  const SetPlayerContext context_;
  // Guards against a nested start even where the time-of-day guard cannot (a start at 00:00:00).
  bool running_ = false;
};

}  // namespace korbix
