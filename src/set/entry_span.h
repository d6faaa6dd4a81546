#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cdtime/positions.h"
#include "set/tempo_curve.h"

namespace korbix {

class tSetMix;
class tSongShape;
struct TrackBeats;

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

/// The set's choices for its synced transitions: a synced entry glides back to its own tempo over
/// `glideBars` bars once the entry before it has ended, or, with `holdTempo`, keeps the tempo it took.
inline constexpr int kDefaultGlideBars = 8;
struct SyncChoices {
  int glideBars = kDefaultGlideBars;
  bool holdTempo = false;
  bool operator==(const SyncChoices&) const = default;
};

/// One entry as its set plays it: where and how fast. An entry marked "Sync" plays, from its first
/// sample, at the tempo at which the entry before it is heard, its start moved (by less than half
/// a bar) so that its downbeats fall on that entry's; once that entry has ended it glides back to
/// its own tempo, or holds the one it took. Every other entry plays at the disc's speed from its
/// start mark. What the set player plays, a rendering renders, the pre-listen plays and the
/// timeline shows.
struct EntryPlan {
  EntrySpan span;
  /// Marked "Sync" and matched to the beat of the entry before it.
  bool synced = false;
  /// Where it starts, in sample frames from its track's start: its start mark moved by `startShift`.
  SampleFrames start;
  SampleFrames startShift{0};
  TempoCurve tempo;
  /// Output frames (1/44100 s) it plays from its start to its handover, and to its stop.
  double framesToHandover = 0;
  double framesToStop = 0;
};

/// What the plan needs of an entry: its span, its track's beats (nullptr: not known yet), its mark.
struct PlanInput {
  EntrySpan span;
  const TrackBeats* beats = nullptr;
  bool sync = false;
};

/// The plan of a set's entries, in the set's order. An entry marked "Sync" is matched to the entry
/// that plays before it (entries that play nothing passed over), when both tracks' beats are known
/// and their tempos lie within reach of each other; otherwise it plays as an unmarked one.
std::vector<EntryPlan> planEntries(const std::vector<PlanInput>& entries, const SyncChoices& choices);

/// The plan of the set's entries, by their marks alone (their tracks' lengths unknown), with the
/// beats the set's waveforms know now.
std::vector<EntryPlan> planOfSet(const tSetMix& set);

/// How long a set is, in CD frames of playing time (wide: a damaged file's marks may sum past 32
/// bits), by its plan: the entries' marks alone, their tracks' lengths unknown, a synced entry as
/// long as its tempo makes it.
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
SetLength setLength(const tSetMix& set, const std::vector<EntryPlan>& plan);

}  // namespace korbix
