/*
 * Turns the keys held in a drag into a snap choice, then moves the dragged frame through sample
 * positions to a beat.
 */
#include "set/beat_snap.h"

#include <algorithm>

#include "beats/track_beats.h"
#include "cdtime/positions.h"

namespace korbix {

std::optional<Snap> dragSnap(ShiftState shift) {
  constexpr unsigned kDrag = ShiftState::Shift | ShiftState::Left;
  if (shift.is(kDrag)) return Snap::Beat;
  if (shift.is(kDrag | ShiftState::Ctrl)) return Snap::Downbeat;
  if (shift.is(kDrag | ShiftState::Alt)) return Snap::Free;
  return std::nullopt;
}

int32_t snappedFrame(const TrackBeats* beats, int32_t frame, Snap snap) {
  if (snap == Snap::Free || beats == nullptr) return frame;
  const std::optional<SampleFrames> beat = beats->nearestBeat(samplesOf(CdFrames(frame)), snap == Snap::Downbeat);
  if (!beat) return frame;
  // Half a sector is added so the conversion rounds to the nearest frame: 300 samples into a
  // 588-sample frame gives the next one.
  return cdFramesOf(*beat + SampleFrames(kSamplesPerSector / 2)).count();
}

int32_t snappedWithin(const TrackBeats* beats, int32_t frame, Snap snap, int32_t lowest, int32_t highest) {
  const int32_t snapped = snappedFrame(beats, frame, snap);
  if (snapped == frame) return frame;
  // std::clamp is undefined when its bounds cross; then lowest wins.
  return std::clamp(snapped, lowest, std::max(lowest, highest));
}

}  // namespace korbix
