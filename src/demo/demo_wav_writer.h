#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korbix {

/// Writes 16-bit PCM samples (interleaved) as a plain WAV file: the 44-byte RIFF header and the
/// data, nothing else, so the same samples always give the same bytes. Throws std::runtime_error
/// naming the file when it cannot be written.
void writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate = 44100,
                  int channels = 2);

}  // namespace korbix
