#include "decks/deck_controls.h"

#include "shell/main_form.h"

namespace korbix {

// Placeholder until the deck controls are built.
DeckControls::DeckControls(TmainForm& form) : form_(form) {}

}  // namespace korbix
