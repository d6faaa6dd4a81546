#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>

namespace korbix {

class TmainForm;
class tSetMix;
class tSongShape;

/// What the set player reads of the set and its entries, in one place. The player holds entries
/// only through `EntryRef`s and asks `inSet` before every use, because the set editor's handlers run
/// inside the player's loops and may remove, move or destroy any entry meanwhile.
namespace set_access {

/// A reference that becomes null when its entry is destroyed.
using EntryRef = QPointer<tSongShape>;

int count(const tSetMix& set);
/// Entry `index` of the set, or null when there is none.
tSongShape* entryAt(const tSetMix& set, int index);
/// The entry's place in the set now, -1 when it is not (or no longer) in it.
int indexOf(const tSetMix& set, const tSongShape* entry);
/// True while the entry exists and is in the set.
inline bool inSet(const tSetMix& set, const EntryRef& entry) { return entry && indexOf(set, entry) >= 0; }
/// The entry that follows `entry` in the set now; null when it is the last or has left the set.
tSongShape* following(const tSetMix& set, const EntryRef& entry);

std::string diskId(const tSongShape& entry);
QString diskName(const tSongShape& entry);
int32_t trackNo(const tSongShape& entry);
int32_t startFrame(const tSongShape& entry);
int32_t endFrame(const tSongShape& entry);
int32_t mixFrame(const tSongShape& entry);
/// The entry's left edge on the timeline in view coordinates (as the user sees it, scrolled).
int viewLeft(const TmainForm& form, const tSongShape& entry);

/// Makes entry `index` the selected entry: set-list line, track label, marker boxes.
void selectEntry(tSongShape& entry, int index);
/// Sets volume channel `channel` from the entry's envelope at `position` (frames in its track).
void applyEnvelope(tSongShape& entry, int channel, int32_t position);

}  // namespace set_access
}  // namespace korbix
