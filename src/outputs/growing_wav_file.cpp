/*
 * Keeps a WAV file whose whole header is rebuilt from a running count of the data bytes. Header
 * and samples are written at explicit offsets, so neither moves the other's place. Appending
 * samples leaves the header's sizes behind until the next checkpoint, which opening and closing
 * run too. The first failure sticks: later writes and checkpoints refuse until the file is opened
 * again.
 */
#include "outputs/growing_wav_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace korbix {

namespace {

// RIFF header (12 bytes), JUNK or ds64 chunk (8 + 28), fmt chunk (8 + 16), data chunk's head (8).
constexpr uint32_t kDs64Bytes = 28;
// Comes to 80, the offset of the first sample in both forms of the header.
constexpr int64_t kHeaderBytes = 12 + 8 + kDs64Bytes + 8 + 16 + 8;

// Collects the header's fields in file order. The buffer holds exactly kHeaderBytes, so what is
// put in must never add up to more.
class LittleEndian {
 public:
  void tag(const char (&fourCc)[5]) { bytes(fourCc, 4); }
  void u16(uint32_t v) { put(v, 2); }
  void u32(uint64_t v) { put(v, 4); }
  void u64(uint64_t v) { put(v, 8); }
  void zeros(size_t n) {
    for (size_t i = 0; i < n; ++i) out_[size_++] = 0;
  }
  const unsigned char* data() const { return out_.data(); }
  size_t size() const { return size_; }

 private:
  void bytes(const char* from, size_t n) {
    std::memcpy(out_.data() + size_, from, n);
    size_ += n;
  }
  void put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_[size_++] = static_cast<unsigned char>(v >> (8 * i));
  }
  std::array<unsigned char, kHeaderBytes> out_{};
  size_t size_ = 0;
};

}  // namespace

GrowingWavFile::~GrowingWavFile() {
  if (isOpen()) close();
}

// Reads errno, so it must run before another system call can change it. Later faults keep the
// first one's text.
bool GrowingWavFile::fail() {
  if (!failed_) error_ = std::string("System error : ") + std::strerror(errno) + ".";
  failed_ = true;
  return false;
}

bool GrowingWavFile::writeAt(int64_t offset, const void* bytes, size_t size) {
  const auto* from = static_cast<const unsigned char*>(bytes);
  // pwrite may take only part of the bytes; the next round goes on from there.
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd_, from + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so the message needs one given here.
      if (n == 0) errno = EIO;
      return fail();
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool GrowingWavFile::open(const std::string& path, int sampleRate, int channels) {
  if (isOpen()) close();
  failed_ = false;
  error_.clear();
  dataBytes_ = 0;
  sampleRate_ = sampleRate;
  channels_ = channels;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return fail();
  return checkpoint();
}

bool GrowingWavFile::write(const int16_t* samples, int64_t frames) {
  if (!isOpen() || failed_) return false;
  // The samples as the file keeps them: little-endian, whatever this machine is.
  std::array<unsigned char, 8192> bytes;
  // Counts samples, not frames: the buffer takes 4096 at a time, which is 2048 stereo frames.
  const int64_t total = frames * channels_;
  for (int64_t done = 0; done < total;) {
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(bytes.size()) / 2, total - done);
    for (int64_t i = 0; i < n; ++i) {
      const auto v = static_cast<uint16_t>(samples[done + i]);
      bytes[2 * i] = static_cast<unsigned char>(v);
      bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (!writeAt(kHeaderBytes + dataBytes_, bytes.data(), static_cast<size_t>(2 * n))) return false;
    // Advanced only after the piece is written, so the header never counts a piece that failed.
    dataBytes_ += 2 * n;
    done += n;
  }
  return true;
}

bool GrowingWavFile::checkpoint() {
  if (!isOpen() || failed_) return false;
  // 1000 stereo frames are 4000 data bytes, which gives 72 + 4000 = 4072 here.
  const int64_t riffBytes = kHeaderBytes - 8 + dataBytes_;
  const bool rf64 = riffBytes > mostRiffBytes_;
  const int frameBytes = 2 * channels_;
  LittleEndian head;
  head.tag(rf64 ? "RF64" : "RIFF");
  // In RF64 all ones here sends the reader to the ds64 chunk for the real size.
  head.u32(rf64 ? 0xFFFFFFFFu : static_cast<uint64_t>(riffBytes));
  head.tag("WAVE");
  head.tag(rf64 ? "ds64" : "JUNK");
  head.u32(kDs64Bytes);
  if (rf64) {
    head.u64(static_cast<uint64_t>(riffBytes));
    head.u64(static_cast<uint64_t>(dataBytes_));
    head.u64(static_cast<uint64_t>(dataBytes_ / frameBytes));
    head.u32(0);  // no table of other chunks' sizes
  } else {
    // As long as the ds64 fields (8 + 8 + 8 + 4), so the chunks behind stay in place when the form
    // changes.
    head.zeros(kDs64Bytes);
  }
  head.tag("fmt ");
  head.u32(16);
  head.u16(1);  // plain PCM
  head.u16(static_cast<uint32_t>(channels_));
  head.u32(static_cast<uint32_t>(sampleRate_));
  head.u32(static_cast<uint32_t>(sampleRate_ * frameBytes));
  head.u16(static_cast<uint32_t>(frameBytes));
  head.u16(16);
  head.tag("data");
  head.u32(rf64 ? 0xFFFFFFFFu : static_cast<uint64_t>(dataBytes_));
  // One write of the whole header: a kill finds the old one or the new one.
  return writeAt(0, head.data(), head.size());
}

bool GrowingWavFile::close() {
  if (!isOpen()) return !failed_;
  // The result can be dropped, since a failure stays in failed_ for the return below.
  checkpoint();
  if (::close(fd_) != 0) fail();
  // Given up even if closing failed, so the descriptor is never closed twice.
  fd_ = -1;
  return !failed_;
}

}  // namespace korbix
