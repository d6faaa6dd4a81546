#include "outputs/sound_output.h"

#include "outputs/null_output.h"

namespace korbix {

SoundOutputChoice openSoundOutput(AudioEngine& engine, const PortAudioOptions& options) {
  std::string whyNot;
  if (options.cueChannels) {
    if (auto card = PortAudioOutput::open(engine, options, &whyNot)) return {std::move(card), {}, true};
    // The headphones are a help to the DJ; the master is the show, and it goes on without them.
    PortAudioOptions masterOnly = options;
    masterOnly.cueChannels = false;
    std::string masterWhyNot;
    if (auto card = PortAudioOutput::open(engine, masterOnly, &masterWhyNot))
      return {std::move(card), "No headphone cue: " + whyNot + ". The master plays on its own.", false};
    whyNot = masterWhyNot;
  } else if (auto card = PortAudioOutput::open(engine, options, &whyNot)) {
    return {std::move(card), {}};
  }
  return {std::make_unique<NullOutput>(engine, options.framesPerBuffer),
          "No sound: " + whyNot + ". The CD drives play on silently."};
}

}  // namespace korbix
