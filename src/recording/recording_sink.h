#pragma once

#include <cstdint>
#include <string>

#include "outputs/sound_file_writer.h"

namespace korbix {

/// Where a recorder's frames go: a sound file, or in tests a disk as slow as a test makes it.
/// Called from the recorder's own thread only.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  /// Appends interleaved stereo float frames; false once writing has failed.
  virtual bool write(const float* samples, int64_t frames) = 0;
  /// Makes what has been written so far readable even if the program dies now.
  virtual bool checkpoint() = 0;
  /// Finishes the file; false if anything failed.
  virtual bool close() = 0;
  virtual std::string error() const = 0;
};

/// A RecordingSink writing a sound file through libsndfile.
class SoundFileSink : public RecordingSink {
 public:
  /// Opens (creates or truncates) `path`; see ok() and error().
  SoundFileSink(const std::string& path, const SoundFileFormat& format) {
    opened_ = writer_.open(path, format);
  }
  bool ok() const { return opened_; }
  bool write(const float* samples, int64_t frames) override { return writer_.write(samples, frames); }
  bool checkpoint() override { return writer_.checkpoint(); }
  bool close() override { return writer_.close(); }
  std::string error() const override { return writer_.error(); }

 private:
  SoundFileWriter writer_;
  bool opened_ = false;
};

}  // namespace korbix
