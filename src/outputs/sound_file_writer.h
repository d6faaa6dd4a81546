#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio_format.h"
#include "outputs/file_encoder.h"

namespace korbix {

/// What a SoundFileWriter writes: libsndfile's format code (container | sample encoding), the sample
/// rate and the channels. The default is the engine's own format as a 16-bit WAV file.
struct SoundFileFormat {
  int sndfileFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  int sampleRate = kSampleRate;
  int channels = kChannels;
};

/// Writes interleaved frames into a sound file, the header's sizes right when the file is closed.
/// libsndfile writes FLAC and the WAV of a known length: a 16-bit WAV file then holds nothing but
/// its 44-byte header and the samples, so the same samples always give the same bytes. A WAV that
/// may grow past 4 GiB (RF64 in the format) is a GrowingWavFile, Ogg Vorbis an OggVorbisFile:
/// files a crash leaves readable, which every tool takes.
/// One thread at a time.
class SoundFileWriter {
 public:
  SoundFileWriter() = default;
  /// Closes the file, so that it is complete.
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  /// Where the file is encoded and written.
  enum class Encoding {
    /// In each write(), on the caller's thread.
    inCall,
    /// On a thread of its own, in large blocks, while the caller goes on (BackgroundEncoder): for a
    /// caller that has more to do than wait for the file, a rendering.
    onItsOwnThread,
  };

  /// Creates (or truncates) the file; false with error() set when it cannot be written.
  bool open(const std::string& path, const SoundFileFormat& format = {},
            Encoding encoding = Encoding::inCall);
  /// Appends interleaved 16-bit frames. False once a write has failed or the file has reached the
  /// largest size its header can state.
  bool write(const int16_t* samples, int64_t frames);
  /// Appends interleaved float frames, each sample scaled by 32768 and clamped to 16 bits, so that
  /// 16-bit audio played at unity gain comes out bit for bit.
  bool write(const float* samples, int64_t frames);
  /// Makes a file cut off after this call (a crash, a kill) read as what has been written so far:
  /// a WAV file's header is written as it stands now, sizes included; an Ogg file's page under way
  /// is written once it holds half a second; a FLAC file reads to its end as it is (its header
  /// leaves the length unknown). What the encoder still holds (a FLAC block, an Ogg page of less
  /// than half a second) is all a cut loses. False once anything has failed.
  bool checkpoint();
  /// Finishes the header and closes the file; false if anything failed on the way.
  bool close();

  bool isOpen() const { return file_ != nullptr; }
  int64_t framesWritten() const { return frames_; }
  /// The first fault, naming the file: empty while all is well.
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what, const char* reason);
  /// How many of `frames` still fit; sets the error when that is fewer.
  int64_t room(int64_t frames);

  std::unique_ptr<FileEncoder> file_;
  std::string path_;
  int channels_ = kChannels;
  int64_t maxFrames_ = 0;
  int64_t frames_ = 0;
  bool failed_ = false;
  std::string error_;
};

/// Writes `samples` (interleaved) as a whole new file; false with `error` naming the file and the
/// fault when it cannot.
bool writeSoundFile(const std::string& path, std::span<const int16_t> samples, std::string& error,
                    const SoundFileFormat& format = {});

}  // namespace korbix
