#include "outputs/sound_file_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

#include "discs/sndfile_lock.h"

namespace korbix {

namespace {

// A 16-bit WAV file's RIFF size field is 32 bits and counts everything after its own 8 bytes, of
// which the header takes 36.
constexpr int64_t kMaxWavDataBytes = 0xFFFFFFFFll - 36;
// Float samples are converted in pieces of this many values on the stack.
constexpr int kConvertSamples = 4096;
// An Ogg page is sealed at a checkpoint once it holds this much audio: a crash then loses less
// than a second, and the pages' own bytes stay a small part of the file.
constexpr int64_t kOggPageFrames = kSampleRate / 2;

/// The most frames the format's header can state. Only the 16-bit WAV file is written today; a
/// format chosen later states its own bound here (RF64 and FLAC have none that matters).
int64_t maxFrames(const SoundFileFormat& format) {
  if (format.sndfileFormat != (SF_FORMAT_WAV | SF_FORMAT_PCM_16)) return std::numeric_limits<int64_t>::max();
  return kMaxWavDataBytes / (2 * format.channels);
}

int16_t toPcm16(float sample) {
  const float scaled = std::nearbyint(sample * 32768.0f);
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  if (scaled > 32767.0f) return 32767;
  return static_cast<int16_t>(scaled);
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

bool SoundFileWriter::open(const std::string& path, const SoundFileFormat& format) {
  if (isOpen()) close();
  path_ = path;
  channels_ = format.channels;
  maxFrames_ = maxFrames(format);
  const int container = format.sndfileFormat & SF_FORMAT_TYPEMASK;
  sizesInHeader_ = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_RF64;
  frames_ = 0;
  failed_ = false;
  error_.clear();
  if (format.sndfileFormat == (SF_FORMAT_OGG | SF_FORMAT_VORBIS)) {
    ogg_ = std::make_unique<OggVorbisFile>();
    if (ogg_->open(path, format.sampleRate, format.channels)) return true;
    fail("Cannot create", ogg_->error().c_str());
    ogg_.reset();
    return false;
  }
  SF_INFO info{};
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = format.sndfileFormat;
  std::lock_guard lock(sndfileMutex());
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file_) return fail("Cannot create", sf_strerror(nullptr));
  // An RF64 file that stays below 4 GiB is closed as a plain WAV, which every player reads.
  if ((format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64)
    sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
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
  if (ogg_) {
    if (!ogg_->write(samples, frames)) return fail("Cannot write", ogg_->error().c_str());
    frames_ += frames;
    return !failed_;
  }
  const sf_count_t written = sf_writef_short(file_, samples, frames);
  frames_ += written;
  if (written != frames) return fail("Cannot write", sf_strerror(file_));
  return !failed_;
}

bool SoundFileWriter::write(const float* samples, int64_t frames) {
  if (!isOpen() || failed_) return false;
  const int64_t pieceFrames = kConvertSamples / channels_;
  std::array<int16_t, kConvertSamples> pcm;
  for (int64_t done = 0; done < frames;) {
    const int64_t n = std::min(pieceFrames, frames - done);
    const float* piece = samples + done * channels_;
    std::transform(piece, piece + n * channels_, pcm.begin(), toPcm16);
    if (!write(pcm.data(), n)) return false;
    done += n;
  }
  return !failed_;
}

bool SoundFileWriter::checkpoint() {
  if (!isOpen() || failed_) return false;
  if (ogg_) {
    if (!ogg_->sealPage(kOggPageFrames)) return fail("Cannot write", ogg_->error().c_str());
    return true;
  }
  // Only a WAV header states the sizes. FLAC's encoder wrote its own header once, for good (a
  // decoder reads an unknown length to the end), and libsndfile would begin a new logical stream
  // at every header written into an Ogg file: a file of many interleaved streams no player reads.
  if (sizesInHeader_) sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  return true;
}

bool SoundFileWriter::close() {
  if (ogg_) {
    if (!ogg_->close()) fail("Cannot close", ogg_->error().c_str());
    ogg_.reset();
    return !failed_;
  }
  if (!file_) return !failed_;
  std::lock_guard lock(sndfileMutex());
  const int result = sf_close(file_);
  file_ = nullptr;
  if (result != 0) fail("Cannot close", sf_error_number(result));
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
