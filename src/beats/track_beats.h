#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "beats/musical_key.h"
#include "cdtime/positions.h"

namespace korbix {

/// The tempo at a place of a track whose tempo changes.
struct TempoPoint {
  SampleFrames at;
  double bpm = 0;
  bool operator==(const TempoPoint&) const = default;
};

/// A track's beat and key, from the start of the track.
///
/// A track with a steady beat has its beats (sample frames from the track's start, rising), its
/// tempo (bpm, to 0.01), the index of the first beat that begins a bar of four, and a key when the
/// music states one. A constant tempo gives a grid (beats exactly 60 / bpm seconds apart); a tempo
/// that really changes leaves each beat where it was heard, and `tempoVaries` says so. A track with
/// no steady beat (a drone, speech, silence) has no beats and a bpm of 0, and may still have a key.
struct TrackBeats {
  std::vector<SampleFrames> beats;
  double bpm = 0;
  bool tempoVaries = false;
  /// Index into beats of the first downbeat (0 to 3); the bars run in fours from it.
  int firstDownbeat = 0;
  std::optional<MusicalKey> key;

  bool operator==(const TrackBeats&) const = default;

  bool hasBeat() const { return !beats.empty() && bpm > 0; }
  /// True when beat `index` is the first beat of a bar.
  bool isDownbeat(size_t index) const;
  /// The bar (from 1) that beat `index` is in, or 0 for the beats before the first downbeat.
  int barOf(size_t index) const;
  /// The first downbeat's place; nothing without a beat.
  std::optional<SampleFrames> firstDownbeatAt() const;
  /// The beat nearest to `at` (downbeats only when `downbeatsOnly`); nothing without a beat.
  std::optional<SampleFrames> nearestBeat(SampleFrames at, bool downbeatsOnly = false) const;
  /// The tempo along the track, one point every few bars; a single point for a constant tempo.
  std::vector<TempoPoint> tempoCurve() const;
};

/// Beats a bar: what the downbeats count in.
inline constexpr int kBeatsPerBar = 4;

/// The step in tempo from `previous` to `next` BPM, as a share (+0.08: 8 % faster); nothing when
/// either is unknown (0).
std::optional<double> tempoStep(double previous, double next);
/// True when a step in tempo is more than a DJ mixes without a jump a listener hears (6 %).
bool tempoJump(double step);

}  // namespace korbix
