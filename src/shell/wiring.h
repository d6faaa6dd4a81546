#pragma once

#include "decks/deck_controls.h"
#include "decks/deck_refresh.h"
#include "device/volume_channels.h"
#include "library/library_tab.h"
#include "playback/disk_prompt.h"
#include "playback/set_player.h"
#include "set/set_editor.h"
#include "set/set_mix.h"

namespace korbix {

class DiskCatalog;
class TmainForm;

// Each subsystem's view of the main window: the controls, shared state and services it works
// with, and nothing else. The window builds its subsystems from these; tests build their own.

/// The library tab's controls, the deck records, the drives, the boxes and the code page's name.
LibraryTabContext libraryTabContext(TmainForm& form);

/// The deck strips and track lists, the deck records, the drives, Timer1, the status bar, and the
/// catalog the decks learn disc names from.
DeckRefreshContext deckRefreshContext(TmainForm& form, const DiskCatalog& catalog);

/// The decks' buttons, thumbs and titles, the timing probe's button, and what the probe and the
/// transport need: drives, boxes, pump, Timer1, the status bar, the stop flag and the loop depth.
DeckControlsContext deckControlsContext(TmainForm& form);

/// The three sliders, their channels and the mixer behind them.
VolumeChannelsContext volumeChannelsContext(TmainForm& form);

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
