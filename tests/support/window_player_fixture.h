#pragma once

#include "form_fixture.h"
#include "player_fixture.h"

namespace korbix::test {

/// The set player's scenarios in the main window, for what only the window puts together around
/// a playing set: its keys, its closing, the waveforms' watch on the drives, the stop button's end
/// of a pre-listen.
class WindowPlayerFixture : public FormFixture, protected PlayerScenario {
 protected:
  WindowPlayerFixture();

  /// Starts the window with cd1 and cd2 as CD1 and CD2 (put discs in first to have them read),
  /// with a set of its own in the window's place, whose disk names come from the test's library.
  void start();
  /// Closes the window as the user does, then destroys it the orderly way.
  void closeForm();
  /// Ends what start() made, before the test's own parts go.
  void dismantle();
};

/// What the window's test support reads off a started window: its controls by their names.
WindowControls controlsOf(TmainForm& form);

}  // namespace korbix::test
