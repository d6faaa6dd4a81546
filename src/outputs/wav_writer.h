#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace korbix {

/// Writes 44.1 kHz 16-bit stereo PCM into a WAV file: a canonical 44-byte header whose sizes are
/// written as zero at first and patched when the file is closed, then the samples.
/// One thread at a time.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Creates (or truncates) the file; false with error() set when it cannot be written.
  bool open(const std::string& path);
  /// Appends interleaved float frames, each sample clamped to [-1, 1) and scaled by 32768, so that
  /// 16-bit audio played at unity gain comes out bit for bit. False once a write has failed or the
  /// file has reached the largest size a WAV header can state.
  bool write(const float* samples, int64_t frames);
  /// Patches the sizes into the header and closes the file; false if anything failed on the way.
  bool close();

  bool isOpen() const { return file_ != nullptr; }
  int64_t framesWritten() const { return frames_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what);

  std::FILE* file_ = nullptr;
  std::string path_;
  int64_t frames_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace korbix
