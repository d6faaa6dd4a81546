// The analysis of a disc image for its waveforms and loudness, against real time (the target is
// 200 times real time or more): a cue sheet of two three-minute tracks in a WAV file, read and
// analysed whole, as the worker does for an image that is not in the cache yet.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <vector>

#include "cdtime/cd_time.h"
#include "discs/disc_image.h"
#include "outputs/sound_file_writer.h"
#include "waveform/waveform_analysis.h"

namespace korbix {
namespace {

constexpr int kTracks = 2;
constexpr int kTrackSeconds = 180;

/// Writes the image into `dir`: tones under a beat, so that no column is the same.
std::string writeImage(const QTemporaryDir& dir) {
  const int64_t frames = int64_t(kTracks) * kTrackSeconds * kCdSampleRate;
  std::vector<int16_t> samples(size_t(frames) * 2);
  for (int64_t f = 0; f < frames; ++f) {
    const double t = double(f) / kCdSampleRate;
    const double beat = std::fmod(t, 0.5) < 0.05 ? 0.6 : 0.2;
    const auto v =
        int16_t(32767 * beat * std::sin(2 * std::numbers::pi * (220 + 30 * std::floor(t / 7)) * t));
    samples[size_t(2 * f)] = v;
    samples[size_t(2 * f + 1)] = int16_t(-v);
  }
  const std::string wav = dir.filePath(QStringLiteral("bench.wav")).toStdString();
  SoundFileWriter writer;
  if (!writer.open(wav) || !writer.write(samples.data(), frames) || !writer.close()) return {};
  std::string cue =
      "FILE \"bench.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 03:00:00\n";
  const std::string path = dir.filePath(QStringLiteral("bench.cue")).toStdString();
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(cue.data(), 1, cue.size(), f);
  std::fclose(f);
  return path;
}

void BM_AnalyseImageDisc(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = writeImage(dir);
  double audioSeconds = 0;
  for (auto _ : state) {
    const auto disc = openDiscImage(path);
    for (const TocTrack& track : disc->toc().tracks) {
      const auto waveform = analyseTrack(*disc, track);
      benchmark::DoNotOptimize(waveform->loudness);
      audioSeconds += double(track.lengthSectors) / kFramesPerSecond;
    }
  }
  // Seconds of audio analysed per second: how many times real time.
  state.counters["x_real_time"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyseImageDisc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korbix

BENCHMARK_MAIN();
