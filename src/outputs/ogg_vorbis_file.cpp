#include "outputs/ogg_vorbis_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace korbix {

namespace {

// libvorbis takes the samples in pieces of this many frames, whatever the writes bring: the blocks
// it chooses depend on how much it is given at a time, so the same frames always make the same
// file only when they come in the same pieces (a recording then encodes as its rendering does).
constexpr int64_t kPieceFrames = 1024;

bool writeAll(int fd, const unsigned char* data, long size) {
  for (long done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

OggVorbisFile::~OggVorbisFile() {
  if (isOpen()) close();
}

bool OggVorbisFile::fail(const std::string& reason) {
  if (!failed_) error_ = reason;
  failed_ = true;
  return false;
}

bool OggVorbisFile::open(const std::string& path, int sampleRate, int channels) {
  if (isOpen()) close();
  failed_ = false;
  error_.clear();
  sealedGranule_ = packedGranule_ = 0;
  held_.clear();
  channels_ = channels;
  vorbis_info_init(&info_);
  if (vorbis_encode_init_vbr(&info_, channels, sampleRate, kQuality) != 0) {
    vorbis_info_clear(&info_);
    return fail("Vorbis cannot encode " + std::to_string(channels) + " channels at " +
                std::to_string(sampleRate) + " Hz");
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const std::string reason = std::strerror(errno);
    vorbis_info_clear(&info_);
    return fail("System error : " + reason + ".");
  }
  vorbis_comment_init(&comment_);
  vorbis_comment_add_tag(&comment_, "ENCODER", "Korbix");
  vorbis_analysis_init(&dsp_, &info_);
  vorbis_block_init(&dsp_, &block_);
  // The same file name gives the same bytes; any serial does for a file of one stream.
  ogg_stream_init(&stream_, static_cast<int>(std::hash<std::string>{}(path)&0x7FFFFFFF));
  codecReady_ = true;

  ogg_packet identification;
  ogg_packet comments;
  ogg_packet codebooks;
  vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream_, &identification);
  ogg_stream_packetin(&stream_, &comments);
  ogg_stream_packetin(&stream_, &codebooks);
  // The audio begins on a page of its own, as the format asks.
  ogg_page page;
  while (ogg_stream_flush(&stream_, &page) != 0)
    if (!writePage(page)) return false;
  return true;
}

bool OggVorbisFile::write(const int16_t* samples, int64_t frames) {
  if (!isOpen() || failed_) return false;
  held_.insert(held_.end(), samples, samples + frames * channels_);
  const int64_t pieces = static_cast<int64_t>(held_.size()) / channels_ / kPieceFrames;
  for (int64_t i = 0; i < pieces; ++i) {
    if (!encode(held_.data() + i * kPieceFrames * channels_, kPieceFrames)) return false;
  }
  held_.erase(held_.begin(), held_.begin() + pieces * kPieceFrames * channels_);
  return true;
}

bool OggVorbisFile::encode(const int16_t* piece, int64_t frames) {
  const int n = static_cast<int>(frames);
  float** buffer = vorbis_analysis_buffer(&dsp_, n);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels_; ++c)
      buffer[c][i] = static_cast<float>(piece[i * channels_ + c]) / 32768.0f;
  vorbis_analysis_wrote(&dsp_, n);
  return drainEncoder();
}

bool OggVorbisFile::drainEncoder() {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
    vorbis_analysis(&block_, nullptr);
    vorbis_bitrate_addblock(&block_);
    while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
      ogg_stream_packetin(&stream_, &packet);
      if (packet.granulepos >= 0) packedGranule_ = packet.granulepos;
      while (ogg_stream_pageout(&stream_, &page) != 0)
        if (!writePage(page)) return false;
    }
  }
  return true;
}

bool OggVorbisFile::writePage(const ogg_page& page) {
  if (!writeAll(fd_, page.header, page.header_len) || !writeAll(fd_, page.body, page.body_len))
    return fail(std::string("System error : ") + std::strerror(errno) + ".");
  const int64_t granule = ogg_page_granulepos(&page);
  if (granule > sealedGranule_) sealedGranule_ = granule;
  return true;
}

bool OggVorbisFile::checkpoint() {
  if (!isOpen() || failed_) return false;
  if (packedGranule_ - sealedGranule_ < kSealFrames) return true;
  ogg_page page;
  while (ogg_stream_flush(&stream_, &page) != 0)
    if (!writePage(page)) return false;
  return true;
}

bool OggVorbisFile::close() {
  if (!isOpen()) return !failed_;
  const int64_t heldFrames = static_cast<int64_t>(held_.size()) / std::max(channels_, 1);
  if (!failed_ && (heldFrames == 0 || encode(held_.data(), heldFrames))) {
    // The end of the input: the encoder gives its last packets, the last one marking the end.
    vorbis_analysis_wrote(&dsp_, 0);
    if (drainEncoder()) {
      ogg_page page;
      while (ogg_stream_flush(&stream_, &page) != 0)
        if (!writePage(page)) break;
    }
  }
  held_.clear();
  if (::close(fd_) != 0) fail(std::string("System error : ") + std::strerror(errno) + ".");
  fd_ = -1;
  release();
  return !failed_;
}

void OggVorbisFile::release() {
  if (!codecReady_) return;
  ogg_stream_clear(&stream_);
  vorbis_block_clear(&block_);
  vorbis_dsp_clear(&dsp_);
  vorbis_comment_clear(&comment_);
  vorbis_info_clear(&info_);
  codecReady_ = false;
}

}  // namespace korbix
