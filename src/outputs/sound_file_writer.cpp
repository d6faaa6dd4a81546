#include "outputs/sound_file_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "discs/sndfile_lock.h"
#include "outputs/background_encoder.h"
#include "outputs/growing_wav_file.h"
#include "outputs/ogg_vorbis_file.h"

namespace korbix {

namespace {

// A 16-bit WAV file's RIFF size field is 32 bits and counts everything after its own 8 bytes, of
// which the header takes 36.
constexpr int64_t kMaxWavDataBytes = 0xFFFFFFFFll - 36;
// Float samples are converted in pieces of this many values on the stack.
constexpr int kConvertSamples = 4096;

/// The most frames the format's header can state. Only the 16-bit WAV file is written today; a
/// format chosen later states its own bound here (RF64 and FLAC have none that matters).
int64_t maxFrames(const SoundFileFormat& format) {
  if (format.sndfileFormat != (SF_FORMAT_WAV | SF_FORMAT_PCM_16)) return std::numeric_limits<int64_t>::max();
  return kMaxWavDataBytes / (2 * format.channels);
}

/// FLAC, and the WAV of a known length, through libsndfile.
class SndfileEncoder : public FileEncoder {
 public:
  bool open(const std::string& path, const SoundFileFormat& format) {
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = format.sndfileFormat;
    std::lock_guard lock(sndfileMutex());
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) error_ = sf_strerror(nullptr);
    // Only a WAV header states the sizes; FLAC's encoder wrote its own header once, for good.
    sizesInHeader_ = (format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
    return file_ != nullptr;
  }
  ~SndfileEncoder() override {
    if (file_) close();
  }
  bool write(const int16_t* samples, int64_t frames) override {
    if (sf_writef_short(file_, samples, frames) == frames) return true;
    error_ = sf_strerror(file_);
    return false;
  }
  bool checkpoint() override {
    if (sizesInHeader_) sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    return true;
  }
  bool close() override {
    std::lock_guard lock(sndfileMutex());
    const int result = sf_close(file_);
    file_ = nullptr;
    if (result != 0) error_ = sf_error_number(result);
    return result == 0;
  }
  const std::string& error() const override { return error_; }

 private:
  SNDFILE* file_ = nullptr;
  bool sizesInHeader_ = false;
  std::string error_;
};

/// The encoder for `format`, its file created; null with `reason` when it cannot be.
std::unique_ptr<FileEncoder> openEncoder(const std::string& path, const SoundFileFormat& format,
                                         std::string& reason) {
  if (format.sndfileFormat == (SF_FORMAT_OGG | SF_FORMAT_VORBIS)) {
    // libsndfile would begin a new logical stream at every header update, and writes a page only
    // once it is full.
    auto ogg = std::make_unique<OggVorbisFile>();
    if (ogg->open(path, format.sampleRate, format.channels)) return ogg;
    reason = ogg->error();
  } else if (format.sndfileFormat == (SF_FORMAT_RF64 | SF_FORMAT_PCM_16)) {
    // libsndfile's WAV that may become RF64 has an "extensible" format chunk, which shntool and
    // cdrdao refuse.
    auto wav = std::make_unique<GrowingWavFile>();
    if (wav->open(path, format.sampleRate, format.channels)) return wav;
    reason = wav->error();
  } else {
    auto file = std::make_unique<SndfileEncoder>();
    if (file->open(path, format)) return file;
    reason = file->error();
  }
  return nullptr;
}

// Float samples to 16 bits: scaled by 32768, clamped (NaN to the lowest value) and rounded to the
// nearest value, ties to even.
int16_t toPcm16(float sample) {
  const float scaled = std::nearbyint(sample * 32768.0f);
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  if (scaled > 32767.0f) return 32767;
  return static_cast<int16_t>(scaled);
}

/// toPcm16 of `count` samples. A rendering converts every sample it writes: on x86 eight at a time,
/// with the same results (the vector conversion rounds as nearbyint does in the default rounding
/// mode, and clamping before rounding gives what clamping after it does).
void toPcm16(const float* in, int16_t* out, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128 scale = _mm_set1_ps(32768.0f);
  const __m128 lowest = _mm_set1_ps(-32768.0f);
  const __m128 highest = _mm_set1_ps(32767.0f);
  for (; i + 8 <= count; i += 8) {
    // max first: it gives its second operand for NaN, the lowest value.
    const __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(in + i), scale), lowest), highest);
    const __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(in + i + 4), scale), lowest), highest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
#endif
  for (; i < count; ++i) out[i] = toPcm16(in[i]);
}

}  // namespace

SoundFileWriter::~SoundFileWriter() {
  if (isOpen()) close();
}

bool SoundFileWriter::fail(const std::string& what, const char* reason) {
  if (!failed_) error_ = what + " " + path_ + ": " + reason;
  failed_ = true;
  return false;
}

bool SoundFileWriter::open(const std::string& path, const SoundFileFormat& format, Encoding encoding) {
  if (isOpen()) close();
  path_ = path;
  channels_ = format.channels;
  maxFrames_ = maxFrames(format);
  frames_ = 0;
  failed_ = false;
  error_.clear();
  std::string reason;
  file_ = openEncoder(path, format, reason);
  if (!file_) return fail("Cannot create", reason.c_str());
  if (encoding == Encoding::onItsOwnThread)
    file_ = std::make_unique<BackgroundEncoder>(std::move(file_), channels_);
  return true;
}

int64_t SoundFileWriter::room(int64_t frames) {
  if (frames <= maxFrames_ - frames_) return frames;
  failed_ = true;
  error_ = "The file " + path_ + " has reached the largest size of its format";
  return maxFrames_ - frames_;
}

bool SoundFileWriter::write(const int16_t* samples, int64_t frames) {
  if (!isOpen() || failed_) return false;
  frames = room(frames);
  if (!file_->write(samples, frames)) return fail("Cannot write", file_->error().c_str());
  frames_ += frames;
  return !failed_;
}

bool SoundFileWriter::write(const float* samples, int64_t frames) {
  if (!isOpen() || failed_) return false;
  const int64_t pieceFrames = kConvertSamples / channels_;
  std::array<int16_t, kConvertSamples> pcm;
  for (int64_t done = 0; done < frames;) {
    const int64_t n = std::min(pieceFrames, frames - done);
    const float* piece = samples + done * channels_;
    toPcm16(piece, pcm.data(), static_cast<size_t>(n * channels_));
    if (!write(pcm.data(), n)) return false;
    done += n;
  }
  return !failed_;
}

bool SoundFileWriter::checkpoint() {
  if (!isOpen() || failed_) return false;
  if (!file_->checkpoint()) return fail("Cannot write", file_->error().c_str());
  return true;
}

bool SoundFileWriter::close() {
  if (!file_) return !failed_;
  if (!file_->close()) fail("Cannot close", file_->error().c_str());
  file_.reset();
  return !failed_;
}

bool writeSoundFile(const std::string& path, std::span<const int16_t> samples, std::string& error,
                    const SoundFileFormat& format) {
  SoundFileWriter writer;
  const bool ok = writer.open(path, format) &&
                  writer.write(samples.data(), static_cast<int64_t>(samples.size()) / format.channels) &&
                  writer.close();
  error = writer.error();
  return ok;
}

}  // namespace korbix
