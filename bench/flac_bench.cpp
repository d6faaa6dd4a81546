// CPU share of one core while two discs play with a crossfade in real time on the NullOutput, the
// discs being FLAC images that the disc readers decode as they play (target: under 3 %), measured
// as the process's CPU time over the wall time of ~10 s. The same run as the tone discs of
// audio_bench.cpp, with the decoding of real compressed files added.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "discs/disc_image.h"
#include "drives/software_drive.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/null_output.h"
#include "outputs/sound_file_writer.h"
#include "real_time_crossfade.h"
#include "runtime/clock.h"

namespace korbix::bench {
namespace {

namespace fs = std::filesystem;

// Two minutes a disc, in two tracks: room for every transition of a 10 s run, and long enough that
// the readers decode steadily instead of from a cache of the first seconds.
constexpr int kDiscSeconds = 120;
constexpr int kTrackSeconds = kDiscSeconds / 2;
constexpr int kRate = 44100;

/// Synthetic music that compresses about as a mastered recording does (FLAC's work in decoding
/// grows with the bits it has to read): a chord whose notes swell and fade on a beat, a kick on
/// every beat, and a bed of noise some 30 dB down, as cymbals and room give.
std::vector<int16_t> syntheticMusic(double rootHz, uint32_t seed) {
  constexpr double kBeatSeconds = 0.5;
  constexpr double kChord[] = {1.0, 1.25, 1.5};  // a major triad
  std::minstd_rand random(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<int16_t> samples(static_cast<size_t>(kDiscSeconds) * kRate * 2);
  for (size_t i = 0; i < samples.size() / 2; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double beat = std::fmod(t, kBeatSeconds) / kBeatSeconds;
    double chord = 0;
    for (double ratio : kChord) chord += std::sin(2 * M_PI * rootHz * ratio * t);
    const double swell = 0.6 + 0.4 * std::sin(2 * M_PI * t / 8.0);
    const double kick = std::exp(-beat * 12.0) * std::sin(2 * M_PI * 55.0 * t);
    const double left = 4000 * swell * chord + 9000 * kick + 600 * noise(random);
    const double right = 4000 * swell * chord * 0.9 + 9000 * kick + 600 * noise(random);
    samples[2 * i] = static_cast<int16_t>(std::lrint(left));
    samples[2 * i + 1] = static_cast<int16_t>(std::lrint(right));
  }
  return samples;
}

void writeFlac(const fs::path& path, const std::vector<int16_t>& samples) {
  std::string error;
  if (!writeSoundFile(path.string(), samples, error, {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16}))
    throw std::runtime_error(error);
}

/// A disc as ripped to one FLAC file with a cue sheet of two tracks; returns the sheet.
fs::path writeFlacDisc(const fs::path& folder, const std::string& name, double rootHz, uint32_t seed) {
  const fs::path flac = folder / (name + ".flac");
  writeFlac(flac, syntheticMusic(rootHz, seed));
  char secondIndex[16];
  std::snprintf(secondIndex, sizeof secondIndex, "%02d:%02d:00", kTrackSeconds / 60, kTrackSeconds % 60);
  const fs::path cue = folder / (name + ".cue");
  std::ofstream(cue) << "FILE \"" << flac.filename().string() << "\" WAVE\n"
                     << "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                     << "  TRACK 02 AUDIO\n    INDEX 01 " << secondIndex << "\n";
  return cue;
}

/// The two FLAC discs, written once into a temporary folder and removed at exit.
struct FlacDiscs {
  FlacDiscs() : folder(fs::temp_directory_path() / ("korbix-flac-bench-" + std::to_string(getpid()))) {
    fs::create_directories(folder);
    cueA = writeFlacDisc(folder, "disc-a", 220.0, 1);
    cueB = writeFlacDisc(folder, "disc-b", 293.66, 2);
  }
  ~FlacDiscs() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  /// Compressed size over the size of the CD audio.
  double compressionRatio() const {
    const double raw = 2.0 * kDiscSeconds * kRate * 2 * 2;
    return static_cast<double>(fs::file_size(folder / "disc-a.flac") +
                               fs::file_size(folder / "disc-b.flac")) /
           raw;
  }
  fs::path folder;
  fs::path cueA;
  fs::path cueB;
};

void BM_RealTimeCrossfadeCpuShareFlac(benchmark::State& state) {
  const auto runFor = std::chrono::milliseconds(state.range(0));
  const FlacDiscs discs;
  RealClock clock;
  for (auto _ : state) {
    AudioEngine engine(DiscReader::Mode::threaded);
    SoftwareMixer mixer(engine);
    SoftwareDrive deck1(engine, 0, "virtual drive 1", clock);
    SoftwareDrive deck2(engine, 1, "virtual drive 2", clock);
    deck1.open();
    deck2.open();
    deck1.insertDisc(openDiscImage(discs.cueA.string()));
    deck2.insertDisc(openDiscImage(discs.cueB.string()));
    NullOutput output(engine);
    output.start();
    const CpuShare share = runCrossfadeInRealTime(deck1, deck2, mixer, runFor);
    output.stop();

    state.counters["cpu_percent_of_one_core"] = share.percentOfOneCore();
    state.counters["underruns"] = static_cast<double>(engine.underruns());
    state.counters["late_blocks"] = static_cast<double>(output.lateBlocks());
  }
  state.counters["flac_size_ratio"] = discs.compressionRatio();
}
BENCHMARK(BM_RealTimeCrossfadeCpuShareFlac)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace korbix::bench

BENCHMARK_MAIN();
