#include "set/set_mix.h"

#include "playback/set_player.h"
#include "shell/main_form.h"

namespace korbix {

// Placeholder until the set editor is built.
tSetMix::tSetMix(TmainForm& form, ListBox* songs, ScrollBox* timeline)
    : form_(form), lbSongs_(songs), sbSongs_(timeline) {}
tSetMix::~tSetMix() = default;
void tSetMix::loadSet(const QString&) {}
void tSetMix::saveSet(const QString&) {}
void tSetMix::playSet(int32_t fromIndex, int32_t fromFrame) { form_.player->playSet(fromIndex, fromFrame); }

}  // namespace korbix
