/*
 * Formats a track's tempo and key for display, the line and the label both building on the tempo
 * text.
 */
#include "beats/beat_text.h"

#include <cstdio>

namespace korbix {

std::string tempoText(const TrackBeats& beats, int decimals, double speed) {
  if (!beats.hasBeat()) return {};
  char text[32];
  // Scaled before it is rounded: 124 at speed 1.08 gives "133.92".
  std::snprintf(text, sizeof text, "%s%.*f", beats.tempoVaries ? "~" : "", decimals, beats.bpm * speed);
  return text;
}

std::string keyCodeText(const TrackBeats& beats) {
  return beats.key ? beats.key->camelot() : std::string();
}

std::string beatLineText(const TrackBeats& beats) {
  const std::string tempo = tempoText(beats, 1);
  const std::string key = keyCodeText(beats);
  // At least one part is empty here, so the sum is the other alone, without a stray space.
  if (tempo.empty() || key.empty()) return tempo + key;
  return tempo + " " + key;
}

std::string beatLabelText(const TrackBeats& beats, double speed) {
  std::string text = beats.hasBeat() ? tempoText(beats, 2, speed) + " BPM" : std::string("no steady beat");
  if (beats.key) text += "  " + beats.key->camelot() + " " + beats.key->name();
  return text;
}

}  // namespace korbix
