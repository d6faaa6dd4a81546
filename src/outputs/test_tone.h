#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "outputs/portaudio_session.h"

typedef void PaStream;

namespace korbix {

/// A short tone on one pair of a sound device's channels, so that the user hears which output is
/// which before choosing it: its own stream, apart from the engine, so it neither waits for nor
/// disturbs what the engine plays. Control thread, but for the stream's callback.
class TestTone {
 public:
  /// The tone: an A at -18 dBFS, faded in and out so that it starts and ends without a click.
  static constexpr double kHz = 440.0;
  static constexpr double kSeconds = 1.0;

  TestTone();
  ~TestTone();
  TestTone(const TestTone&) = delete;
  TestTone& operator=(const TestTone&) = delete;

  /// Plays the tone on channels `firstChannel` + 1 and + 2 (counted from 0: 0 is the pair 1 and 2,
  /// 2 the pair 3 and 4) of the device named as PortAudioOptions::device names one; a tone that
  /// still plays ends first. False, with the reason, when the device cannot play it (none such,
  /// too few channels, held by another program).
  bool play(const std::string& device, int firstChannel, std::string& whyNot);
  /// Thread-safe. True until the tone has played out.
  bool playing() const;
  void stop();

  /// The tone's sample `frame` of `frames` at `rate`: exposed for the test of its shape.
  static float sampleAt(int64_t frame, int64_t frames, double rate);

 private:
  struct Callbacks;

  std::unique_ptr<PortAudioSession> session_;
  PaStream* stream_ = nullptr;
  int channels_ = 2;
  int firstChannel_ = 0;
  double rate_ = 44100;
  int64_t frames_ = 0;
  std::atomic<int64_t> played_{0};
};

}  // namespace korbix
