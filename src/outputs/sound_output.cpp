#include "outputs/sound_output.h"

#include "outputs/cue_device_output.h"
#include "outputs/null_output.h"
#include "outputs/pulseaudio_output.h"

namespace korbix {

namespace {

const char* const kMasterAlone = ". The master plays on its own.";

/// The master on the desktop's sound server through its own stream, when the options name no device
/// and want no channels 3 and 4 and a server answers: it starts from quiet at once, where a stream
/// through ALSA's plugin would have to run all the time to do so. Else nothing.
std::unique_ptr<PulseAudioOutput> openOnTheSoundServer(AudioEngine& engine, const PortAudioOptions& options) {
  if (!options.device.empty() || options.cueChannels || !options.soundServer) return nullptr;
  std::string whyNot;
  return PulseAudioOutput::open(engine, options.framesPerBuffer, &whyNot);
}

/// The master on its device, the headphones on theirs; either alone when the other cannot be had.
SoundOutputChoice openWithCueDevice(AudioEngine& engine, const PortAudioOptions& options) {
  std::string cueWhyNot;
  std::unique_ptr<CueDeviceOutput> cue =
      CueDeviceOutput::open(options.cueDevice, options.framesPerBuffer, &cueWhyNot);
  std::string whyNot;
  std::unique_ptr<AudioOutput> master;
  if (auto server = openOnTheSoundServer(engine, options)) {
    if (cue) server->setCueRing(&cue->ring());
    master = std::move(server);
  } else if (auto card = PortAudioOutput::open(engine, options, &whyNot)) {
    if (cue) card->setCueRing(&cue->ring());
    master = std::move(card);
  } else {
    return {std::make_unique<NullOutput>(engine, options.framesPerBuffer),
            "No sound: " + whyNot + ". The CD drives play on silently.", false};
  }
  if (!cue) return {std::move(master), "No headphone cue: " + cueWhyNot + kMasterAlone, false};
  return {std::make_unique<MasterWithCueOutput>(std::move(master), std::move(cue)), {}, true};
}

}  // namespace

SoundOutputChoice openSoundOutput(AudioEngine& engine, const PortAudioOptions& options) {
  if (!options.cueDevice.empty()) return openWithCueDevice(engine, options);
  if (auto server = openOnTheSoundServer(engine, options)) return {std::move(server), {}};
  std::string whyNot;
  if (options.cueChannels) {
    if (auto card = PortAudioOutput::open(engine, options, &whyNot)) return {std::move(card), {}, true};
    // The headphones are a help to the DJ; the master is the show, and it goes on without them.
    PortAudioOptions masterOnly = options;
    masterOnly.cueChannels = false;
    std::string masterWhyNot;
    if (auto card = PortAudioOutput::open(engine, masterOnly, &masterWhyNot))
      return {std::move(card), "No headphone cue: " + whyNot + kMasterAlone, false};
    whyNot = masterWhyNot;
  } else if (auto card = PortAudioOutput::open(engine, options, &whyNot)) {
    return {std::move(card), {}};
  }
  return {std::make_unique<NullOutput>(engine, options.framesPerBuffer),
          "No sound: " + whyNot + ". The CD drives play on silently."};
}

}  // namespace korbix
