/*
 * Builds the one-line title listeners see, and picks the Opus or Vorbis factory for a codec.
 */
#include "broadcast/stream_encoder.h"

#include "broadcast/opus_stream_encoder.h"
#include "broadcast/vorbis_stream_encoder.h"

namespace korbix {

std::string StreamTitle::shown() const {
  if (performer.empty()) return title;
  if (title.empty()) return performer;
  return performer + " - " + title;
}

std::unique_ptr<StreamEncoder> makeStreamEncoder(StreamCodec codec, int bitrateKbps, std::string* whyNot) {
  // Any codec other than opus gets Vorbis; the chosen factory fills whyNot itself.
  return codec == StreamCodec::opus ? makeOpusStreamEncoder(bitrateKbps, whyNot)
                                    : makeVorbisStreamEncoder(bitrateKbps, whyNot);
}

}  // namespace korbix
