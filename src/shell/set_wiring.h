#pragma once

#include "set/set_editor.h"
#include "set/set_mix.h"

namespace korbix {

class TmainForm;

/// The set's view of the window: its widgets, the decks, the library's disk names and code page,
/// and the window's set player. Made once the library tab and the player exist.
SetMixContext setMixContext(TmainForm& form);

/// The set editor's view of the window: its widgets, the window's set, the decks and the stop flag.
SetEditorContext setEditorContext(TmainForm& form);

}  // namespace korbix
