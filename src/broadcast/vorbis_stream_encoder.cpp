/*
 * Encodes interleaved stereo floats to Ogg Vorbis through libvorbis and libogg, one logical stream
 * per title. The factory tries the bitrate once before it hands an encoder out. After that
 * beginStream sets up the codec state and writes the headers, encode feeds samples in blocks, and
 * endStream finishes the stream and frees the state. Packets pass through drain, which turns them
 * into pages appended to the caller's string. The open_ flag tells whether the codec state exists,
 * and calls to encode or endStream without a running stream do nothing.
 */
#include "broadcast/vorbis_stream_encoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <random>

namespace korbix {

namespace {

constexpr long kRate = 44100;
constexpr int kChannels = 2;
// Vorbis takes its input in blocks; a block this long bounds the work done per call.
constexpr int64_t kBlockFrames = 1024;
constexpr int kPageBytes = 512;

void appendPage(const ogg_page& page, std::string& out) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

class VorbisStreamEncoder final : public StreamEncoder {
 public:
  // A random start makes it unlikely that two encoders share serial numbers; kbit/s become bit/s,
  // so 128 is kept as 128000.
  explicit VorbisStreamEncoder(int bitrateKbps) : bitrate_(bitrateKbps * 1000L), serial_(std::random_device{}()) {}
  // Frees the codec state without writing an end of stream page; for that, endStream must be
  // called first.
  ~VorbisStreamEncoder() override { closeStream(); }

  bool check(std::string* whyNot) {
    vorbis_info info;
    vorbis_info_init(&info);
    // The -1 on either side sets no maximum or minimum, leaving the nominal bitrate as an average.
    // These are the arguments beginStream uses, so a bitrate refused there is found here.
    const int error = vorbis_encode_init(&info, kChannels, kRate, -1, bitrate_, -1);
    vorbis_info_clear(&info);
    if (error != 0) *whyNot = "Vorbis cannot encode at " + std::to_string(bitrate_ / 1000) + " kbit/s";
    return error == 0;
  }

  void beginStream(const StreamTitle& title, std::string& out) override {
    // The old stream's last pages must be in the output before the new headers, since chained
    // streams follow one another and do not interleave.
    if (open_) endStream(out);
    vorbis_info_init(&info_);
    vorbis_encode_init(&info_, kChannels, kRate, -1, bitrate_, -1);
    vorbis_comment_init(&comment_);
    vorbis_comment_add_tag(&comment_, "ENCODER", "Korbix");
    if (!title.title.empty()) vorbis_comment_add_tag(&comment_, "TITLE", title.title.c_str());
    if (!title.performer.empty()) vorbis_comment_add_tag(&comment_, "ARTIST", title.performer.c_str());
    // The order matters: the analysis state is built from info_, and the block from the analysis
    // state.
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    // Counted up before use, so that each stream's serial differs from the one before it in the
    // chain.
    ogg_stream_init(&stream_, static_cast<int>(++serial_));
    ogg_packet header;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The headers get pages of their own, so that audio starts on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) appendPage(page, out);
    open_ = true;
  }

  void encode(const float* samples, int64_t frames, std::string& out) override {
    if (!open_) return;
    for (int64_t done = 0; done < frames;) {
      const int64_t n = std::min(kBlockFrames, frames - done);
      // libvorbis owns this buffer and wants one array per channel, so the interleaved input is
      // split; it is asked for anew for each block.
      float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
      // Frames become floats here: after one full block, done is 1024 and reading goes on at float
      // 2048.
      const float* in = samples + done * kChannels;
      for (int64_t i = 0; i < n; ++i) {
        buffer[0][i] = in[kChannels * i];
        buffer[1][i] = in[kChannels * i + 1];
      }
      vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
      drain(out, false);
      done += n;
    }
  }

  void endStream(std::string& out) override {
    if (!open_) return;
    // Zero frames tells libvorbis that the input is over, so the drain that follows gets the
    // remaining audio and a last packet marked as end of stream.
    vorbis_analysis_wrote(&dsp_, 0);
    drain(out, true);
    closeStream();
  }

  std::string name() const override { return "Ogg Vorbis " + std::to_string(bitrate_ / 1000) + " kbit/s"; }

 private:
  void drain(std::string& out, bool flush) {
    ogg_packet packet;
    // Blocks overlap and vary in length, so one call to encode may complete none or several. Each
    // goes through the bitrate manager, which hands out the finished packets.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) ogg_stream_packetin(&stream_, &packet);
    }
    ogg_page page;
    if (flush) {
      while (ogg_stream_flush(&stream_, &page) != 0) appendPage(page, out);
    } else {
      // Pages of half a kilobyte (about 32 ms at 128 kbit/s) rather than four: the server
      // hands a page on only when it is whole, and a new title waits for its stream's first one.
      while (ogg_stream_pageout_fill(&stream_, &page, kPageBytes) != 0) appendPage(page, out);
    }
  }

  // Frees in the reverse order of the setup, as the block and the analysis state lean on what was
  // set up before them. Clearing open_ makes a second call harmless.
  void closeStream() {
    if (!open_) return;
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    open_ = false;
  }

  const long bitrate_;
  uint32_t serial_;
  bool open_ = false;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
};

}  // namespace

std::unique_ptr<StreamEncoder> makeVorbisStreamEncoder(int bitrateKbps, std::string* whyNot) {
  auto encoder = std::make_unique<VorbisStreamEncoder>(bitrateKbps);
  if (!encoder->check(whyNot)) return nullptr;
  return encoder;
}

}  // namespace korbix
