#include "set/entry_span.h"

#include <algorithm>

#include "set/set_mix.h"
#include "set/song_shape.h"

namespace korbix {

namespace {

CdFrames startMark(const tSongShape& entry) {
  return CdFrames(entry.startFrame);
}
CdFrames endMark(const tSongShape& entry) {
  return CdFrames(entry.endFrame);
}
CdFrames mixMark(const tSongShape& entry) {
  return CdFrames(entry.mixFrame);
}

/// Frames from `from` to `to`, none when `to` comes first.
int64_t framesFromTo(CdFrames from, CdFrames to) {
  return std::max<int64_t>(0, int64_t{to.count()} - from.count());
}

}  // namespace

bool playsNothing(const tSongShape& entry) {
  if (entry.trackNo < 1) return true;
  return endMark(entry) <= startMark(entry) && mixMark(entry) >= startMark(entry);
}

EntrySpan entrySpan(const tSongShape& entry, std::optional<CdFrames> trackLength) {
  CdFrames end = endMark(entry);
  if (entry.trackNo >= 1 && trackLength) end = std::min(end, *trackLength);
  EntrySpan span;
  span.start = startMark(entry);
  span.stop = end;
  span.handover = std::min(mixMark(entry), span.stop);
  span.cutByTrack = end < endMark(entry);
  span.playsNothing = playsNothing(entry);
  return span;
}

SetLength setLength(const tSetMix& set) {
  SetLength length;
  for (int i = 0; i < set.count(); ++i) {
    const tSongShape& entry = *set.entry(i);
    const EntrySpan span = entrySpan(entry, std::nullopt);
    const bool last = i + 1 == set.count();
    length.playingFrames += framesFromTo(span.start, last ? span.stop : span.handover);
    length.wholeFrames += framesFromTo(span.start, span.stop);
    // The caption counts the marks as the timeline draws them, a second to a pixel: to the mix point
    // or the end mark, whichever comes first (a negative span counts against the total).
    const int64_t shown = std::min<int64_t>(entry.endFrame, entry.mixFrame) - entry.startFrame;
    length.shownSeconds += shown / kFramesPerSecond;
  }
  return length;
}

}  // namespace korbix
