#pragma once

#include <memory>
#include <string>

#include "outputs/audio_output.h"
#include "outputs/portaudio_output.h"

namespace korbix {

class AudioEngine;

/// The output the program plays through, and why it is not a sound card when it is not.
struct SoundOutputChoice {
  std::unique_ptr<AudioOutput> output;
  /// Empty when the sound card opened. Otherwise the text to show the user, once: the drives then
  /// play through a NullOutput, in real time and silently.
  std::string problem;
  /// True when the engine's cue bus reaches the headphones.
  bool cue = false;
};

/// Control thread. Opens the sound device the options ask for; without a usable one, falls back to
/// a NullOutput with the same block size. A headphone cue that cannot be had leaves the master on
/// the device alone, and the problem says why. The output is not started.
SoundOutputChoice openSoundOutput(AudioEngine& engine, const PortAudioOptions& options);

}  // namespace korbix
