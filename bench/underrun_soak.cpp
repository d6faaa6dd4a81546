// Underruns over a minute of real-time play at a 256-frame buffer while another process loads
// every core (target: 0). Every dropout a listener would hear counts: the engine's own (a voice short
// of audio), the sound device's (PortAudio's output-underflow flags), and audio that was never played
// at all (fewer frames played than the wall time holds). Exits 2 on any of them. Run once by hand;
// it takes a minute and loads the machine:
//
//   build/bench/korbix_underrun_soak [seconds] [sound device]
//
// Without a device it plays on the NullOutput (the machine may have no sound card); with one (a
// PortAudio device name or number) on that card. The two decks crossfade back and forth the whole
// time, as a set does.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "crossfade_script.h"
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
// Audio played short of the wall time by more than this is a gap someone heard: a few buffers of
// start-up and the last callback in flight, far less than the 6-23 ms gaps of a starved sink.
constexpr double kMostMissingSeconds = 0.050;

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
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const std::string device = argc > 2 ? argv[2] : "";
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
    auto opened = PortAudioOutput::open(engine, options, &whyNot);
    if (!opened) {
      std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), whyNot.c_str());
      return 1;
    }
    deviceOutput = opened.get();
    output = std::move(opened);
  }

  const pid_t load = startLoad(cores);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the load settle on every core
  output->start();
  const auto playing = std::chrono::steady_clock::now();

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

  const double played = static_cast<double>(rendered) / kSampleRate;
  const double missing = wallPlaying - played;
  const uint64_t deviceUnderflows = deviceOutput ? deviceOutput->deviceUnderflows() : 0;
  std::printf("output: %s, %d-frame buffer\n", output->name().c_str(), kBufferFrames);
  std::printf("load: %u spinning threads in another process (%u cores)\n", cores, cores);
  std::printf("played: %.3f s of audio in %.3f s of wall time (%.1f ms missing)\n", played, wallPlaying,
              1000.0 * missing);
  std::printf("underruns: %llu (engine)\n", static_cast<unsigned long long>(engine.underruns()));
  if (deviceOutput)
    std::printf("device underflows: %llu\n", static_cast<unsigned long long>(deviceUnderflows));
  if (nullOutput) {
    std::printf("late blocks: %llu (pacing thread %s)\n",
                static_cast<unsigned long long>(nullOutput->lateBlocks()),
                nullOutput->realtimePriority() ? "real-time" : "at normal priority");
  }
  const bool heardAll = engine.underruns() == 0 && deviceUnderflows == 0 && missing <= kMostMissingSeconds;
  if (!heardAll) std::printf("FAILED: the listener heard dropouts\n");
  return heardAll ? 0 : 2;
}
