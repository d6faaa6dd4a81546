/*
 * Encodes stereo float audio to Ogg Opus through libopusenc and appends the finished pages to the
 * caller's string. The library delivers pages through a callback, so each public call points out_
 * at its string while it runs and write() appends there. beginStream() creates the encoder or
 * chains a new titled stream onto the running one; endStream() drains and destroys it, so that the
 * next beginStream() starts anew.
 */
#include "broadcast/opus_stream_encoder.h"

#include <opus/opusenc.h>

namespace korbix {

namespace {

constexpr opus_int32 kRate = 44100;
// Opus counts its delays at 48 kHz. Pages go out at least every 200 ms, so a listener hears the
// mix a fifth of a second after the encoder got it, not the ten seconds the library would batch.
constexpr int kMuxingDelay48k = 48000 / 5;
// 4800 samples at 48 kHz, which is 100 ms.
constexpr int kDecisionDelay48k = 48000 / 10;

// The caller owns the result and must destroy it. Empty fields get no tag.
OggOpusComments* commentsFor(const StreamTitle& title) {
  OggOpusComments* comments = ope_comments_create();
  ope_comments_add(comments, "ENCODER", "Korbix");
  if (!title.title.empty()) ope_comments_add(comments, "TITLE", title.title.c_str());
  if (!title.performer.empty()) ope_comments_add(comments, "ARTIST", title.performer.c_str());
  return comments;
}

class OpusStreamEncoder final : public StreamEncoder {
 public:
  // Held in bits per second, as the library wants it: 96 becomes 96000, and name() divides it
  // back.
  explicit OpusStreamEncoder(int bitrateKbps) : bitrate_(bitrateKbps * 1000) {}
  ~OpusStreamEncoder() override {
    if (encoder_ != nullptr) ope_encoder_destroy(encoder_);
  }

  void beginStream(const StreamTitle& title, std::string& out) override {
    out_ = &out;
    OggOpusComments* comments = commentsFor(title);
    if (encoder_ != nullptr) {
      // The chained stream's headers go out with its first audio.
      ope_encoder_chain_current(encoder_, comments);
    } else {
      int error = 0;
      const OpusEncCallbacks callbacks{&OpusStreamEncoder::write, &OpusStreamEncoder::close};
      // `this` becomes the callback's user pointer, so the object must stay at its address while
      // the encoder lives.
      encoder_ = ope_encoder_create_callbacks(&callbacks, this, comments, kRate, 2, 0, &error);
      if (encoder_ != nullptr) {
        ope_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate_));
        ope_encoder_ctl(encoder_, OPE_SET_MUXING_DELAY(kMuxingDelay48k));
        ope_encoder_ctl(encoder_, OPE_SET_DECISION_DELAY(kDecisionDelay48k));
        // Puts the headers into `out` now, so they are sent even before any audio comes.
        ope_encoder_flush_header(encoder_);
      }
    }
    ope_comments_destroy(comments);
    out_ = nullptr;
  }

  void encode(const float* samples, int64_t frames, std::string& out) override {
    // Without a stream the samples are dropped.
    if (encoder_ == nullptr) return;
    out_ = &out;
    ope_encoder_write_float(encoder_, samples, static_cast<int>(frames));
    out_ = nullptr;
  }

  void endStream(std::string& out) override {
    if (encoder_ == nullptr) return;
    out_ = &out;
    // Draining pushes the buffered audio out as pages, so it has to happen while out_ is set and
    // before the encoder is destroyed.
    ope_encoder_drain(encoder_);
    out_ = nullptr;
    ope_encoder_destroy(encoder_);
    encoder_ = nullptr;
  }

  std::string name() const override { return "Ogg Opus " + std::to_string(bitrate_ / 1000) + " kbit/s"; }

  // Creates an encoder as a trial and discards it with its headers. encoder_ must be null again
  // afterwards, or the first real beginStream() would chain onto the trial.
  bool valid(std::string* whyNot) {
    std::string ignored;
    beginStream({}, ignored);
    if (encoder_ == nullptr) *whyNot = "Opus cannot encode at " + std::to_string(bitrate_ / 1000) + " kbit/s";
    const bool ok = encoder_ != nullptr;
    if (encoder_ != nullptr) ope_encoder_destroy(encoder_);
    encoder_ = nullptr;
    return ok;
  }

 private:
  static int write(void* user, const unsigned char* bytes, opus_int32 length) {
    auto* self = static_cast<OpusStreamEncoder*>(user);
    // Pages that arrive outside a call have no destination and are dropped; returning 0 tells the
    // library that the write succeeded.
    if (self->out_ != nullptr) self->out_->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return 0;
  }
  static int close(void*) { return 0; }

  const opus_int32 bitrate_;
  OggOpusEnc* encoder_ = nullptr;
  std::string* out_ = nullptr;  // where the pages of the call that runs go
};

}  // namespace

std::unique_ptr<StreamEncoder> makeOpusStreamEncoder(int bitrateKbps, std::string* whyNot) {
  auto encoder = std::make_unique<OpusStreamEncoder>(bitrateKbps);
  if (!encoder->valid(whyNot)) return nullptr;
  return encoder;
}

}  // namespace korbix
