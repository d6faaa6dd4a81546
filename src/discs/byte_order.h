#pragma once

namespace korbix {

class AudioReader;

/// Whether raw audio plays as noise in the byte order it was opened with while the other order is
/// music: what a cue sheet made by toc2cue from a cdrdao rip declares (BINARY, least significant
/// byte first, over cdrdao's big-endian samples). Music changes little from one sample to the next;
/// the same samples with their bytes swapped are as rough as white noise. Reads a few stretches
/// spread over the file; silence and audio that is rough either way (noise itself) say nothing.
bool soundsByteSwapped(AudioReader& reader);

}  // namespace korbix
