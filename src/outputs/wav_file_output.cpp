/*
 * Feeds what an offline renderer produces into a sound file writer, block by block, with rendering
 * enabled only while the file is open.
 */
#include "outputs/wav_file_output.h"

namespace korbix {

WavFileOutput::WavFileOutput(AudioEngine& engine, std::string path, int64_t originMs, SoundFileFormat format)
    : path_(std::move(path)),
      format_(format),
      renderer_(
          engine, [this](const float* samples, int frames) { writer_.write(samples, frames); }, originMs) {
  renderer_.stop();  // nothing is rendered before the file exists
}

WavFileOutput::~WavFileOutput() {
  close();
}

bool WavFileOutput::start() {
  if (writer_.isOpen()) return true;
  if (!writer_.open(path_, format_, SoundFileWriter::Encoding::onItsOwnThread)) return false;
  renderer_.start();
  return true;
}

void WavFileOutput::stop() {
  close();
}

bool WavFileOutput::close() {
  // Rendering ends first, so that no block reaches the writer after it has closed.
  renderer_.stop();
  return writer_.close();
}

}  // namespace korbix
