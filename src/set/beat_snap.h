#pragma once

#include <cstdint>
#include <optional>

#include "widgets/shift_state.h"

namespace korbix {

struct TrackBeats;

/// Where a dragged mark goes: onto the nearest beat, the nearest downbeat, or where the pointer
/// puts it.
enum class Snap { Beat, Downbeat, Free };

/// The snap of a mark drag made with `shift`: Shift and the left button alone snap to beats,
/// with Ctrl too to downbeats, with Alt too not at all; nothing for any other keys or buttons,
/// which drag no mark.
std::optional<Snap> dragSnap(ShiftState shift);

/// `frame` (CD frames from the track's start) moved to the CD frame nearest the beat (or downbeat)
/// of `beats` nearest it; `frame` itself when the drag is free or the track has no known beat.
int32_t snappedFrame(const TrackBeats* beats, int32_t frame, Snap snap);
/// The same, kept from `lowest` to `highest` where the snap moved it: a mark the drag left where
/// the pointer put it stays there, bounded or not, as without a beat.
int32_t snappedWithin(const TrackBeats* beats, int32_t frame, Snap snap, int32_t lowest, int32_t highest);

}  // namespace korbix
