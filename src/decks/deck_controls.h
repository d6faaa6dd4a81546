#pragma once

#include <QObject>

#include "widgets/controls.h"

namespace korbix {

class TmainForm;

/// The user's hands on the two decks: the transport buttons, the double-click on a track list, the
/// drag-to-seek thumb, the disk-title click and the CD timing probe. Each handler takes its deck from
/// bit 0 of the sender's Tag (the disk title from its whole Tag). User-interface thread only.
class DeckControls {
 public:
  explicit DeckControls(TmainForm& form);

  /// "PL" and the double-click on a track list: plays the selected track to the end of the disc.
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
  TmainForm& form_;
};

}  // namespace korbix
