// Key-to-sound through the real output path: how long after a command the engine's first sample is
// heard at the sound server's sink, from quiet (the output has stopped its stream) and while the
// stream runs. The sink's monitor is recorded in this process; each command's first sound is found
// in that recording.
//
//   korbix_output_start_bench [--recorder-ms N] [--portaudio] [--cycles N]
//
// --recorder-ms: the recorder's latency (0, the default: the server's default, as parec without
// --latency-msec; its long fragments make the server mix far ahead); --portaudio: the default device
// through PortAudio rather than the server's own stream. Needs a sound server (PulseAudio or
// PipeWire's) with a monitor of its default sink, e.g. a null sink; without one it says so and ends.
//
// Two figures per command: against the recording's own clock (frame n arrived no earlier than it was
// captured; tight only with a short --recorder-ms), and the start from quiet against the start while
// running just before it in the same recording, which holds whatever the recorder's latency.

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/sound_output.h"
#include "tone_disc.h"

namespace {

using Clock = std::chrono::steady_clock;
using korbix::SampleFrames;

// A tone a second long, then quiet: from idle the output has stopped its stream after this long.
constexpr auto kQuietBeforeIdleStart = std::chrono::milliseconds(3500);
// Within the output's two quiet seconds: the stream still runs.
constexpr auto kQuietBeforeRunningStart = std::chrono::milliseconds(300);
constexpr int64_t kToneFrames = korbix::kSampleRate;
constexpr int kReadFrames = 256;

struct Options {
  int recorderMs = 0;
  bool portAudio = false;
  int cycles = 5;
};

/// The sink's monitor, recorded on a thread of its own: every frame, and when each read arrived.
class MonitorRecorder {
 public:
  explicit MonitorRecorder(int latencyMs) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(korbix::kSampleRate), 2};
    pa_buffer_attr attr{};
    std::memset(&attr, 0xff, sizeof attr);
    attr.fragsize = static_cast<uint32_t>(latencyMs * korbix::kSampleRate / 1000 * 4);
    int error = 0;
    simple_ = pa_simple_new(nullptr, "korbix output start bench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                            "monitor", &spec, nullptr, latencyMs > 0 ? &attr : nullptr, &error);
    if (simple_ == nullptr) return;
    thread_ = std::thread([this] { run(); });
  }
  ~MonitorRecorder() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    if (simple_ != nullptr) pa_simple_free(simple_);
  }
  bool ok() const { return simple_ != nullptr; }

  /// The first frame at or after frame `from` whose sample is not silence; -1 when none yet.
  int64_t firstSound(int64_t from) {
    std::lock_guard lock(mutex_);
    for (int64_t f = std::max<int64_t>(from, 0); f < static_cast<int64_t>(frames_.size()); ++f)
      if (frames_[static_cast<size_t>(f)] != 0) return f;
    return -1;
  }
  /// The recorder's clock: the time frame `frame` was captured at the latest, from the earliest
  /// arrival any read allows.
  Clock::time_point timeOf(int64_t frame) {
    std::lock_guard lock(mutex_);
    return origin_ + std::chrono::microseconds(frame * 1'000'000 / korbix::kSampleRate);
  }
  int64_t frames() {
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(frames_.size());
  }

 private:
  void run() {
    std::vector<int16_t> buffer(2 * kReadFrames);
    while (!quit_) {
      int error = 0;
      if (pa_simple_read(simple_, buffer.data(), buffer.size() * sizeof(int16_t), &error) < 0) return;
      const Clock::time_point arrived = Clock::now();
      std::lock_guard lock(mutex_);
      for (int i = 0; i < kReadFrames; ++i)
        frames_.push_back(
            static_cast<int16_t>(std::max(std::abs(buffer[2 * i]), std::abs(buffer[2 * i + 1]))));
      const auto earliest = arrived - std::chrono::microseconds(static_cast<int64_t>(frames_.size()) *
                                                                1'000'000 / korbix::kSampleRate);
      if (frames_.size() == kReadFrames || earliest < origin_) origin_ = earliest;
    }
  }

  pa_simple* simple_ = nullptr;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::vector<int16_t> frames_;
  Clock::time_point origin_ = Clock::time_point::max();
};

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Start {
  Clock::time_point commanded;
  int64_t heardFrame = -1;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--recorder-ms" && i + 1 < argc) options.recorderMs = std::atoi(argv[++i]);
    if (arg == "--portaudio") options.portAudio = true;
    if (arg == "--cycles" && i + 1 < argc) options.cycles = std::atoi(argv[++i]);
  }
  MonitorRecorder recorder(options.recorderMs);
  if (!recorder.ok()) {
    std::printf("no sound server with a monitor of its default sink: nothing measured\n");
    return 0;
  }
  korbix::AudioEngine engine(korbix::DiscReader::Mode::threaded);
  korbix::bench::ToneDisc disc(1, 60, 441);
  engine.setSource(0, &disc);
  korbix::PortAudioOptions soundOptions;
  soundOptions.soundServer = !options.portAudio;
  korbix::SoundOutputChoice sound = korbix::openSoundOutput(engine, soundOptions);
  std::printf(
      "output: %s%s\nrecorder latency: %s\n", sound.output->name().c_str(),
      sound.problem.empty() ? "" : (" (" + sound.problem + ")").c_str(),
      options.recorderMs > 0 ? (std::to_string(options.recorderMs) + " ms").c_str() : "the server's default");
  sound.output->start();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the recorder settles in

  std::vector<std::pair<Start, Start>> cycles;  // from quiet, then while running
  const auto startTone = [&] {
    Start s{Clock::now()};
    engine.play(0, SampleFrames(0), SampleFrames(kToneFrames), SampleFrames(60 * korbix::kSampleRate));
    return s;
  };
  for (int c = 0; c < options.cycles; ++c) {
    std::this_thread::sleep_for(kQuietBeforeIdleStart);
    Start idle = startTone();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000) + kQuietBeforeRunningStart);
    Start running = startTone();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    cycles.push_back({idle, running});
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the recorder's last fragments
  sound.output->stop();

  std::vector<double> idleMs, runningMs, idleAgainstRunning;
  int64_t searchFrom = 0;
  for (auto& [idle, running] : cycles) {
    const Clock::time_point origin = recorder.timeOf(0);
    const auto frameAt = [&](Clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::microseconds>(t - origin).count() * korbix::kSampleRate /
             1'000'000;
    };
    // Allowing the recorder's clock to be early by up to a tenth of a second.
    idle.heardFrame =
        recorder.firstSound(std::max(searchFrom, frameAt(idle.commanded) - korbix::kSampleRate / 10));
    running.heardFrame = recorder.firstSound(idle.heardFrame + kToneFrames + korbix::kSampleRate / 10);
    if (idle.heardFrame < 0 || running.heardFrame < 0) {
      std::printf("a tone was not heard\n");
      return 1;
    }
    searchFrom = running.heardFrame + kToneFrames;
    idleMs.push_back(ms(recorder.timeOf(idle.heardFrame) - idle.commanded));
    runningMs.push_back(ms(recorder.timeOf(running.heardFrame) - running.commanded));
    // Its own clock aside: the idle start's delay minus the running one's, from the recording alone.
    const double apartHeard = (running.heardFrame - idle.heardFrame) * 1000.0 / korbix::kSampleRate;
    idleAgainstRunning.push_back(ms(running.commanded - idle.commanded) - apartHeard);
  }
  const auto report = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-42s median %7.1f ms  min %7.1f  max %7.1f\n", what, v[v.size() / 2], v.front(), v.back());
  };
  report("from quiet (recorder's clock)", idleMs);
  report("while running (recorder's clock)", runningMs);
  report("from quiet minus while running", idleAgainstRunning);
  return 0;
}
