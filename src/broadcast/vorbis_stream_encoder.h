#pragma once

#include <memory>
#include <string>

#include "broadcast/stream_encoder.h"

namespace korbix {

/// Ogg Vorbis at an average bitrate, a new serial number per logical stream.
std::unique_ptr<StreamEncoder> makeVorbisStreamEncoder(int bitrateKbps, std::string* whyNot);

}  // namespace korbix
