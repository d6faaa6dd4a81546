#include "device/volume_decibels.h"

#include <QCoreApplication>

#include <cmath>

#include "device/volume_channels.h"
#include "engine/envelope.h"
#include "engine/volume_taper.h"

namespace korbix {

namespace {

/// The exact loudness of a level against the top, from the very gains the engine plays at.
double exactDecibels(int level) {
  if (level <= 0) return kSilenceDecibels;
  const double gain = gainFromVolumeWord(volumeWordOfLevel(level));
  const double top = gainFromVolumeWord(volumeWordOfLevel(kMaxChannelLevel));
  return 20.0 * std::log10(gain / top);
}

}  // namespace

double levelDecibels(int level) {
  // Rounded as it is read out, so that the figure and the text never disagree; + 0.0 turns the
  // -0.0 that rounding a hair below the top would give into 0.
  return std::round(exactDecibels(level) * 10.0) / 10.0 + 0.0;
}

QString levelDecibelsText(int level) {
  if (level <= 0) return QCoreApplication::translate("korbix::VolumeDecibels", "silent");
  return QCoreApplication::translate("korbix::VolumeDecibels", "%1 dB").arg(levelDecibels(level), 0, 'f', 1);
}

int levelAtDecibels(double decibels) {
  if (std::isnan(decibels) || decibels <= kSilenceDecibels) return 0;
  if (decibels >= 0.0) return kMaxChannelLevel;
  // The taper is steep at the bottom and flat at the top, so the nearest level is found on the
  // decibel scale itself, over the taper's own values: no second formula to keep in step with it.
  int best = 0;
  double bestDistance = std::abs(kSilenceDecibels - decibels);
  for (int level = 1; level <= kMaxChannelLevel; ++level) {
    const double distance = std::abs(exactDecibels(level) - decibels);
    if (distance < bestDistance) {
      best = level;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace korbix
