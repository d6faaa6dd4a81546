#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "outputs/audio_output.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_io_event;

namespace korbix {

class AudioEngine;
class CueRing;

/// The engine played through the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
/// service) with the server's own client library, on its default output.
///
/// Why not through PortAudio there: PortAudio reaches the server through ALSA's plugin, whose stream
/// cannot stop and start again without its new audio being queued behind what the server had mixed
/// ahead already, up to the longest latency any other client holds the server at (two seconds with
/// a recorder at its default latency). So that output must keep its stream running while nothing
/// plays, waking the server and the program hundreds of times a second. A stream of the server's
/// own is corked while the engine is quiet and, on the engine's next command, uncorked and flushed:
/// the server then mixes the new audio in at once, whatever else holds it.
///
/// Threads: the server library's own thread runs the stream, and renders the engine in its write
/// callback (the render thread, under the real-time rules of AudioEngine::render); the uncork after
/// a quiet stretch happens there too, woken through an event descriptor, never on the thread that
/// posts the command. While corked the engine is told how much time has gone by, as if it had
/// rendered silence all along. A headphone device of its own (CueDeviceOutput) gets the cue bus
/// through setCueRing and plays silence while the stream is corked.
class PulseAudioOutput : public AudioOutput {
 public:
  /// Control thread. Connects to the sound server and makes the stream (not started yet), with about
  /// two buffers of `framesPerBuffer` frames between the render and the speakers, corked once the
  /// engine has been quiet for `corkAfterQuietFrames` (0: two seconds); nullptr, with the reason in
  /// `whyNot`, when no server answers.
  static std::unique_ptr<PulseAudioOutput> open(AudioEngine& engine, int framesPerBuffer, std::string* whyNot,
                                                int64_t corkAfterQuietFrames = 0);
  ~PulseAudioOutput() override;
  PulseAudioOutput(const PulseAudioOutput&) = delete;
  PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

  std::string name() const override { return name_; }
  /// Control thread. From now on the engine renders on the server's thread, starting with its first
  /// command (the stream waits corked until then).
  bool start() override;
  /// Control thread. Blocks until the last render has returned.
  void stop() override;
  bool running() const override { return running_; }

  /// Control thread, before start(). Puts the engine's cue bus into `ring` on every render, for the
  /// headphones on a device of their own; null: no cue bus.
  void setCueRing(CueRing* ring);

  /// Thread-safe, non-blocking. True while the stream is corked because the engine is quiet.
  bool paused() const { return corked_.load(std::memory_order_acquire); }
  /// Thread-safe, non-blocking. Times the stream has been corked since it was opened.
  uint64_t pauses() const { return pauses_.load(std::memory_order_relaxed); }
  /// Thread-safe, non-blocking. Times the server found the stream run dry.
  uint64_t underflows() const { return underflows_.load(std::memory_order_relaxed); }

 private:
  struct Callbacks;  // the C callbacks of the server library
  friend struct Callbacks;

  PulseAudioOutput(AudioEngine& engine, int framesPerBuffer);
  bool connect(std::string* whyNot);
  bool waitUntil(const std::function<bool()>& done);
  void wakeUp();
  /// Any thread: has the server's thread run uncork() (a write to the event descriptor).
  void wakeServerThread();
  /// Server thread. Renders `frames` frames of the engine into `out`, and the cue bus wherever it goes.
  void render(float* out, int frames);
  /// Server thread, after each render: counts the quiet and corks the stream after enough of it.
  void noteQuiet(int64_t frames);
  /// Server thread, on a wake-up: uncorks a corked stream, telling the engine the time that went by.
  void uncork();
  void cork();

  AudioEngine& engine_;
  const int framesPerBuffer_;
  std::string name_;
  bool running_ = false;
  CueRing* cueRing_ = nullptr;
  std::unique_ptr<float[]> cuePiece_;

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_io_event* wakeEvent_ = nullptr;
  int wakeFd_ = -1;  // an eventfd: written by wakeServerThread(), read on the server's thread

  // Server thread (or the control thread while it holds the server library's lock).
  int64_t quietFrames_ = 0;
  int64_t corkAfterFrames_ = 0;
  std::chrono::steady_clock::time_point corkedSince_;
  std::atomic<bool> woken_{false};  // a command came that no render has taken up yet
  std::atomic<bool> corked_{false};
  std::atomic<uint64_t> pauses_{0};
  std::atomic<uint64_t> underflows_{0};
};

}  // namespace korbix
