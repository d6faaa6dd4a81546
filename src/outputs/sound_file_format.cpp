/*
 * Turns a path's extension into a file format, then has libsndfile confirm that it can write it,
 * so a known extension can still be refused. A refusal fills in the error text; success leaves the
 * caller's string untouched.
 */
#include "outputs/sound_file_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace korbix {

namespace {

// What a 16-bit stereo WAV header can state: 4 GiB less its own 36 bytes after the RIFF size.
constexpr int64_t kWavMostFrames = (0xFFFFFFFFll - 36) / 4;

std::string lowerExtension(const std::string& path) {
  // The extension keeps its dot, and a file named just ".flac" has none, so it ends up refused as
  // unknown.
  std::string ext = std::filesystem::path(path).extension().string();
  // Taking unsigned char matters: tolower is undefined for negative char values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool writable(const SoundFileFormat& format) {
  SF_INFO info{};
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = format.sndfileFormat;
  return sf_format_check(&info) != 0;
}

}  // namespace

std::optional<SoundFileKind> soundFileKindFor(const std::string& path, int64_t mostFrames,
                                              std::string& error) {
  const std::string ext = lowerExtension(path);
  SoundFileKind kind;
  if (ext == ".flac") {
    kind = {{SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
  } else if (ext == ".wav") {
    // Any negative length counts as unbounded. 1073741814 frames still get a plain WAV; one more
    // gets RF64.
    const bool mayBeHuge = mostFrames < 0 || mostFrames > kWavMostFrames;
    kind = {{mayBeHuge ? SF_FORMAT_RF64 | SF_FORMAT_PCM_16 : SF_FORMAT_WAV | SF_FORMAT_PCM_16}};
  } else if (ext == ".ogg") {
    kind = {{SF_FORMAT_OGG | SF_FORMAT_VORBIS}};
  } else if (ext == ".opus") {
    // libsndfile writes Opus at 48 kHz and below only, never at the CD's 44.1 kHz.
    error = path + ": Opus files cannot be written at 44.1 kHz; use .flac, .wav or .ogg";
    return std::nullopt;
  } else {
    error = path + ": unknown sound file type \"" + ext + "\"; use .flac, .wav or .ogg";
    return std::nullopt;
  }
  if (!writable(kind.format)) {
    error = path + ": this libsndfile cannot write " + ext + " files";
    return std::nullopt;
  }
  return kind;
}

}  // namespace korbix
