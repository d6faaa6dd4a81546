/*
 * Owns the sound output and replaces it while the program runs. A switch stops the old output,
 * opens the new one and, if that reports a problem, opens the earlier options again. `options_`
 * changes only after a switch that worked, so it is what the fallback opens.
 */
#include "shell/sound_output_switch.h"

namespace korbix {

namespace {
// A field added to PortAudioOptions must be compared here too, or a change to it alone counts as
// no change.
bool sameOptions(const PortAudioOptions& a, const PortAudioOptions& b) {
  return a.device == b.device && a.framesPerBuffer == b.framesPerBuffer && a.deviceRate == b.deviceRate &&
         a.cueChannels == b.cueChannels && a.cueDevice == b.cueDevice &&
         a.pauseAfterQuietFrames == b.pauseAfterQuietFrames;
}
}  // namespace

SoundOutputSwitch::SoundOutputSwitch(AudioEngine& engine, const PortAudioOptions& options)
    : engine_(engine), options_(options) {
  SoundOutputChoice choice = openSoundOutput(engine_, options_);
  output_ = std::move(choice.output);
  problem_ = std::move(choice.problem);
  cue_ = choice.cue;
  // Holds whether the headphones opened, not whether they were asked for: if they failed at start,
  // later options with headphones give AtNextStart.
  cueAtStart_ = cue_;
}

SoundOutputSwitch::~SoundOutputSwitch() = default;

bool SoundOutputSwitch::hasHeadphones(const PortAudioOptions& options) {
  return options.cueChannels || !options.cueDevice.empty();
}

void SoundOutputSwitch::start() {
  output_->start();
}

void SoundOutputSwitch::stop() {
  output_->stop();
}

SoundOutputSwitch::Outcome SoundOutputSwitch::switchTo(const PortAudioOptions& options,
                                                       std::string& problem) {
  problem.clear();
  if (sameOptions(options, options_)) return Outcome::Switched;
  // The window has cue controls exactly when the headphones played at start.
  if (hasHeadphones(options) != cueAtStart_) return Outcome::AtNextStart;
  // Read before the stop, so that an output that was not running stays unstarted on both paths
  // below.
  const bool running = output_->running();
  // Two streams on one card at once are more than many cards take: the old one goes first.
  output_->stop();
  SoundOutputChoice choice = openSoundOutput(engine_, options);
  if (!choice.problem.empty()) {
    problem = choice.problem;
    choice = openSoundOutput(engine_, options_);
    output_ = std::move(choice.output);
    cue_ = choice.cue;
    if (running) output_->start();
    return Outcome::Failed;
  }
  output_ = std::move(choice.output);
  cue_ = choice.cue;
  options_ = options;
  if (running) output_->start();
  return Outcome::Switched;
}

}  // namespace korbix
