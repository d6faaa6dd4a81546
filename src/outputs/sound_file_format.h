#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "outputs/sound_file_writer.h"

namespace korbix {

/// The kind of sound file a rendering or a recording writes, chosen by the file's extension.
struct SoundFileKind {
  SoundFileFormat format;
};

/// Says nothing of the frames to come: a file that may grow without bound.
constexpr int64_t kUnknownLength = -1;

/// The format for `path` by its extension (case ignored): ".flac" 16-bit FLAC, ".wav" 16-bit WAV,
/// ".ogg" Ogg Vorbis, all at the engine's rate. A WAV file that may pass the 4 GiB a WAV header can
/// state (`mostFrames` beyond it, or kUnknownLength) has RF64 in its format: it is written as a
/// plain WAV that turns into RF64 only if it grows that far (see SoundFileWriter). None, with
/// `error` saying why, for any other extension, and for one this libsndfile cannot write.
std::optional<SoundFileKind> soundFileKindFor(const std::string& path, int64_t mostFrames,
                                              std::string& error);

}  // namespace korbix
