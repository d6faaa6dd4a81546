#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace korbix {

/// The audio of one file as CD sectors: 44.1 kHz, 16-bit stereo, 588 frames a sector, the last
/// sector padded with silence. Not thread-safe: one thread at a time (the disc's reader thread).
class AudioReader {
 public:
  virtual ~AudioReader() = default;

  /// Length in whole sectors.
  virtual int64_t sectors() const = 0;

  /// Reads `count` sectors from `first` (from the file's start) as interleaved little-endian
  /// stereo samples. What lies beyond the end, or cannot be read, is silence. False when a read
  /// failed.
  virtual bool readSectors(int64_t first, int count, int16_t* out) = 0;

  /// Tags where the file has them.
  virtual std::string tagTitle() const { return {}; }
  virtual std::string tagArtist() const { return {}; }
  virtual std::string tagAlbum() const { return {}; }
};

/// Raw CD audio: 16-bit stereo samples, little-endian or big-endian, in sectors of `sectorBytes`
/// bytes of which the first 2352 are audio (2448 for CD+G), from `byteOffset` on. Throws
/// DiscImageError "cannot open \"<path>\": <reason>".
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
