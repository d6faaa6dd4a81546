#pragma once

#include <cstdint>
#include <string>

#include "outputs/offline_output.h"
#include "outputs/sound_file_writer.h"

namespace korbix {

/// Renders the engine under the simulated clock into a sound file (a 44.1 kHz 16-bit stereo WAV file
/// unless another format is given): each
/// renderUntil() / advance() renders exactly that span of time and appends it to the file. Faster
/// than real time; used to render a set, and by the end-to-end tests.
/// One thread only (the thread that advances the simulated clock).
class WavFileOutput : public AudioOutput {
 public:
  WavFileOutput(AudioEngine& engine, std::string path, int64_t originMs = 0, SoundFileFormat format = {});
  ~WavFileOutput() override;

  std::string name() const override { return path_; }
  /// Creates the file; false (see error()) when it cannot be written.
  bool start() override;
  /// Stops rendering and closes the file, sizes patched.
  void stop() override;
  bool running() const override { return writer_.isOpen(); }

  void renderUntil(int64_t ms) { renderer_.renderUntil(ms); }
  void advance(int64_t ms) { renderer_.advance(ms); }
  /// See OfflineOutput::nextChangeMs().
  std::optional<int64_t> nextChangeMs() const { return renderer_.nextChangeMs(); }

  /// Closes the file; false if a write failed (see error()).
  bool close();
  int64_t framesWritten() const { return writer_.framesWritten(); }
  const std::string& error() const { return writer_.error(); }

 private:
  std::string path_;
  SoundFileFormat format_;
  SoundFileWriter writer_;
  OfflineOutput renderer_;
};

}  // namespace korbix
