#include "discs/audio_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>
#include <string_view>
#include <vector>

#include "discs/disc_image_error.h"
#include "discs/disc_source.h"
#include "discs/sndfile_lock.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace {

constexpr int kChannels = 2;
constexpr int kAudioBytes = kBytesPerSector;
constexpr int kBytesPerSample = kChannels * 2;  // a stereo sample: two 16-bit values

[[noreturn]] void cannotOpen(const std::string& path, const std::string& reason) {
  throw DiscImageError("cannot open \"" + path + "\": " + reason);
}

// ---------------------------------------------------------------------------------------------
// Raw CD audio

class RawAudioReader final : public AudioReader {
 public:
  RawAudioReader(int fd, int64_t base, int64_t bytes, bool bigEndian, int sectorBytes)
      : fd_(fd), base_(base), bytes_(bytes), bigEndian_(bigEndian), sectorBytes_(sectorBytes) {}
  ~RawAudioReader() override { ::close(fd_); }

  int64_t samples() const override {
    if (sectorBytes_ == kAudioBytes) return bytes_ / kBytesPerSample;
    return (bytes_ + sectorBytes_ - 1) / sectorBytes_ * kSamplesPerSector;
  }

  bool readSamples(int64_t first, int64_t count, int16_t* out) override {
    std::memset(out, 0, static_cast<size_t>(count) * kBytesPerSample);
    bool ok = true;
    if (sectorBytes_ == kAudioBytes) {
      ok = readBytes(first * kBytesPerSample, count * kBytesPerSample, out);
    } else {
      // Sectors with more than audio in them (sub-channel data): the audio of each in turn.
      for (int64_t done = 0; done < count;) {
        const int64_t at = first + done;
        const int64_t within = at % kSamplesPerSector;
        const int64_t run = std::min<int64_t>(count - done, kSamplesPerSector - within);
        ok &= readBytes(at / kSamplesPerSector * sectorBytes_ + within * kBytesPerSample,
                        run * kBytesPerSample, out + done * kChannels);
        done += run;
      }
    }
    if (bigEndian_) {
      const size_t values = static_cast<size_t>(count) * kChannels;
      for (size_t i = 0; i < values; ++i) {
        const auto v = static_cast<uint16_t>(out[i]);
        out[i] = static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
      }
    }
    return ok;
  }

 private:
  /// Reads up to `size` bytes at `offset`, stopping quietly at the end of the file.
  bool readBytes(int64_t offset, int64_t size, void* dest) {
    if (offset >= bytes_) return true;
    size = std::min(size, bytes_ - offset);
    auto* at = static_cast<char*>(dest);
    while (size > 0) {
      const ssize_t got = ::pread(fd_, at, static_cast<size_t>(size), base_ + offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      at += got;
      offset += got;
      size -= got;
    }
    return true;
  }

  int fd_;
  int64_t base_;   // where the first sector starts in the file
  int64_t bytes_;  // from there to the file's end
  bool bigEndian_;
  int sectorBytes_;
};

// ---------------------------------------------------------------------------------------------
// Decoded files

struct SndfileCloser {
  void operator()(SNDFILE* file) const {
    std::lock_guard lock(sndfileMutex());
    sf_close(file);
  }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

struct SoxrDeleter {
  void operator()(soxr_t soxr) const { soxr_delete(soxr); }
};
using SoxrPtr = std::unique_ptr<std::remove_pointer_t<soxr_t>, SoxrDeleter>;

// Frames decoded at a time: large enough to keep the per-call cost small, small enough to stay in
// the cache.
constexpr sf_count_t kDecodeChunk = 4096;
// After a seek into a resampled file the resampler starts this many output frames early, so that
// its filter has settled by the frame asked for (the HQ filter is a few hundred taps long).
constexpr int64_t kResamplePreroll = 4096;

short toSample(float value) {
  const float scaled = std::nearbyint(value * 32768.0f);
  return static_cast<short>(std::clamp(scaled, -32768.0f, 32767.0f));
}

class DecodedAudioReader final : public AudioReader {
 public:
  DecodedAudioReader(SndfilePtr file, const SF_INFO& info, sf_count_t frames)
      : file_(std::move(file)),
        inRate_(info.samplerate),
        channels_(info.channels),
        inFrames_(frames),
        // CD audio as most rips hold it: its samples are the file's own, with nothing to convert.
        shortsAsTheyAre_((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.channels == kChannels) {
    tagTitle_ = tag(SF_STR_TITLE);
    tagArtist_ = tag(SF_STR_ARTIST);
    tagAlbum_ = tag(SF_STR_ALBUM);
    if (inRate_ == kCdSampleRate) {
      outFrames_ = inFrames_;
    } else {
      const int64_t divisor = std::gcd<int64_t>(inRate_, kCdSampleRate);
      inStep_ = inRate_ / divisor;
      outStep_ = kCdSampleRate / divisor;
      outFrames_ = (inFrames_ * kCdSampleRate + inRate_ - 1) / inRate_;
    }
  }

  void startResampler(const std::string& path) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_.reset(soxr_create(inRate_, kCdSampleRate, kChannels, &error, &io, &quality, nullptr));
    if (error || !soxr_) cannotOpen(path, std::string("cannot resample: ") + soxr_strerror(error));
  }

  bool needsResampling() const { return inRate_ != kCdSampleRate; }

  int64_t samples() const override { return outFrames_; }
  std::string tagTitle() const override { return tagTitle_; }
  std::string tagArtist() const override { return tagArtist_; }
  std::string tagAlbum() const override { return tagAlbum_; }

  bool readSamples(int64_t first, int64_t count, int16_t* out) override {
    std::fill(out, out + count * kChannels, int16_t{0});
    const int64_t available = std::clamp<int64_t>(outFrames_ - first, 0, count);
    if (available == 0) return true;
    return soxr_ ? readResampled(first, available, out) : readDirect(first, available, out);
  }

 private:
  std::string tag(int which) const {
    const char* text = sf_get_string(file_.get(), which);
    return text ? text : "";
  }

  /// Reads up to `frames` decoded frames as stereo float; fewer at the end of the file.
  sf_count_t decode(sf_count_t frames, float* stereo) {
    scratch_.resize(static_cast<size_t>(frames * channels_));
    const sf_count_t got = sf_readf_float(file_.get(), scratch_.data(), frames);
    for (sf_count_t i = 0; i < std::max<sf_count_t>(got, 0); ++i) {
      const float* frame = scratch_.data() + i * channels_;
      stereo[2 * i] = frame[0];
      stereo[2 * i + 1] = channels_ > 1 ? frame[1] : frame[0];
    }
    return got;
  }

  bool seekInput(int64_t frame) {
    if (inPos_ == frame) return true;
    if (sf_seek(file_.get(), frame, SEEK_SET) < 0) {
      inPos_ = -1;
      return false;
    }
    inPos_ = frame;
    return true;
  }

  bool readDirect(int64_t first, int64_t frames, int16_t* out) {
    if (!seekInput(first)) return false;
    if (shortsAsTheyAre_) {
      // The float path would give the same values (a 16-bit sample is exact as a float), at many
      // times the cost.
      for (int64_t done = 0; done < frames;) {
        const sf_count_t got = sf_readf_short(file_.get(), out + done * kChannels, frames - done);
        if (got <= 0) {
          inPos_ = -1;
          return false;
        }
        done += got;
        inPos_ += got;
      }
      return true;
    }
    stereo_.resize(static_cast<size_t>(kDecodeChunk * kChannels));
    int64_t done = 0;
    while (done < frames) {
      const sf_count_t got = decode(std::min<int64_t>(kDecodeChunk, frames - done), stereo_.data());
      if (got <= 0) {
        inPos_ = -1;
        return false;
      }
      for (sf_count_t i = 0; i < got * kChannels; ++i) out[done * kChannels + i] = toSample(stereo_[i]);
      done += got;
      inPos_ += got;
    }
    return true;
  }

  /// Restarts the resampler a little before `outFrame`, at a point where the input and output
  /// sample grids meet, so that the output after a seek lies on the same grid as a continuous run.
  bool restartResampler(int64_t outFrame) {
    const int64_t startOut = std::max<int64_t>(0, outFrame - kResamplePreroll) / outStep_ * outStep_;
    soxr_clear(soxr_.get());
    inputDone_ = false;
    pending_ = 0;
    nextOut_ = startOut;
    return seekInput(startOut / outStep_ * inStep_);
  }

  bool readResampled(int64_t first, int64_t frames, int16_t* out) {
    if (nextOut_ != first || inPos_ < 0) {
      if (!restartResampler(first)) return false;
    }
    const int64_t end = first + frames;
    stereo_.resize(static_cast<size_t>(kDecodeChunk * kChannels));
    resampled_.resize(static_cast<size_t>((kDecodeChunk * outStep_ / inStep_ + 64) * kChannels * 2));
    const size_t outCapacity = resampled_.size() / kChannels;
    bool ok = true;
    while (nextOut_ < end) {
      if (pending_ == 0 && !inputDone_) {
        const sf_count_t got = decode(kDecodeChunk, stereo_.data());
        pendingAt_ = 0;
        if (got > 0) {
          pending_ = static_cast<size_t>(got);
          inPos_ += got;
        } else {
          inputDone_ = true;
          if (got < 0 || inPos_ < inFrames_) ok = false;
        }
      }
      // A null input tells the resampler that the input has ended, so it gives what it still holds.
      const float* input = pending_ > 0 ? stereo_.data() + pendingAt_ * kChannels : nullptr;
      size_t used = 0;
      size_t made = 0;
      soxr_process(soxr_.get(), input, pending_, &used, resampled_.data(), outCapacity, &made);
      pendingAt_ += used;
      pending_ -= used;
      deliver(made, first, end, out);
      if (inputDone_ && pending_ == 0 && made == 0) break;
    }
    if (nextOut_ < end) nextOut_ = -1;  // the rest stays silent; the next read restarts
    return ok;
  }

  void deliver(size_t made, int64_t first, int64_t end, int16_t* out) {
    for (size_t i = 0; i < made; ++i, ++nextOut_) {
      if (nextOut_ < first || nextOut_ >= end) continue;
      const int64_t at = (nextOut_ - first) * kChannels;
      out[at] = toSample(resampled_[2 * i]);
      out[at + 1] = toSample(resampled_[2 * i + 1]);
    }
  }

  SndfilePtr file_;
  int inRate_;
  int channels_;
  int64_t inFrames_;
  int64_t outFrames_ = 0;
  const bool shortsAsTheyAre_;
  int64_t inPos_ = 0;  // next frame sf_readf gives; -1 when unknown (after a failure)
  std::string tagTitle_, tagArtist_, tagAlbum_;
  std::vector<float> scratch_, stereo_, resampled_;
  // Resampling only:
  SoxrPtr soxr_;
  int64_t inStep_ = 1, outStep_ = 1;  // input and output frames between points where the grids meet
  int64_t nextOut_ = -1;              // output frame the resampler gives next; -1 before the first read
  bool inputDone_ = false;
  size_t pending_ = 0;    // decoded input frames in stereo_ not yet taken by the resampler
  size_t pendingAt_ = 0;  // where they start
};

/// MP3 files without a Xing/LAME header carry no frame count; libsndfile then estimates it from the
/// file size. Decoding the file once gives the exact count.
sf_count_t countFramesByDecoding(SNDFILE* file, int channels) {
  std::vector<float> buffer(static_cast<size_t>(kDecodeChunk * channels));
  sf_count_t total = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(file, buffer.data(), kDecodeChunk);
    if (got <= 0) break;
    total += got;
  }
  sf_seek(file, 0, SEEK_SET);
  return total;
}

}  // namespace

std::unique_ptr<AudioReader> openRawAudio(const std::string& path, bool bigEndian, int sectorBytes,
                                          int64_t byteOffset) {
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) cannotOpen(path, error);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    cannotOpen(path, std::strerror(errno));
  }
  const int64_t size = static_cast<int64_t>(info.st_size);
  const int64_t base = std::clamp<int64_t>(byteOffset, 0, size);
  return std::make_unique<RawAudioReader>(fd, base, size - base, bigEndian,
                                          std::max(sectorBytes, kAudioBytes));
}

bool startsWithWaveHeader(const std::string& path) {
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) return false;
  char header[12] = {};
  ssize_t got = 0;
  do {
    got = ::pread(fd, header, sizeof header, 0);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header)) return false;
  const std::string_view bytes(header, sizeof header);
  return (bytes.substr(0, 4) == "RIFF" || bytes.substr(0, 4) == "RF64") && bytes.substr(8, 4) == "WAVE";
}

std::unique_ptr<AudioReader> openDecodedAudio(const std::string& path) {
  SF_INFO info{};
  SndfilePtr file;
  // libsndfile is handed the file already open: its own open of a FIFO would wait for a writer.
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) cannotOpen(path, error);
  {
    std::lock_guard lock(sndfileMutex());
    file.reset(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
    if (!file) {
      const std::string reason = sf_strerror(nullptr);
      throw DiscImageError("cannot open \"" + path + "\": " + reason);
    }
  }
  if (info.channels < 1 || info.samplerate < 1) cannotOpen(path, "it holds no audio");
  sf_count_t frames = info.frames;
  if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || frames < 0)
    frames = countFramesByDecoding(file.get(), info.channels);
  auto reader = std::make_unique<DecodedAudioReader>(std::move(file), info, frames);
  if (reader->needsResampling()) reader->startResampler(path);
  return reader;
}

}  // namespace korbix
