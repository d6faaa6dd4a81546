#include "playback/set_player.h"

#include "shell/main_form.h"

namespace korbix {

// Placeholder until the set player is built.
SetPlayer::SetPlayer(TmainForm& form) : form_(form) {}
void SetPlayer::playSet(int32_t, int32_t) {}
void SetPlayer::sb5Click() {}

}  // namespace korbix
