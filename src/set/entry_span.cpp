#include "set/entry_span.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "beats/track_beats.h"
#include "set/beat_match.h"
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

/// Output frames as the CD frames they take, a part of one counted whole: at the disc's speed the
/// count is exact, so a set without synced entries measures as it always has.
int64_t cdFramesOfPlaying(double outputFrames) {
  return static_cast<int64_t>(std::ceil(outputFrames / kSamplesPerSector - 1e-9));
}

/// A bar of the track at its own tempo, in its sample frames.
double barLength(const TrackBeats& beats) {
  return kBeatsPerBar * double{kCdSampleRate} * kSecondsPerMinute / beats.bpm;
}

/// Plays `plan`'s entry to the beat of `outgoing`'s (whose track has `outBeats`), from its first
/// sample: at that entry's tempo as heard at its handover, its downbeats on that entry's, then
/// gliding back to its own tempo once that entry has ended, or holding it. Leaves the plan as it
/// is when the beats cannot be matched.
void synchronise(EntryPlan& plan, const TrackBeats& inBeats, const EntryPlan& outgoing,
                 const TrackBeats& outBeats, const SyncChoices& choices) {
  const SampleFrames outAt = samplesOf(outgoing.span.handover);
  const double outRatio = outgoing.tempo.ratioAt(outAt);
  const std::optional<BeatMatch> match = matchBeats(outBeats, outRatio, outAt, inBeats, plan.start);
  if (!match) return;
  SampleFrames start = plan.start + match->shift;
  // Moved before the track's first sample, it starts a bar later instead.
  if (start < SampleFrames()) start += SampleFrames(std::llround(barLength(inBeats)));
  if (start < SampleFrames() || start >= samplesOf(plan.span.stop)) return;
  plan.synced = true;
  plan.startShift = start - plan.start;
  plan.start = start;
  plan.tempo.startRatio = match->ratio;
  if (choices.holdTempo) {
    plan.tempo.endRatio = match->ratio;
    return;
  }
  // Both play at one tempo until the outgoing entry has ended: the incoming one has covered as
  // much more of its track as that time at its ratio gives.
  const double overlap = outgoing.tempo.playingFrames(outAt, samplesOf(outgoing.span.stop));
  plan.tempo.glideFrom = start + SampleFrames(std::llround(overlap * match->ratio));
  plan.tempo.glideLength = SampleFrames(std::llround(std::max(choices.glideBars, 0) * barLength(inBeats)));
  plan.tempo.endRatio = 1.0;
}

}  // namespace

std::vector<EntryPlan> planEntries(const std::vector<PlanInput>& entries, const SyncChoices& choices) {
  std::vector<EntryPlan> plans;
  plans.reserve(entries.size());
  // The entry that plays before the next one: entries that play nothing are passed over, as the
  // set player passes over them.
  std::optional<size_t> outgoing;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PlanInput& in = entries[i];
    EntryPlan plan;
    plan.span = in.span;
    plan.start = samplesOf(in.span.start);
    if (!in.span.playsNothing) {
      if (in.sync && outgoing && in.beats != nullptr && entries[*outgoing].beats != nullptr)
        synchronise(plan, *in.beats, plans[*outgoing], *entries[*outgoing].beats, choices);
      plan.framesToHandover = plan.tempo.playingFrames(plan.start, samplesOf(in.span.handover));
      plan.framesToStop = plan.tempo.playingFrames(plan.start, samplesOf(in.span.stop));
      outgoing = i;
    }
    plans.push_back(plan);
  }
  return plans;
}

std::vector<EntryPlan> planOfSet(const tSetMix& set) {
  std::vector<PlanInput> inputs;
  std::vector<std::shared_ptr<const TrackBeats>> beats;  // held while the plan is made
  inputs.reserve(static_cast<size_t>(set.count()));
  beats.reserve(static_cast<size_t>(set.count()));
  for (int i = 0; i < set.count(); ++i) {
    const tSongShape& entry = *set.entry(i);
    beats.push_back(entry.beats());
    const TrackBeats* known = beats.back() && beats.back()->hasBeat() ? beats.back().get() : nullptr;
    inputs.push_back({entrySpan(entry, std::nullopt), known, entry.sync});
  }
  return planEntries(inputs, set.syncChoices());
}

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
  return setLength(set, planOfSet(set));
}

SetLength setLength(const tSetMix& set, const std::vector<EntryPlan>& plan) {
  SetLength length;
  for (int i = 0; i < set.count() && static_cast<size_t>(i) < plan.size(); ++i) {
    const tSongShape& entry = *set.entry(i);
    const EntryPlan& planned = plan[static_cast<size_t>(i)];
    const bool last = i + 1 == set.count();
    length.playingFrames += cdFramesOfPlaying(last ? planned.framesToStop : planned.framesToHandover);
    length.wholeFrames += cdFramesOfPlaying(planned.framesToStop);
    // The caption counts the marks as the timeline draws them, a second to a pixel: to the mix point
    // or the end mark, whichever comes first (a negative span counts against the total); a synced
    // entry by the time it takes to play there.
    const int64_t shown = std::min<int64_t>(entry.endFrame, entry.mixFrame) - entry.startFrame;
    if (planned.synced && shown > 0) {
      const SampleFrames until = samplesOf(CdFrames(std::min(entry.endFrame, entry.mixFrame)));
      length.shownSeconds +=
          static_cast<int64_t>(planned.tempo.playingFrames(planned.start, until) / kCdSampleRate);
    } else {
      length.shownSeconds += shown / kFramesPerSecond;
    }
  }
  return length;
}

}  // namespace korbix
