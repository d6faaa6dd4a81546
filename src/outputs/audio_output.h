#pragma once

#include <string>

namespace korbix {

/// Where the engine's mix goes: a sound card, a silent clock, a file. An output calls
/// AudioEngine::render() from its own render thread (or, offline, from the thread that drives it).
///
/// Control thread only: start(), stop() and the destructor are called by the user-interface thread.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// For messages: the device, or what stands in for one.
  virtual std::string name() const = 0;
  /// Starts rendering; false when the output cannot run.
  virtual bool start() = 0;
  /// Stops rendering; when it returns, the engine is no longer rendered by this output.
  virtual void stop() = 0;
  virtual bool running() const = 0;
};

}  // namespace korbix
