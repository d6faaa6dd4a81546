#pragma once

#include "playback/disk_prompt.h"
#include "playback/set_player.h"
#include "set/set_editor.h"
#include "set/set_mix.h"

namespace korbix {

class TmainForm;

/// The set's view of the window: its widgets, the decks, the library's disk names and code page,
/// and the window's set player. Made once the library tab and the player exist.
SetMixContext setMixContext(TmainForm& form);

/// The set editor's view of the window: its widgets, the window's set, the decks and the stop flag.
SetEditorContext setEditorContext(TmainForm& form);

/// The set player's view of the window: the window's set, the decks and drives, the deck refresh, the
/// volume channels, Timer1, the stop flag, the loop depth, the platform and the player's widgets.
/// Made once the deck refresh and the volume channels exist.
SetPlayerContext setPlayerContext(TmainForm& form);

/// The disc prompt's view of the window: the decks and drives, the deck refresh, Timer1, the stop
/// flag, the loop depth, the pump, the disc changer and the status bar.
DiskPromptContext diskPromptContext(TmainForm& form);

}  // namespace korbix
