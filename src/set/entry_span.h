#pragma once

#include <cstdint>
#include <optional>

#include "cdtime/positions.h"

namespace korbix {

class tSetMix;
class tSongShape;

/// Where an entry plays on its track, in CD frames from the track's start: what the set player
/// plays, what a rendering and the headphones' pre-listen hear, and what the set's length counts.
struct EntrySpan {
  /// Its start mark.
  CdFrames start;
  /// Its drive plays up to this frame (exclusive) and stands there once it has played everything
  /// before it: its end mark, which is exclusive too, or its track's end when the mark lies past it.
  CdFrames stop;
  /// Where the next entry starts: the entry's mix point, or its stop when that comes first, so that an
  /// entry whose end is at or before its mix point (as every entry's is before its marks are moved)
  /// hands over the moment its last frame has been heard.
  CdFrames handover;
  /// Its end mark lies past its track's end (a damaged or hand-edited set file): the track ends it.
  bool cutByTrack = false;
  /// It has nothing to play at all (see playsNothing below).
  bool playsNothing = false;

  /// A start at `from` finds nothing to play before the stop.
  bool emptyFrom(CdFrames from) const { return stop <= from; }
};

/// The entry's span on a track `trackLength` long; without a length (the drive cannot say, or it
/// is not asked) the end mark alone ends it.
EntrySpan entrySpan(const tSongShape& entry, std::optional<CdFrames> trackLength);

/// An entry with nothing to play, whatever its track: no track (they count from 1; 0 would ask the
/// drive to play on from wherever it stands), or an end mark at or before its start mark. Only a damaged or
/// hand-edited set file holds one; the player passes over it. One whose mix point lies before its start is
/// not one of these: it is too late, as any entry started past its mix point.
bool playsNothing(const tSongShape& entry);

/// How long a set is, in CD frames (wide: a damaged file's marks may sum past 32 bits), by the
/// entries' marks alone, their tracks' lengths unknown.
struct SetLength {
  /// How long the mix plays: each entry from its start to its handover, the last one to its stop.
  int64_t playingFrames = 0;
  /// The most it can play however its transitions go: every entry from its start to its stop.
  int64_t wholeFrames = 0;
  /// What the set's caption shows: each entry from its start to its mix point or its end mark,
  /// whichever comes first, in whole seconds, as the timeline lays the entries out.
  int64_t shownSeconds = 0;
};
SetLength setLength(const tSetMix& set);

}  // namespace korbix
