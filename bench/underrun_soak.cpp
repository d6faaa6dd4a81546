// Underruns over a minute of real-time play at a 256-frame buffer while another process loads
// every core (target: 0). Every dropout a listener would hear counts: the engine's own (a voice short
// of audio), the sound device's (PortAudio's output-underflow flags), audio that was never played
// at all (fewer frames played than the wall time holds, counted from the stream's first callback),
// and, where the output can be recorded, every silence in the recording of one buffer or more.
// Exits 2 on any of them, 64 on arguments it does not know. Run once by hand; it takes a minute and
// loads the machine:
//
//   build/bench/korbix_underrun_soak [SECONDS] [DEVICE] [--monitor SOURCE]
//
// Without a device it plays on the NullOutput (the machine may have no sound card); with one (a
// PortAudio device name or number) on that card. `--monitor SOURCE` records the PulseAudio source
// that carries what the card plays (a sink's monitor, e.g. "mysink.monitor") with parec, and counts
// the gaps in that recording: the sound server can drop a buffer without PortAudio ever hearing of
// it. The two decks crossfade back and forth the whole time, as a set does, and the tones they play
// never fall silent of their own.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crossfade_script.h"
#include "recording_gaps.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/null_output.h"
#include "outputs/portaudio_output.h"
#include "runtime/clock.h"
#include "tone_disc.h"

namespace {

using namespace korbix;

constexpr int kBufferFrames = 256;
constexpr auto kPassInterval = std::chrono::milliseconds(1);  // the set player's pace at its busiest
// Audio played short of the wall time by more than this is a gap someone heard: the last callback
// in flight and the clock's reading, far less than the 6-23 ms gaps of a starved sink.
constexpr double kMostMissingSeconds = 0.010;

const char kUsage[] =
    "usage: korbix_underrun_soak [SECONDS] [DEVICE] [--monitor SOURCE] [--normal-priority]\n";

struct SoakArguments {
  int seconds = 60;
  std::string device;
  std::string monitor;
  bool realtime = true;
};

/// The arguments, or nothing after saying what is wrong; --help prints the usage and exits.
std::optional<SoakArguments> parseArguments(int argc, char** argv) {
  SoakArguments arguments;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arg == "--monitor" && i + 1 < argc) {
      arguments.monitor = argv[++i];
    } else if (arg == "--normal-priority") {
      arguments.realtime = false;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "unknown option %s\n%s", arg.c_str(), kUsage);
      return std::nullopt;
    } else if (positional == 0) {
      char* end = nullptr;
      const long seconds = std::strtol(arg.c_str(), &end, 10);
      if (*end != '\0' || seconds <= 0 || seconds > 24 * 3600) {
        std::fprintf(stderr, "%s is not a number of seconds\n%s", arg.c_str(), kUsage);
        return std::nullopt;
      }
      arguments.seconds = static_cast<int>(seconds);
      ++positional;
    } else if (positional == 1) {
      arguments.device = arg;
      ++positional;
    } else {
      std::fprintf(stderr, "one argument too many: %s\n%s", arg.c_str(), kUsage);
      return std::nullopt;
    }
  }
  return arguments;
}

/// parec recording `source` into `path`, started now; stopped (and its file finished) by
/// stopRecorder().
pid_t startRecorder(const std::string& source, const std::string& path) {
  const std::string deviceArg = "--device=" + source;
  const char* args[] = {"parec", deviceArg.c_str(), "--file-format=wav", path.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "parec", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) return -1;
  return pid;
}

bool stopRecorder(pid_t recorder) {
  kill(recorder, SIGINT);  // parec finishes the WAV's header on SIGINT
  int status = 0;
  waitpid(recorder, &status, 0);
  return WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
}

/// Blocks until the output's first callback has rendered; the moment the listener's time starts.
std::chrono::steady_clock::time_point waitForFirstRender(const AudioEngine& engine) {
  while (engine.renderedFrames().count() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return std::chrono::steady_clock::now();
}

// The load: a child process with one spinning thread per core, at the same priority as we are.
pid_t startLoad(unsigned cores) {
  const pid_t child = fork();
  if (child != 0) return child;
  std::vector<std::thread> spinners;
  for (unsigned i = 0; i < cores; ++i) {
    spinners.emplace_back([] {
      volatile uint64_t x = 0;
      for (;;) x = x + 1;
    });
  }
  for (auto& t : spinners) t.join();
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<SoakArguments> arguments = parseArguments(argc, argv);
  if (!arguments) return 64;
  const int seconds = arguments->seconds;
  const std::string& device = arguments->device;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

  RealClock clock;
  AudioEngine engine(DiscReader::Mode::threaded);
  SoftwareMixer mixer(engine);
  SoftwareDrive deck1(engine, 0, "virtual drive 1", clock);
  SoftwareDrive deck2(engine, 1, "virtual drive 2", clock);
  deck1.open();
  deck2.open();
  deck1.insertDisc(std::make_unique<bench::ToneDisc>(1, 120, 441));
  deck2.insertDisc(std::make_unique<bench::ToneDisc>(1, 120, 882));

  std::unique_ptr<AudioOutput> output;
  NullOutput* nullOutput = nullptr;
  PortAudioOutput* deviceOutput = nullptr;
  if (device.empty()) {
    auto null = std::make_unique<NullOutput>(engine, kBufferFrames);
    nullOutput = null.get();
    output = std::move(null);
  } else {
    std::string whyNot;
    PortAudioOptions options;
    options.device = device;
    options.framesPerBuffer = kBufferFrames;
    options.realtimePriority = arguments->realtime;
    auto opened = PortAudioOutput::open(engine, options, &whyNot);
    if (!opened) {
      std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), whyNot.c_str());
      return 1;
    }
    deviceOutput = opened.get();
    output = std::move(opened);
  }

  const std::string recordingPath = "/tmp/korbix_underrun_soak." + std::to_string(getpid()) + ".wav";
  pid_t recorder = -1;
  if (!arguments->monitor.empty()) {
    recorder = startRecorder(arguments->monitor, recordingPath);
    if (recorder < 0) {
      std::fprintf(stderr, "cannot start parec to record %s\n", arguments->monitor.c_str());
      return 1;
    }
  }
  const pid_t load = startLoad(cores);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the load settle on every core
  output->start();
  // A sound server may take most of a second to start a stream: the listener's time starts with
  // the first callback, not with the call.
  const auto playing = waitForFirstRender(engine);

  std::unique_ptr<bench::CrossfadeScript> script;
  int64_t transition = -1;
  const auto start = std::chrono::steady_clock::now();
  for (auto now = start; now - start < std::chrono::seconds(seconds);
       now = std::chrono::steady_clock::now()) {
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    if (ms / bench::CrossfadeScript::kLengthMs != transition) {
      transition = ms / bench::CrossfadeScript::kLengthMs;
      script = transition % 2 == 0 ? std::make_unique<bench::CrossfadeScript>(deck1, 0, deck2, 1, mixer)
                                   : std::make_unique<bench::CrossfadeScript>(deck2, 1, deck1, 0, mixer);
      script->begin();
    }
    script->pass(ms % bench::CrossfadeScript::kLengthMs);
    std::this_thread::sleep_for(kPassInterval);
  }
  const int64_t rendered = engine.renderedFrames().count();
  const double wallPlaying =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - playing).count();
  output->stop();
  kill(load, SIGKILL);
  waitpid(load, nullptr, 0);
  const bool recorded = recorder >= 0 && stopRecorder(recorder);

  // On a sound card the device's own clock says how long it played what it was given (its
  // stream may start long after the first callback, and frames rendered ahead are still queued);
  // the null output plays on the wall clock.
  double played = static_cast<double>(rendered) / kSampleRate;
  double heardSpan = wallPlaying;
  if (deviceOutput) {
    const PortAudioOutput::DeviceTimeline timeline = deviceOutput->deviceTimeline();
    played = static_cast<double>(timeline.frames) / deviceOutput->deviceRate();
    heardSpan = timeline.end - timeline.begin;
  }
  const double missing = heardSpan - played;
  const uint64_t deviceUnderflows = deviceOutput ? deviceOutput->deviceUnderflows() : 0;
  std::printf("output: %s, %d-frame buffer\n", output->name().c_str(), kBufferFrames);
  std::printf("load: %u spinning threads in another process (%u cores)\n", cores, cores);
  std::printf("played: %.3f s of audio in %.3f s of %s (%.1f ms missing)\n", played, heardSpan,
              deviceOutput ? "the device's output time" : "wall time from the first callback", 1000.0 * missing);
  std::printf("underruns: %llu (engine)\n", static_cast<unsigned long long>(engine.underruns()));
  if (deviceOutput) {
    std::printf("device underflows: %llu\n", static_cast<unsigned long long>(deviceUnderflows));
    const std::optional<bool> realtime = deviceOutput->callbackRealtime();
    std::printf("callback thread: %s\n", !realtime ? "never ran" : *realtime ? "real-time" : "at normal priority");
  }
  if (nullOutput) {
    std::printf("late blocks: %llu (pacing thread %s)\n",
                static_cast<unsigned long long>(nullOutput->lateBlocks()),
                nullOutput->realtimePriority() ? "real-time" : "at normal priority");
  }
  bool recordingClean = true;
  if (recorder >= 0) {
    const bench::RecordingGaps gaps = recorded ? bench::findRecordingGaps(recordingPath)
                                               : bench::RecordingGaps{false, "parec failed", 0, 0, {}};
    if (!gaps.readable) {
      std::printf("recording of %s: unreadable (%s)\n", arguments->monitor.c_str(), gaps.whyNot.c_str());
      recordingClean = false;
    } else {
      int64_t silentFrames = 0;
      for (const auto& gap : gaps.gaps) silentFrames += gap.frames;
      const double rate = gaps.sampleRate;
      std::printf("recording of %s: %.3f s of sound, %zu gaps, %.1f ms of them\n", arguments->monitor.c_str(),
                  static_cast<double>(gaps.soundingFrames) / rate, gaps.gaps.size(), 1000.0 * silentFrames / rate);
      for (size_t i = 0; i < gaps.gaps.size() && i < 10; ++i)
        std::printf("  gap at %.3f s: %lld frames\n", static_cast<double>(gaps.gaps[i].firstFrame) / rate,
                    static_cast<long long>(gaps.gaps[i].frames));
      recordingClean = gaps.soundingFrames > 0 && gaps.gaps.empty();
      if (recordingClean) std::remove(recordingPath.c_str());
      else std::printf("  the recording is kept: %s\n", recordingPath.c_str());
    }
  }
  const bool heardAll = engine.underruns() == 0 && deviceUnderflows == 0 && missing <= kMostMissingSeconds &&
                        recordingClean;
  if (!heardAll) std::printf("FAILED: the listener heard dropouts\n");
  return heardAll ? 0 : 2;
}
