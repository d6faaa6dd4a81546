#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/file_encoder.h"

namespace korbix {

/// Writes an Ogg Vorbis file with libvorbis and libogg, page by page straight to the disk, so that
/// a file cut off by a crash reads up to its last page. libsndfile writes a page only when it is
/// full, which in silence or soft passages takes several seconds of audio; here checkpoint() ends
/// the page under way, so a recorder can bound what a crash would lose. One logical stream, of
/// variable bit rate at the quality a libsndfile Ogg file has. One thread at a time.
class OggVorbisFile : public FileEncoder {
 public:
  /// libsndfile's own default, so that renders sound as they did.
  static constexpr float kQuality = 0.4f;
  /// Half a second of audio at the CD's rate: a crash then loses less than a second, and the pages'
  /// own bytes stay a small part of the file.
  static constexpr int64_t kSealFrames = 44100 / 2;

  OggVorbisFile() = default;
  /// Closes the file (see close()).
  ~OggVorbisFile() override;
  OggVorbisFile(const OggVorbisFile&) = delete;
  OggVorbisFile& operator=(const OggVorbisFile&) = delete;

  /// Creates (or truncates) `path` and writes the stream's headers; false with error() set.
  bool open(const std::string& path, int sampleRate, int channels);
  /// Encodes interleaved 16-bit frames; the pages that fill are written at once. However the frames
  /// are cut into calls, the same frames give the same file.
  bool write(const int16_t* samples, int64_t frames) override;
  /// Writes the page under way once it holds kSealFrames that no page on the disk holds yet, so a
  /// cut loses less than that, the frames the encoder looks ahead at, and fewer than 1,024 frames
  /// not given to it yet.
  bool checkpoint() override;
  /// Ends the stream (its last page marked as such) and closes the file; false if anything failed.
  bool close() override;

  bool isOpen() const { return fd_ >= 0; }
  /// The fault, in libsndfile's words where it has them: empty while all is well.
  const std::string& error() const override { return error_; }

 private:
  // Gives the encoder `frames` frames and drains it.
  bool encode(const int16_t* piece, int64_t frames);
  // Takes every packet the encoder has ready into the stream, writing the pages that fill.
  bool drainEncoder();
  bool writePage(const ogg_page& page);
  bool fail(const std::string& reason);
  void release();

  int fd_ = -1;
  int channels_ = 0;
  bool codecReady_ = false;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  int64_t sealedGranule_ = 0;  // the frames the pages on the disk hold
  int64_t packedGranule_ = 0;  // the frames of the packets handed to the stream
  bool failed_ = false;
  std::vector<int16_t> held_;  // fewer frames than a piece, not given to the encoder yet
  std::string error_;
};

}  // namespace korbix
