/*
 * Builds a WAV file by hand on C stdio. open() writes a header with no data counted, write()
 * converts floats to 16 bits and counts the frames in frames_, and close() goes back to write the
 * header again from that count. The first fault sets failed_, which makes later writes return
 * false until the next open().
 */
#include "outputs/wav_writer.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio_format.h"

namespace korbix {

namespace {

constexpr int kBitsPerSample = 16;
constexpr int kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr int kHeaderBytes = 44;
// The RIFF size field is 32 bits and counts everything after its own 8 bytes.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFll - (kHeaderBytes - 8);
// Samples are converted in pieces of this many frames on the stack.
constexpr int kConvertFrames = 1024;

void putLe16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

// Lowest byte first whatever the host's byte order: 44100 (0xAC44) becomes 44 AC 00 00.
void putLe32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::array<uint8_t, kHeaderBytes> header(uint32_t dataBytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  putLe32(&h[4], dataBytes + kHeaderBytes - 8);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  putLe32(&h[16], 16);  // size of the fmt chunk
  putLe16(&h[20], 1);   // PCM
  putLe16(&h[22], kChannels);
  putLe32(&h[24], kSampleRate);
  putLe32(&h[28], kSampleRate * kBytesPerFrame);
  putLe16(&h[32], kBytesPerFrame);
  putLe16(&h[34], kBitsPerSample);
  std::memcpy(&h[36], "data", 4);
  putLe32(&h[40], dataBytes);
  return h;
}

// A sample of k / 32768 gives back k exactly. 0.5 gives 16384, while 1.0 scales to 32768, one too
// many, and is held at 32767. The range is checked before the cast, which is undefined for values
// that do not fit.
int16_t toPcm16(float sample) {
  const float scaled = std::nearbyint(sample * 32768.0f);
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  if (scaled > 32767.0f) return 32767;
  return static_cast<int16_t>(scaled);
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_) close();
}

bool WavWriter::fail(const std::string& what) {
  // A later fault, such as a failed close after a failed write, does not replace the first
  // message.
  if (!failed_) error_ = what + " " + path_ + ": " + std::strerror(errno);
  failed_ = true;
  return false;
}

bool WavWriter::open(const std::string& path) {
  if (file_) close();
  path_ = path;
  frames_ = 0;
  failed_ = false;
  error_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return fail("Cannot create");
  const auto h = header(0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) return fail("Cannot write");
  return true;
}

bool WavWriter::write(const float* samples, int64_t frames) {
  if (!file_ || failed_) return false;
  // An oversized block is cut, not refused: the frames that fit are still written below, and the
  // result is false because failed_ is already set.
  const int64_t room = kMaxDataBytes / kBytesPerFrame - frames_;
  if (frames > room) {
    frames = room;
    failed_ = true;
    error_ = "The file " + path_ + " has reached the largest size of a WAV file";
  }
  std::array<uint8_t, kConvertFrames * kBytesPerFrame> bytes;
  for (int64_t done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<int64_t>(kConvertFrames, frames - done));
    for (int i = 0; i < n * kChannels; ++i) {
      putLe16(&bytes[2 * i], static_cast<uint16_t>(toPcm16(samples[done * kChannels + i])));
    }
    if (std::fwrite(bytes.data(), kBytesPerFrame, n, file_) != static_cast<size_t>(n))
      return fail("Cannot write");
    done += n;
    frames_ += n;
  }
  return !failed_;
}

bool WavWriter::close() {
  if (!file_) return !failed_;
  // The cast cannot overflow: write() stops at 1073741814 frames, or 4294967256 bytes, and the 36
  // header bytes added to that still fit in 32 bits.
  const auto h = header(static_cast<uint32_t>(frames_ * kBytesPerFrame));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
    fail("Cannot write");
  }
  // Closing flushes stdio's buffer, so a full disk may show only here. It runs even when the
  // header could not be written, to release the file.
  if (std::fclose(file_) != 0) fail("Cannot close");
  file_ = nullptr;
  return !failed_;
}

}  // namespace korbix
