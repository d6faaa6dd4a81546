#include "outputs/sound_output.h"

#include "outputs/null_output.h"

namespace korbix {

SoundOutputChoice openSoundOutput(AudioEngine& engine, const PortAudioOptions& options) {
  std::string whyNot;
  if (auto card = PortAudioOutput::open(engine, options, &whyNot)) return {std::move(card), {}};
  return {std::make_unique<NullOutput>(engine, options.framesPerBuffer),
          "No sound: " + whyNot + ". The CD drives play on silently."};
}

}  // namespace korbix
