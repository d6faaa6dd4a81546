#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cdtime/cd_time.h"

namespace korbix {

/// The audio of one file as CD audio: 44.1 kHz, 16-bit stereo, counted in stereo samples (588 to a
/// sector). Not thread-safe: one thread at a time (the disc's reader thread).
class AudioReader {
 public:
  virtual ~AudioReader() = default;

  /// Length in stereo samples.
  virtual int64_t samples() const = 0;

  /// Reads `count` stereo samples from `first` (from the file's start) as interleaved pairs of
  /// native 16-bit values. What lies beyond the end, or cannot be read, is silence. False when a
  /// read failed.
  virtual bool readSamples(int64_t first, int64_t count, int16_t* out) = 0;

  /// Length in whole sectors, the last one filled up with silence.
  int64_t sectors() const { return (samples() + kSamplesPerSector - 1) / kSamplesPerSector; }

  /// Tags where the file has them.
  virtual std::string tagTitle() const { return {}; }
  virtual std::string tagArtist() const { return {}; }
  virtual std::string tagAlbum() const { return {}; }
};

/// Raw CD audio: 16-bit stereo samples, little-endian or big-endian, in sectors of `sectorBytes`
/// bytes of which the first 2352 are audio (2448 for CD+G), from `byteOffset` on. With sectors of
/// 2352 bytes the file holds whole stereo samples (a last part of one is left out); with larger
/// ones its last sector counts whole. Throws DiscImageError "cannot open \"<path>\": <reason>".
std::unique_ptr<AudioReader> openRawAudio(const std::string& path, bool bigEndian, int sectorBytes,
                                          int64_t byteOffset = 0);

/// Whether the file begins with a RIFF/WAVE (or RF64) header: a WAV file, whatever its name or a
/// cue sheet says it is.
bool startsWithWaveHeader(const std::string& path);

/// A file that libsndfile decodes (WAV, AIFF, FLAC, Ogg, MP3, ...), resampled to 44.1 kHz when it
/// has another rate. Mono is played on both channels; of more channels the first two are played.
/// Throws DiscImageError "cannot open \"<path>\": <reason>".
std::unique_ptr<AudioReader> openDecodedAudio(const std::string& path);

}  // namespace korbix
