#pragma once

#include <cstdint>
#include <string>

namespace korbix {

/// One way of putting interleaved 16-bit frames into a sound file of one type, behind
/// SoundFileWriter, which chooses it by the format. One thread at a time.
class FileEncoder {
 public:
  virtual ~FileEncoder() = default;
  /// Appends `frames` frames; false once anything has failed.
  virtual bool write(const int16_t* samples, int64_t frames) = 0;
  /// Makes a file cut off now (a crash, a kill) read as what has been written, but for what the
  /// encoder must still hold (see SoundFileWriter::checkpoint()).
  virtual bool checkpoint() = 0;
  /// Finishes and closes the file; false if anything failed.
  virtual bool close() = 0;
  /// The fault, in libsndfile's words where it has them: empty while all is well.
  virtual const std::string& error() const = 0;
};

}  // namespace korbix
