#pragma once

#include <memory>
#include <string>

#include "outputs/portaudio_output.h"
#include "outputs/sound_output.h"

namespace korbix {

class AudioEngine;

/// The program's sound output, which the Preferences box may change while Korbix runs: the new
/// device (or buffer size) opens in place of the old one, and the music stops for as long as that
/// takes. Whether there are headphones at all is fixed at start, since the window's cue controls
/// and the pre-listen are built for them (or not) then: a change to or from none waits for the next
/// start.
/// Control (user-interface) thread.
class SoundOutputSwitch {
 public:
  /// Opens the output `options` ask for (not started), as openSoundOutput does.
  SoundOutputSwitch(AudioEngine& engine, const PortAudioOptions& options);
  ~SoundOutputSwitch();

  /// What went wrong at the opening at start: the text to show once; empty when all opened.
  const std::string& problem() const { return problem_; }
  /// True when the headphones play (the engine's cue bus reaches them).
  bool cue() const { return cue_; }
  const PortAudioOptions& options() const { return options_; }
  AudioOutput& output() { return *output_; }
  void start();
  void stop();

  enum class Outcome {
    Switched,     // the new output plays (or nothing was to change)
    AtNextStart,  // it changes headphones to or from none: the next start opens it
    Failed,       // the new output could not be had: the old one plays on; `problem` says why
  };
  /// Opens `options` in place of the output that plays now, started if that one was.
  Outcome switchTo(const PortAudioOptions& options, std::string& problem);
  /// True when `options` have headphones (on channels 3 and 4, or on a device of their own).
  static bool hasHeadphones(const PortAudioOptions& options);

 private:
  AudioEngine& engine_;
  PortAudioOptions options_;
  std::unique_ptr<AudioOutput> output_;
  std::string problem_;
  bool cue_ = false;
  bool cueAtStart_ = false;
};

}  // namespace korbix
