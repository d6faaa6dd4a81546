#pragma once

#include <string>

#include "beats/track_beats.h"

namespace korbix {

// A track's beat and key as the window and the command line write them.

/// The tempo to `decimals` places: "124.00"; "~124.00" where it changes along the track (its
/// median); empty without a beat. Played at `speed` (1.08: 8 % faster), the tempo heard.
std::string tempoText(const TrackBeats& beats, int decimals = 2, double speed = 1.0);
/// The key's place on the Camelot wheel, "8A"; empty without a key.
std::string keyCodeText(const TrackBeats& beats);
/// A track list's line, short enough to stand beside a name: "124.0 8A".
std::string beatLineText(const TrackBeats& beats);
/// A deck's strip: "124.00 BPM  8A A minor"; "no steady beat" for a track without one. The tempo
/// is the one heard at `speed`; the key is the track's.
std::string beatLabelText(const TrackBeats& beats, double speed = 1.0);

}  // namespace korbix
