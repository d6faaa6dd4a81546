#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "cdtime/positions.h"
#include "outputs/audio_output.h"

namespace korbix {

class AudioEngine;

/// Renders the engine on demand, for the simulated clock: whoever moves the clock calls
/// renderUntil() (a SimClock step listener) or advance(), and exactly the audio of that span is
/// rendered, on the calling thread, and handed to the sink. Time `originMs` is frame 0; the frame
/// count is always samplesInMs() of the time reached, so steps of any size never drift.
///
/// Use with an engine in synchronous reading mode, so that the audio does not depend on threads.
/// One thread only (the thread that advances the simulated clock).
class OfflineOutput : public AudioOutput {
 public:
  using Sink = std::function<void(const float* samples, int frames)>;

  explicit OfflineOutput(AudioEngine& engine, Sink sink = {}, int64_t originMs = 0);
  ~OfflineOutput() override;

  std::string name() const override { return "offline rendering"; }
  /// Rendering is on from the start; while stopped, time passes in silence and nothing is rendered.
  bool start() override;
  void stop() override;
  bool running() const override { return running_; }

  /// Renders up to the time `ms` (no-op if that time has been reached already).
  void renderUntil(int64_t ms);
  /// Renders the next `ms` milliseconds.
  void advance(int64_t ms) { renderUntil(reachedMs_ + ms); }

  int64_t reachedMs() const { return reachedMs_; }
  /// The first time after reachedMs() at which the engine, rendered that far, shows a change
  /// (AudioEngine::framesUntilChange()); none while stopped or while nothing plays: a leaping clock
  /// may leap that far, and renders the span in one go.
  std::optional<int64_t> nextChangeMs() const;
  /// Frames of time covered since the origin, rendered or (while stopped) skipped.
  SampleFrames frames() const { return SampleFrames(frames_); }

 private:
  // The engine is rendered in pieces of at most this size; a long advance() is many pieces. Large,
  // so that a leap of the clock costs few calls, each of them into the sink.
  static constexpr int kPieceFrames = 8192;

  AudioEngine& engine_;
  Sink sink_;
  int64_t originMs_;
  int64_t reachedMs_;
  int64_t frames_ = 0;
  bool running_ = true;
  std::unique_ptr<float[]> buffer_;
};

}  // namespace korbix
