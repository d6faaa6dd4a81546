#pragma once

#include <cstdint>
#include <string>

#include "outputs/file_encoder.h"

namespace korbix {

/// A 16-bit PCM WAV file of a length nobody knows beforehand (a live recording): a plain RIFF
/// file with a plain PCM format chunk, which every tool reads (shntool and cdrdao refuse the
/// "extensible" format chunk libsndfile writes into a WAV that may grow past 4 GiB), that turns
/// into RF64 only if it grows past what a RIFF header can state. It keeps room for that in a JUNK
/// chunk after the RIFF header, which then becomes the ds64 chunk with the 64-bit sizes.
/// checkpoint() writes the sizes as they stand, so a file cut off by a crash says what it holds.
/// One thread at a time.
class GrowingWavFile : public FileEncoder {
 public:
  /// What a RIFF header can state: its size field counts all but its own first 8 bytes.
  static constexpr int64_t kMostRiffBytes = 0xFFFFFFFFll;

  /// `mostRiffBytes` is kMostRiffBytes but in tests, which cannot write 4 GiB.
  explicit GrowingWavFile(int64_t mostRiffBytes = kMostRiffBytes) : mostRiffBytes_(mostRiffBytes) {}
  /// Closes the file (see close()).
  ~GrowingWavFile() override;
  GrowingWavFile(const GrowingWavFile&) = delete;
  GrowingWavFile& operator=(const GrowingWavFile&) = delete;

  /// Creates (or truncates) `path` with its header; false with error() set.
  bool open(const std::string& path, int sampleRate, int channels);
  /// Appends interleaved 16-bit frames.
  bool write(const int16_t* samples, int64_t frames) override;
  /// Writes the header's sizes for what has been written so far.
  bool checkpoint() override;
  /// Writes the header's sizes and closes the file; false if anything failed.
  bool close() override;

  bool isOpen() const { return fd_ >= 0; }
  /// The fault, in libsndfile's words: empty while all is well.
  const std::string& error() const override { return error_; }

 private:
  bool writeAt(int64_t offset, const void* bytes, size_t size);
  bool fail();

  const int64_t mostRiffBytes_;
  int fd_ = -1;
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t dataBytes_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace korbix
