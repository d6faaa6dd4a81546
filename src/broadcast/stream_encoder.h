#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "broadcast/broadcast_target.h"

namespace korbix {

/// What a listener's player shows for the music now playing.
struct StreamTitle {
  std::string performer;
  std::string title;
  /// "PERFORMER - TITLE", or the one that is there.
  std::string shown() const;
};

/// Turns the master's samples into the bytes of an Ogg stream. Each title is a logical stream of
/// its own, chained to the one before: a new stream's comment header is what streaming servers read
/// a title from, and what listeners' players show. Bytes come out as whole pages, so a listener may
/// join at any page the server hands on. One thread.
class StreamEncoder {
 public:
  virtual ~StreamEncoder() = default;
  /// Ends the logical stream that runs (if one does) and begins one named `title`; its headers are
  /// appended to `out`.
  virtual void beginStream(const StreamTitle& title, std::string& out) = 0;
  /// `frames` interleaved stereo 44.1 kHz frames; the pages they complete are appended to `out`.
  virtual void encode(const float* samples, int64_t frames, std::string& out) = 0;
  /// Flushes what is held back and ends the logical stream (end of stream page).
  virtual void endStream(std::string& out) = 0;
  virtual std::string name() const = 0;
};

/// Ogg Vorbis or Ogg Opus at the target's bitrate; nullptr with the reason when the codec refuses.
std::unique_ptr<StreamEncoder> makeStreamEncoder(StreamCodec codec, int bitrateKbps, std::string* whyNot);

}  // namespace korbix
