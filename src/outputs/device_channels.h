#pragma once

#include <optional>
#include <string>

namespace korbix {

/// The channels that a PortAudio output device really plays, each on a speaker of its own.
///
/// For most devices that is what PortAudio says. But a device that hands its sound to PulseAudio
/// (or to PipeWire in its place) through ALSA's pulse plugin takes any number of channels up to 32
/// and leaves it to the server to mix what its sink does not have into what it has: channels 3 and
/// 4 of a two-channel sink come out of its speakers 1 and 2, mixed into the master. For such a
/// device the server is asked how many channels its sink has.
///
/// Control thread. PortAudio must be initialised. Waits a moment at most for the sound server.
int playableOutputChannels(int deviceIndex);

/// The PulseAudio sink that an ALSA PCM of the pulse plugin plays to ("" for the server's default),
/// as ALSA's configuration defines `pcmName`; none when that PCM is no such plugin.
std::optional<std::string> pulseSinkOfAlsaPcm(const std::string& pcmName);

/// The channels of PulseAudio sink `sink` ("" for the default), as its server says; none when there
/// is no server to ask, or no such sink.
std::optional<int> pulseSinkChannels(const std::string& sink);

}  // namespace korbix
