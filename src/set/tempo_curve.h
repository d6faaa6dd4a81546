#pragma once

#include <cstdint>
#include <optional>

#include "cdtime/positions.h"
#include "engine/tempo_plan.h"

namespace korbix {

/// How fast an entry reads its track, as a ratio to the disc's own speed (1: as recorded, 1.05: five
/// per cent faster): `startRatio` from its first sample on; once its position reaches `glideFrom`
/// (sample frames from its track's start) the ratio moves linearly, in the track's frames, to
/// `endRatio` over `glideLength` of them, and stays there. Without a glide it stays at `startRatio`.
/// Positions are the track's own: a tempo changes how fast they go by, never what they are.
struct TempoCurve {
  double startRatio = 1.0;
  std::optional<SampleFrames> glideFrom;
  SampleFrames glideLength{0};
  double endRatio = 1.0;

  bool operator==(const TempoCurve&) const = default;

  /// Plays at the disc's own speed all along.
  bool atDiscSpeed() const { return startRatio == 1.0 && (!glideFrom || endRatio == 1.0); }
  /// The ratio at `at` on the track.
  double ratioAt(SampleFrames at) const;
  /// The output frames (1/44100 s each) it takes to play the track from `from` to `to`; none when
  /// `to` comes first.
  double playingFrames(SampleFrames from, SampleFrames to) const;
  /// Where on the track it stands after playing `frames` output frames from `from`.
  SampleFrames positionAfter(SampleFrames from, double frames) const;
};

/// The engine's plan for a voice that plays `curve` from `from` (its track's frames), the track
/// starting on the disc at `trackStart`: started inside the glide, it glides on from there.
TempoPlan tempoPlanOf(const TempoCurve& curve, SampleFrames from, SampleFrames trackStart);

}  // namespace korbix
