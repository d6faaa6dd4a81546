#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>

#include "outputs/audio_output.h"
#include "outputs/portaudio_session.h"

struct soxr;
typedef void PaStream;
struct PaStreamCallbackTimeInfo;

namespace korbix {

class AudioEngine;
class CueRing;

struct PortAudioOptions {
  /// Empty: the default output device. Otherwise a device index in decimal, a device's full name,
  /// or a part of one name (case-insensitive) as listSoundDevices() shows them.
  std::string device;
  /// Frames per callback. 512 (11.6 ms) plays safely on a loaded desktop; 256 halves the latency.
  int framesPerBuffer = 512;
  /// 0: 44.1 kHz when the device takes it, else the device's own rate. Any other rate forces that
  /// rate (the mix is then resampled).
  double deviceRate = 0;
  /// Opens the device with four channels: the master on 1 and 2, the engine's cue bus (the
  /// headphones) on 3 and 4.
  bool cueChannels = false;
  /// The headphones on a device of their own, named as `device` is; empty: none.
  std::string cueDevice;
  /// The stream pauses once the engine has been quiet for this many device frames in a row (0: the
  /// default, 2 s; negative: never), and starts again on the engine's next command. A device that is
  /// a sound server's (ALSA's "default", "pulse", "pipewire") never pauses: restarted, its audio
  /// would come only after what the server had mixed ahead, up to seconds later.
  int64_t pauseAfterQuietFrames = 0;
  /// Asks for real-time scheduling of the callback's thread where the host API can give it (ALSA);
  /// the system may still refuse (see callbackRealtime()).
  bool realtimePriority = true;
  /// The default device goes to the desktop's sound server through its own stream (PulseAudioOutput)
  /// when one answers; false: always through PortAudio.
  bool soundServer = true;
};

/// The engine played through a sound card with PortAudio. The mix is 44.1 kHz; a device that does
/// not take that rate gets it resampled with libsoxr inside the callback.
///
/// A stream that runs while nothing plays still wakes the sound server and the callback hundreds of
/// times a second, so once the engine has been quiet for a while the output pauses the stream, and
/// starts it again on the engine's next command. Both happen on a small control thread of the
/// output: never in the callback, and never on the thread that posts the command. While paused the
/// engine is told how much time has gone by, as if it had rendered silence all along. A headphone
/// device of its own (CueDeviceOutput) is not paused: it plays silence while the master is paused.
class PortAudioOutput : public AudioOutput {
 public:
  /// Control thread. Opens the device (not started yet); nullptr, with the reason in `whyNot`, when
  /// there is no usable device.
  static std::unique_ptr<PortAudioOutput> open(AudioEngine& engine, const PortAudioOptions& options,
                                               std::string* whyNot);
  ~PortAudioOutput() override;

  std::string name() const override { return name_; }
  /// Control thread. Starts the stream; false if the device refuses.
  bool start() override;
  /// Control thread. Blocks until the last callback has returned.
  void stop() override;
  bool running() const override { return running_; }
  /// Thread-safe, non-blocking. True while the stream is paused because the engine is quiet.
  bool paused() const { return paused_.load(std::memory_order_acquire); }
  /// Thread-safe, non-blocking. Times the stream has paused since it was opened.
  uint64_t pauses() const { return pauses_.load(std::memory_order_relaxed); }

  double deviceRate() const { return deviceRate_; }
  bool resampling() const { return resampler_ != nullptr; }
  /// True when the device plays the cue bus on its channels 3 and 4.
  bool cueChannels() const { return channels_ == kCueChannelCount; }

  /// Control thread, before start(). Puts the engine's cue bus into `ring` on every callback, for
  /// the headphones on a device of their own; null: no cue bus.
  void setCueRing(CueRing* ring);

  /// Control thread. The index of the output device `wanted` names (as PortAudioOptions::device
  /// does), or -1 with the reason. PortAudio must be initialised.
  static int findOutputDevice(const std::string& wanted, std::string* whyNot);

  /// Four-channel frames from the master's and the cue bus's stereo frames.
  static void interleaveCue(const float* master, const float* cue, float* out, int frames);
  /// Thread-safe, non-blocking. Whether the callback's thread runs at real-time priority, as its
  /// first callback found; nothing before the first callback.
  std::optional<bool> callbackRealtime() const {
    const int state = callbackRealtime_.load(std::memory_order_acquire);
    return state < 0 ? std::nullopt : std::optional<bool>(state == 1);
  }
  /// Thread-safe, non-blocking. Callbacks run so far.
  uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
  /// What the device says of the time it has played: from the moment the first frame of a callback
  /// reaches the speaker (the first callback a second into the stream, once its start-up has
  /// settled) to the moment the last frame handed to it will, in seconds of the stream's clock, and
  /// the device frames handed to it in between. A device that plays all it is
  /// given plays `frames` in `end - begin`; a gap the device notices makes the span longer.
  struct DeviceTimeline {
    double begin = 0;
    double end = 0;
    uint64_t frames = 0;
  };
  /// Thread-safe, non-blocking; best read after stop().
  DeviceTimeline deviceTimeline() const;
  /// Thread-safe, non-blocking. Callbacks for which the device reported that it had run dry.
  uint64_t deviceUnderflows() const { return deviceUnderflows_.load(std::memory_order_relaxed); }

 private:
  struct Callbacks;  // the C callbacks of PortAudio and libsoxr
  friend struct Callbacks;

  PortAudioOutput(AudioEngine& engine, std::unique_ptr<PortAudioSession> session);
  static constexpr int kCueChannelCount = 4;

  bool openStream(int device, double rate, int framesPerBuffer, std::string* whyNot);
  void wakeUp();
  /// Render thread, after each callback's render: counts the quiet and asks for the pause.
  void noteQuiet(unsigned long deviceFrames);
  /// The pause control thread: stops the stream when the callback asks, starts it on a wake-up.
  void runControl();
  /// Render thread. Moves the device timeline on by one callback.
  void noteOutputTime(const PaStreamCallbackTimeInfo* time, unsigned long frames);
  void pauseStream();
  void resumeStream();

  /// Render thread. Master and cue bus of `frames` frames into four-channel `out`.
  void renderWithCue(float* out, int frames);
  /// Render thread. The master of `frames` frames into `out`, as the device or the resampler takes
  /// it, and the cue bus wherever it goes.
  void renderPiece(float* out, int frames);

  AudioEngine& engine_;
  std::unique_ptr<PortAudioSession> session_;
  PaStream* stream_ = nullptr;
  soxr* resampler_ = nullptr;
  std::unique_ptr<float[]> pullBuffer_;
  int channels_ = 2;
  // The master's and the cue bus's pieces, before they are interleaved.
  std::unique_ptr<float[]> masterPiece_;
  std::unique_ptr<float[]> cuePiece_;
  CueRing* cueRing_ = nullptr;
  double deviceRate_ = 0;
  std::string name_;
  bool running_ = false;
  int64_t pauseAfterFrames_ = 0;  // device frames; <= 0: never pause

  // The pause. The callback and wakeUp() only set a flag and signal the control thread.
  std::thread control_;
  std::counting_semaphore<> controlSignal_{0};
  std::mutex controlMutex_;         // the stream's start and stop, between the control thread and stop()
  bool quit_ = false;               // under controlMutex_
  std::atomic<bool> woken_{false};  // a command came that no callback has taken up yet
  std::atomic<bool> pauseWanted_{false};  // the callback has counted enough quiet
  std::atomic<bool> paused_{false};
  std::atomic<uint64_t> pauses_{0};
  std::chrono::steady_clock::time_point pausedSince_;  // control thread
  int64_t quietFrames_ = 0;   // callback, or the control thread while no callback runs
  bool pauseAsked_ = false;   // likewise
  int64_t startSilence_ = 0;  // likewise: device frames of silence to play before the engine's
  int64_t framesPerBuffer_ = 512;

  bool realtime_ = true;
  std::atomic<int> callbackRealtime_{-1};  // -1 before the first callback, then 0 or 1
  std::atomic<uint64_t> callbacks_{0};
  std::atomic<uint64_t> deviceUnderflows_{0};
  // The device timeline, written by the callback alone.
  static constexpr double kTimelineSettleSeconds = 1.0;
  double firstCallbackOutputTime_ = -1;
  std::atomic<double> firstOutputTime_{-1};
  std::atomic<double> lastOutputEnd_{0};
  std::atomic<uint64_t> framesHandedOut_{0};
};

}  // namespace korbix
