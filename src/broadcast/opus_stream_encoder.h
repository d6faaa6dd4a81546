#pragma once

#include <memory>
#include <string>

#include "broadcast/stream_encoder.h"

namespace korbix {

/// Ogg Opus at a bitrate (the mix resampled to Opus's 48 kHz by the encoder), each title a chained
/// logical stream.
std::unique_ptr<StreamEncoder> makeOpusStreamEncoder(int bitrateKbps, std::string* whyNot);

}  // namespace korbix
