#include "outputs/pulseaudio_output.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "cdtime/positions.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/realtime_check.h"
#include "outputs/cue_ring.h"

namespace korbix {

namespace {

// Quiet this long before the stream is corked: a user between two clicks, or the set player
// between two commands, keeps it running.
constexpr double kCorkAfterQuietSeconds = 2.0;
// How long open() waits for the server to answer: a server that is there answers within
// milliseconds; one that is not refuses at once.
constexpr auto kConnectTimeout = std::chrono::seconds(2);
constexpr auto kConnectPoll = std::chrono::milliseconds(2);
// The engine's render is cut into pieces of at most this many frames for the cue ring.
constexpr int kCuePieceFrames = 1024;
constexpr size_t kFrameBytes = sizeof(float) * kChannels;
// The request is this many times smaller than a buffer (see connect()).
constexpr uint32_t kRequestsPerBuffer = 16;

}  // namespace

struct PulseAudioOutput::Callbacks {
  // Real-time: the server library's thread, asked for `bytes` of audio. Only the engine's render and
  // the stream's own buffer are used here.
  static void write(pa_stream* stream, size_t bytes, void* user) {
    auto* self = static_cast<PulseAudioOutput*>(user);
    if (self->corked_.load(std::memory_order_relaxed)) return;
    void* data = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr) return;
    const auto frames = static_cast<int>(size / kFrameBytes);
    // A command that came before this render is taken up by it: the quiet starts over.
    if (self->woken_.exchange(false, std::memory_order_acq_rel)) self->quietFrames_ = 0;
    self->render(static_cast<float*>(data), frames);
    pa_stream_write(stream, data, static_cast<size_t>(frames) * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    self->noteQuiet(frames);
  }

  static void woken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* user) {
    uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
    static_cast<PulseAudioOutput*>(user)->uncork();
  }

  static void underflow(pa_stream*, void* user) {
    static_cast<PulseAudioOutput*>(user)->underflows_.fetch_add(1, std::memory_order_relaxed);
  }

  static void stateChanged(void* user) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user), 0);
  }
  static void contextState(pa_context*, void* mainloop) { stateChanged(mainloop); }
  static void streamState(pa_stream*, void* mainloop) { stateChanged(mainloop); }
};

PulseAudioOutput::PulseAudioOutput(AudioEngine& engine, int framesPerBuffer)
    : engine_(engine), framesPerBuffer_(framesPerBuffer) {}

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::open(AudioEngine& engine, int framesPerBuffer,
                                                         std::string* whyNot, int64_t corkAfterQuietFrames) {
  rtCheckMayBlock("PulseAudioOutput::open");
  std::unique_ptr<PulseAudioOutput> output(
      new PulseAudioOutput(engine, framesPerBuffer > 0 ? framesPerBuffer : 512));
  std::string reason;
  if (!output->connect(&reason)) {
    if (whyNot) *whyNot = reason;
    return nullptr;
  }
  if (corkAfterQuietFrames > 0) output->corkAfterFrames_ = corkAfterQuietFrames;
  return output;
}

bool PulseAudioOutput::waitUntil(const std::function<bool()>& done) {
  // The server library's lock is held; its thread signals every state change, but a server that
  // never answers must not hang the program's start.
  const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pa_threaded_mainloop_unlock(mainloop_);
    std::this_thread::sleep_for(kConnectPoll);
    pa_threaded_mainloop_lock(mainloop_);
  }
  return true;
}

bool PulseAudioOutput::connect(std::string* whyNot) {
  mainloop_ = pa_threaded_mainloop_new();
  if (mainloop_ == nullptr) {
    *whyNot = "the sound server's client cannot start";
    return false;
  }
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  context_ = pa_context_new(api, "Korbix");
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (context_ == nullptr || wakeFd_ < 0 || pa_threaded_mainloop_start(mainloop_) < 0) {
    *whyNot = "the sound server's client cannot start";
    return false;
  }
  pa_threaded_mainloop_lock(mainloop_);
  pa_context_set_state_callback(context_, &Callbacks::contextState, mainloop_);
  // No server started on the program's behalf: without one it plays through the sound card.
  bool ok = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 && waitUntil([this] {
              return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                     pa_context_get_state(context_) == PA_CONTEXT_READY;
            }) &&
            pa_context_get_state(context_) == PA_CONTEXT_READY;
  if (!ok) {
    *whyNot = "no sound server answers";
    pa_threaded_mainloop_unlock(mainloop_);
    return false;
  }
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(kSampleRate), kChannels};
  stream_ = pa_stream_new(context_, "Korbix", &spec, nullptr);
  if (stream_ != nullptr) {
    pa_stream_set_state_callback(stream_, &Callbacks::streamState, mainloop_);
    pa_stream_set_write_callback(stream_, &Callbacks::write, this);
    pa_stream_set_underflow_callback(stream_, &Callbacks::underflow, this);
    // Two buffers in all between the render and the speakers (ADJUST_LATENCY: the stream's queue
    // and the server's own mixing ahead together), asked for a sixteenth of a buffer at a time. The
    // server mixes ahead by the two buffers less twice the request, halved (10.9 ms at 512 frames),
    // also while the stream is corked: that is what lets the next start be heard at once, whatever
    // latency another client (a recorder) asks for. It asks once each time it has played that much,
    // and each ask wakes this process's thread and its own: the smaller the request, the further it
    // mixes ahead and the fewer the wake-ups (92 a second here, 115 at a quarter buffer, more at
    // half a buffer; a whole one would have it mix half a millisecond ahead).
    const auto bufferBytes = static_cast<uint32_t>(framesPerBuffer_ * kFrameBytes);
    const pa_buffer_attr attr{.maxlength = static_cast<uint32_t>(-1),
                              .tlength = 2 * bufferBytes,
                              .prebuf = static_cast<uint32_t>(-1),
                              .minreq = bufferBytes / kRequestsPerBuffer,
                              .fragsize = static_cast<uint32_t>(-1)};
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    corked_.store(true);
    ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) >= 0 &&
         waitUntil([this] {
           return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) ||
                  pa_stream_get_state(stream_) == PA_STREAM_READY;
         }) &&
         pa_stream_get_state(stream_) == PA_STREAM_READY;
  }
  if (ok) {
    wakeEvent_ = api->io_new(api, wakeFd_, PA_IO_EVENT_INPUT, &Callbacks::woken, this);
    const char* device = pa_stream_get_device_name(stream_);
    name_ = std::string("sound server: ") + (device != nullptr ? device : "its default output");
  } else {
    *whyNot =
        "the sound server refuses a stream (" + std::string(pa_strerror(pa_context_errno(context_))) + ")";
  }
  pa_threaded_mainloop_unlock(mainloop_);
  corkAfterFrames_ = static_cast<int64_t>(kCorkAfterQuietSeconds * kSampleRate);
  return ok;
}

PulseAudioOutput::~PulseAudioOutput() {
  stop();
  if (mainloop_ != nullptr) {
    pa_threaded_mainloop_lock(mainloop_);
    if (wakeEvent_ != nullptr) pa_threaded_mainloop_get_api(mainloop_)->io_free(wakeEvent_);
    if (stream_ != nullptr) {
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
  }
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void PulseAudioOutput::setCueRing(CueRing* ring) {
  if (!cuePiece_) cuePiece_ = std::make_unique<float[]>(static_cast<size_t>(kCuePieceFrames) * kChannels);
  cueRing_ = ring;
}

bool PulseAudioOutput::start() {
  rtCheckMayBlock("PulseAudioOutput::start");
  if (running_) return true;
  if (stream_ == nullptr) return false;
  pa_threaded_mainloop_lock(mainloop_);
  quietFrames_ = 0;
  woken_.store(false);
  corkedSince_ = std::chrono::steady_clock::now();
  engine_.setWakeUp([this] { wakeUp(); });
  engine_.setRendering(true);
  running_ = true;
  pa_threaded_mainloop_unlock(mainloop_);
  // Whatever the engine was told before the start is played now.
  wakeUp();
  return true;
}

void PulseAudioOutput::stop() {
  rtCheckMayBlock("PulseAudioOutput::stop");  // waits for a render in progress
  if (!running_) return;
  pa_threaded_mainloop_lock(mainloop_);  // held by the server's thread while it renders
  if (!corked_.load()) cork();
  running_ = false;
  engine_.setWakeUp({});
  engine_.setRendering(false);
  pa_threaded_mainloop_unlock(mainloop_);
}

void PulseAudioOutput::wakeUp() {
  // On the thread that posts the command: a flag, and while the stream is corked a write to the
  // event descriptor, never the stream's uncork itself (which needs the server library's lock). A
  // running stream takes the command up at its next render anyway: waking the server's thread for
  // it would only cost a wake-up per command, as many as a fade has steps. A cork that comes at
  // the same moment sees the flag and wakes the thread itself (cork()): one of the two always does.
  woken_.store(true, std::memory_order_seq_cst);
  if (corked_.load(std::memory_order_seq_cst)) wakeServerThread();
}

void PulseAudioOutput::wakeServerThread() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void PulseAudioOutput::render(float* out, int frames) {
  if (cueRing_ == nullptr) {
    engine_.render(out, frames);
    return;
  }
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kCuePieceFrames);
    engine_.render(out + static_cast<ptrdiff_t>(done) * kChannels, cuePiece_.get(), n);
    cueRing_->push(cuePiece_.get(), static_cast<size_t>(n));
    done += n;
  }
}

void PulseAudioOutput::noteQuiet(int64_t frames) {
  if (!engine_.quiet()) {
    quietFrames_ = 0;
    return;
  }
  quietFrames_ += frames;
  if (quietFrames_ >= corkAfterFrames_) cork();
}

void PulseAudioOutput::cork() {
  // On the server's thread (or with its lock): no render runs now. A command that comes after this
  // render wakes the uncork, which runs after this callback.
  pa_operation* op = pa_stream_cork(stream_, 1, nullptr, nullptr);
  if (op != nullptr) pa_operation_unref(op);
  corkedSince_ = std::chrono::steady_clock::now();
  corked_.store(true, std::memory_order_seq_cst);
  pauses_.fetch_add(1, std::memory_order_relaxed);
  // A command posted while the stream was still running found it so and left the waking to the
  // render; none comes now, so the uncork is this thread's to ask for.
  if (woken_.load(std::memory_order_seq_cst)) wakeServerThread();
}

void PulseAudioOutput::uncork() {
  if (!running_ || !corked_.load(std::memory_order_acquire)) return;
  // No render ran while corked: this thread stands in for it and tells the engine the time that went by.
  const auto slept = std::chrono::steady_clock::now() - corkedSince_;
  engine_.passQuietFrames(
      samplesInMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(slept).count()));
  quietFrames_ = 0;
  corked_.store(false, std::memory_order_release);
  // The flush drops the silence still queued from before the cork and has the server mix the new
  // audio in from now, rather than after what it had mixed ahead for other clients.
  for (pa_operation* op :
       {pa_stream_cork(stream_, 0, nullptr, nullptr), pa_stream_flush(stream_, nullptr, nullptr)})
    if (op != nullptr) pa_operation_unref(op);
  // The server asks for audio only as much as it misses beyond what it asked for already, and what
  // it asked for while the stream was corked went unanswered: given now.
  const size_t writable = pa_stream_writable_size(stream_);
  if (writable > 0 && writable != static_cast<size_t>(-1)) Callbacks::write(stream_, writable, this);
}

}  // namespace korbix
