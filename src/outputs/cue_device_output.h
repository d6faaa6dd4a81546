#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "outputs/audio_output.h"
#include "outputs/cue_ring.h"
#include "outputs/drift_control.h"
#include "outputs/portaudio_session.h"

struct soxr;
typedef void PaStream;

namespace korbix {

/// The headphones on a sound device of their own (`--cue-device`): a second stream that plays the
/// engine's cue bus, which the master's callback puts into ring(). That device runs on its own
/// crystal, so the cue stream is resampled (libsoxr, at a rate that DriftControl nudges) to keep it
/// in step with the master for as long as both run. Control thread only, but for the callback.
class CueDeviceOutput : public AudioOutput {
 public:
  /// The frames that wait between the two callbacks when both run `framesPerBuffer` frames at a
  /// time: a few callbacks of either side.
  static size_t targetFill(int framesPerBuffer);

  /// Control thread. Opens the device (not started yet); nullptr, with the reason, when it cannot.
  static std::unique_ptr<CueDeviceOutput> open(const std::string& device, int framesPerBuffer,
                                               std::string* whyNot);
  ~CueDeviceOutput() override;

  std::string name() const override { return name_; }
  bool start() override;
  /// Control thread. Blocks until the last callback has returned.
  void stop() override;
  bool running() const override { return running_; }

  /// Where the master's callback puts the cue bus.
  CueRing& ring() { return ring_; }
  /// Thread-safe, non-blocking. Callbacks so far, and frames of the cue stream that the resampler
  /// found missing (silence in their place).
  uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
  uint64_t starvedFrames() const { return starved_.load(std::memory_order_relaxed); }

 private:
  struct Callbacks;
  friend struct Callbacks;

  CueDeviceOutput(std::unique_ptr<PortAudioSession> session, double deviceRate, size_t targetFill);
  bool openStream(int device, int framesPerBuffer, std::string* whyNot);

  std::unique_ptr<PortAudioSession> session_;
  CueRing ring_;
  DriftControl drift_;
  PaStream* stream_ = nullptr;
  soxr* resampler_ = nullptr;
  std::unique_ptr<float[]> pullBuffer_;
  double deviceRate_;
  std::string name_;
  bool running_ = false;
  std::atomic<uint64_t> callbacks_{0};
  std::atomic<uint64_t> starved_{0};
};

/// The master's output and the headphones' device, started and stopped as one: the headphones
/// first, so that they take the cue stream from its first frame.
class MasterWithCueOutput : public AudioOutput {
 public:
  MasterWithCueOutput(std::unique_ptr<AudioOutput> master, std::unique_ptr<CueDeviceOutput> cue)
      : master_(std::move(master)), cue_(std::move(cue)) {}
  ~MasterWithCueOutput() override { stop(); }

  std::string name() const override { return master_->name() + "; headphones: " + cue_->name(); }
  bool start() override {
    cue_->start();
    return master_->start();
  }
  void stop() override {
    master_->stop();
    cue_->stop();
  }
  bool running() const override { return master_->running(); }

 private:
  std::unique_ptr<AudioOutput> master_;
  std::unique_ptr<CueDeviceOutput> cue_;
};

}  // namespace korbix
