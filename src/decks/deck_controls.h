#pragma once

#include <QObject>
#include <array>

#include "widgets/controls.h"

namespace korbix {

class CDDrive;
class Dialogs;
class LoopState;
class Pump;
class Ticker;
struct tDeck;

/// One deck's controls that the user works: each carries its deck in bit 0 of its Tag.
struct DeckHands {
  SpeedButton* play = nullptr;   // "PL"
  SpeedButton* pause = nullptr;  // "II"
  SpeedButton* stop = nullptr;   // "ST"
  SpeedButton* eject = nullptr;  // "EJ"
  /// The track list: a double-click, or Enter, plays the selected track.
  ListBox* tracks = nullptr;
  /// The thumb on the position bar, dragged to seek.
  Label* thumb = nullptr;
  /// The disk title; it carries its deck as its whole Tag.
  Label* diskTitle = nullptr;
};

/// What the deck controls work with, handed over by the window; all of it outlives the controls.
/// User-interface thread only.
struct DeckControlsContext {
  /// CD1's and CD2's controls.
  std::array<DeckHands, 2> hands{};
  /// "CD-t", the timing probe's button.
  PressButton* pips = nullptr;
  /// The deck records, bound to their drives and display controls by the deck refresh.
  std::array<tDeck, 2>& decks;
  CDDrive& drives;
  Dialogs& dialogs;
  /// Lets events run while the timing probe loops.
  Pump& pump;
  Ticker& timer1;
  /// The probe's readings go into panels 0 and 1.
  StatusPanels& status;
  /// Whether the timing probe runs (a second press of its button lowers it), the request that ends
  /// every long loop (closing the window, the set player's stop), and how many run, the probe's
  /// included.
  LoopState& loops;
};

/// The user's hands on the two decks: the transport buttons, the double-click on a track list, the
/// drag-to-seek thumb, the disk-title click and the CD timing probe. Each handler takes its deck from
/// bit 0 of the sender's Tag (the disk title from its whole Tag). User-interface thread only.
class DeckControls {
 public:
  /// Binds the handlers to the controls.
  explicit DeckControls(const DeckControlsContext& context);

  /// "PL", and the double-click or Enter on a track list: plays the selected track to the end of the disc.
  void sb1Click(QObject* sender);
  /// "II": pauses, or resumes a paused drive.
  void sb2Click(QObject* sender);
  /// "ST".
  void sb3Click(QObject* sender);
  /// "EJ", on the press: exactly Shift with the left button closes the door; any other press opens it.
  void sb4MouseDown(QObject* sender, const MouseArgs& args);

  /// The thumb: a left press grabs it, any other press stops the drive.
  void Label7MouseDown(QObject* sender, const MouseArgs& args);
  /// Moves a grabbed thumb along the bar and shows the time under it.
  void Label7MouseMove(QObject* sender, const MouseArgs& args);
  /// Ends a drag and plays the current track from the time shown to its end.
  void Label7MouseUp(QObject* sender, const MouseArgs& args);

  /// Switches Timer1 and shows the drive's identity, or "NOT READY", in the disk title.
  void Label12Click(QObject* sender);

  /// "CD-t": starts the timing probe of CD1 (CD2 on a plain right press), or ends a running one.
  /// Runs its loop until a second press or a stop request.
  void pipsMouseDown(QObject* sender, const MouseArgs& args);

 private:
  DeckControlsContext context_;
};

}  // namespace korbix
