#include "beats/metrical_level.h"

#include <algorithm>
#include <cmath>

#include "beats/tempo_tracker.h"

namespace korbix {

namespace {

// The tempos a DJ counts a beat in.
constexpr double kSlowestBpm = 60;
constexpr double kFastestBpm = 200;
// The tempo people tap along to most readily, on which the tracker's own preference is centred.
constexpr double kPreferredBpm = 120;
// Four-on-the-floor: a kick (a low-band onset of this share of the strongest on the level's
// beats) on this share of the beats at least; a kick as strong as this share of the strongest
// between two beats on this share of them at most; what sounds between two beats lighter than the
// beats (this share of their loudness, as hi-hats are against a kick); and every other beat as
// loud as the ones between (this share).
constexpr double kKickShare = 0.25;
constexpr double kKickCoverage = 0.9;
constexpr double kKickBetweenShare = 0.5;
constexpr double kKickBetweenCoverage = 0.2;
constexpr double kLightBetweenShare = 0.6;
constexpr double kEvenBeatsShare = 0.6;
// A level sounds on every beat when its quietest tenth of beats is this loud against the
// tracker's beats.
constexpr double kFilledShare = 0.15;
// The off-beats must be this much louder than the beats for the beat to move onto them.
constexpr double kOffBeatMargin = 1.2;

/// How a level's beats sound.
struct LevelSound {
  /// The share of the beats with a kick on them, and of the places between two beats with one.
  double kickOn = 0;
  double kickBetween = 0;
  /// How loud what is between two beats is against the beats.
  double between = 0;
  /// How loud the quieter of every other beat and the ones between are against the louder.
  double evenBeats = 0;
  /// How loud the quietest tenth of the beats is against `reference`.
  double filled = 0;
};

double shareAtLeast(const std::vector<double>& values, double atLeast) {
  if (values.empty()) return 0;
  return double(std::count_if(values.begin(), values.end(), [atLeast](double v) { return v >= atLeast; })) /
         double(values.size());
}

LevelSound soundOf(const OnsetCurves& curves, const std::vector<double>& beats, double reference) {
  LevelSound sound;
  if (beats.size() < 4) return sound;
  std::vector<double> between, even, odd;
  for (size_t i = 0; i + 1 < beats.size(); ++i) between.push_back((beats[i] + beats[i + 1]) / 2);
  const std::vector<double> low = peaksAt(curves.low, beats);
  const std::vector<double> loud = peaksAt(curves.flux, beats);
  for (size_t i = 0; i < loud.size(); ++i) (i % 2 ? odd : even).push_back(loud[i]);
  const double strongKick = percentile(low, 0.9);
  if (strongKick > 0) {
    sound.kickOn = shareAtLeast(low, kKickShare * strongKick);
    sound.kickBetween = shareAtLeast(peaksAt(curves.low, between), kKickBetweenShare * strongKick);
  }
  const double beat = median(loud);
  if (beat > 0) sound.between = median(peaksAt(curves.flux, between)) / beat;
  const double e = median(even), o = median(odd);
  if (std::max(e, o) > 0) sound.evenBeats = std::min(e, o) / std::max(e, o);
  if (reference > 0) sound.filled = percentile(loud, 0.1) / reference;
  return sound;
}

bool fourOnTheFloor(const LevelSound& s) {
  return s.kickOn >= kKickCoverage && s.kickBetween <= kKickBetweenCoverage && s.between <= kLightBetweenShare &&
         s.evenBeats >= kEvenBeatsShare;
}

struct Level {
  double factor;
  Grid grid;
  LevelSound sound;
};

/// How far a level's tempo is from the preferred one, as a ratio either way.
double distanceFromPreferred(const Level& level) {
  return std::abs(std::log(bpmOfPeriod(level.grid.period) / kPreferredBpm));
}

}  // namespace

std::optional<Grid> beatLevel(const OnsetCurves& curves, const std::vector<double>& df,
                              const std::vector<double>& tracked, double period, const Span& span) {
  std::vector<Level> levels;
  double reference = 0;
  // The tracker's own level first: its beats are what the others' loudness is measured against.
  for (const double factor : {1.0, 2.0, 1.5, 2.0 / 3.0, 0.5}) {
    const double bpm = factor * bpmOfPeriod(period);
    if (factor != 1.0 && (bpm < kSlowestBpm || bpm > kFastestBpm)) continue;
    const double p = period / factor;
    const std::vector<double> beats = factor == 1.0 ? tracked : within(beatsAtPeriod(df, p), span);
    const std::optional<Grid> grid = refinedGrid(df, beats, p, span);
    if (!grid) {
      if (factor == 1.0) return std::nullopt;
      continue;
    }
    const std::vector<double> onGrid = gridBeats(*grid, span);
    if (factor == 1.0) reference = median(peaksAt(curves.flux, onGrid));
    levels.push_back({factor, *grid, soundOf(curves, onGrid, reference)});
  }
  const Level* chosen = nullptr;
  const auto prefer = [&chosen](const Level& l) {
    if (!chosen || distanceFromPreferred(l) < distanceFromPreferred(*chosen)) chosen = &l;
  };
  for (const Level& l : levels)
    if (fourOnTheFloor(l.sound)) prefer(l);
  if (chosen) return chosen->grid;
  for (const Level& l : levels) {
    const bool octave = l.factor == 1.0 || l.factor == 2.0 || l.factor == 0.5;
    if (octave && (l.factor == 1.0 || l.sound.filled >= kFilledShare)) prefer(l);
  }
  return chosen->grid;
}

Grid onTheBeat(const OnsetCurves& curves, const std::vector<double>& df, const Grid& grid, const Span& span) {
  const Grid offBeat{grid.origin + grid.period / 2, grid.period};
  const std::vector<double> beats = gridBeats(grid, span);
  const std::vector<double> offBeats = gridBeats(offBeat, span);
  if (median(peaksAt(curves.flux, offBeats)) <= kOffBeatMargin * median(peaksAt(curves.flux, beats))) return grid;
  return refinedGrid(df, offBeats, grid.period, span).value_or(offBeat);
}

}  // namespace korbix
