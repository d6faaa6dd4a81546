// The headphones' delay behind the master over minutes, through the real output path: the master on
// one sound device, the headphones on a device of their own, both fed a click every second by a
// deck that is cued, and both recorded off their sound server's monitors as a listener would hear
// them. Each click's arrival on the headphones less its arrival on the master is the delay; after
// the first 10 s it must stay within 2 ms of where it settled (target), and the clicks' spacing
// on the headphones tells how far their pitch is off. Exits 2 when the delay moves further. Run by
// hand on a PulseAudio (or PipeWire) server with two sinks on one clock, for example two null sinks:
//
//   pactl load-module module-null-sink sink_name=master
//   pactl load-module module-null-sink sink_name=phones
//   (ALSA devices of the pulse plugin for each: pcm.NAME { type pulse device master } ...)
//   build/bench/korbix_headphone_delay_soak 300 MASTER_DEVICE PHONES_DEVICE master.monitor phones.monitor
//
// The two recordings start a moment apart, so the delay's level is known to a few milliseconds
// only; how much it moves is measured to the sample.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cdtime/cd_time.h"
#include "discs/disc_source.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/sound_output.h"

namespace {

using namespace korbix;

constexpr double kMostMoveMs = 2.0;
constexpr double kSettleSeconds = 10;
constexpr int kClickEvery = kSampleRate;  // frames
constexpr int16_t kClick = 16000;
// A recorded sample above this is a click's (the silence between is digital zero).
constexpr double kClickThreshold = 4000;

/// A disc of silence with a one-sample click every second, from its second second on.
class ClickDisc final : public DiscSource {
 public:
  explicit ClickDisc(int seconds) {
    toc_.tracks.push_back(TocTrack{1, 0, seconds * kFramesPerSecond, true});
    toc_.leadOutLba = seconds * kFramesPerSecond;
  }
  const DiscToc& toc() const override { return toc_; }
  std::string describe() const override { return "click disc"; }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    std::memset(out, 0, static_cast<size_t>(count) * kSamplesPerSector * 2 * sizeof(int16_t));
    for (int s = 0; s < count; ++s) {
      const int64_t first = int64_t{lba + s} * kSamplesPerSector;
      for (int i = 0; i < kSamplesPerSector; ++i) {
        const int64_t frame = first + i;
        if (frame >= kClickEvery && frame % kClickEvery == 0) {
          out[(static_cast<size_t>(s) * kSamplesPerSector + i) * 2] = kClick;
          out[(static_cast<size_t>(s) * kSamplesPerSector + i) * 2 + 1] = kClick;
        }
      }
    }
    return count;
  }

 private:
  DiscToc toc_;
};

/// A sound server's monitor recorded by parec into memory, left channel only.
class MonitorRecording {
 public:
  MonitorRecording(const std::string& monitor, int seconds) {
    // Room for the whole run: the reader must never hold parec up, or the server drops frames.
    left_.reserve(static_cast<size_t>(seconds + 10) * kSampleRate);
    int fds[2];
    if (pipe(fds) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execlp("parec", "parec", "-d", monitor.c_str(), "--raw", "--format=s16le", "--rate=44100",
             "--channels=2", "--latency-msec=5", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    reader_ = std::thread([this, fd = fds[0]] {
      static thread_local int16_t frame[2 * 16384];
      ssize_t got;
      size_t carry = 0;
      auto* bytes = reinterpret_cast<char*>(frame);
      while ((got = read(fd, bytes + carry, sizeof(frame) - carry)) > 0) {
        const size_t have = carry + static_cast<size_t>(got);
        const size_t frames = have / 4;
        for (size_t i = 0; i < frames; ++i) left_.push_back(frame[2 * i]);
        carry = have - frames * 4;
        std::memmove(bytes, bytes + frames * 4, carry);
      }
      close(fd);
    });
  }
  ~MonitorRecording() { finish(); }

  void finish() {
    if (child_ > 0) {
      kill(child_, SIGTERM);
      waitpid(child_, nullptr, 0);
      child_ = -1;
    }
    if (reader_.joinable()) reader_.join();
  }
  bool started() const { return child_ > 0; }
  const std::vector<int16_t>& left() const { return left_; }

 private:
  pid_t child_ = -1;
  std::thread reader_;
  std::vector<int16_t> left_;
};

/// Where each click peaks, in frames of the recording, to a fraction of a frame.
std::vector<double> clicks(const std::vector<int16_t>& samples) {
  std::vector<double> found;
  for (size_t i = 1; i + 1 < samples.size(); ++i) {
    if (std::abs(samples[i]) < kClickThreshold) continue;
    // The click's peak within the next few frames (a resampled click rings a little).
    size_t peak = i;
    for (size_t j = i; j < std::min(samples.size() - 1, i + 32); ++j) {
      if (std::abs(samples[j]) > std::abs(samples[peak])) peak = j;
    }
    const double a = std::abs(samples[peak - 1]);
    const double b = std::abs(samples[peak]);
    const double c = std::abs(samples[peak + 1]);
    const double bend = a - 2 * b + c;
    found.push_back(static_cast<double>(peak) + (bend != 0 ? 0.5 * (a - c) / bend : 0.0));
    i = peak + kClickEvery / 2;  // the next click is a second on
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s SECONDS MASTER_DEVICE PHONES_DEVICE MASTER_MONITOR PHONES_MONITOR\n",
                 argv[0]);
    return 1;
  }
  const int seconds = std::atoi(argv[1]);
  AudioEngine engine(DiscReader::Mode::threaded);
  ClickDisc disc(seconds + 30);
  engine.setSource(0, &disc);
  engine.setVolumeWord(0, 0xFFFFFFFFu);
  engine.setVolumeWord(AudioEngine::kMasterChannel, 0xFFFFFFFFu);
  engine.setCueSend(0, true);

  PortAudioOptions options;
  options.device = argv[2];
  options.cueDevice = argv[3];
  SoundOutputChoice choice = openSoundOutput(engine, options);
  if (!choice.cue) {
    std::fprintf(stderr, "no headphones: %s\n", choice.problem.c_str());
    return 1;
  }
  MonitorRecording master(argv[4], seconds);
  MonitorRecording phones(argv[5], seconds);
  if (!master.started() || !phones.started()) {
    std::fprintf(stderr, "parec cannot be started\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  choice.output->start();
  const SampleFrames end(int64_t{seconds + 30} * kSampleRate);
  engine.play(0, SampleFrames(0), end, end);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  choice.output->stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  master.finish();
  phones.finish();

  const std::vector<double> onMaster = clicks(master.left());
  const std::vector<double> onPhones = clicks(phones.left());
  if (onMaster.size() < 20 || onPhones.size() < 20) {
    std::fprintf(stderr, "too few clicks heard: %zu on the master, %zu on the headphones\n", onMaster.size(),
                 onPhones.size());
    return 1;
  }
  // The headphones may start a click or two late; each master click pairs with the one nearest.
  std::vector<double> times;
  std::vector<double> delays;
  size_t k = 0;
  size_t unpaired = 0;
  for (double m : onMaster) {
    while (k + 1 < onPhones.size() && std::abs(onPhones[k + 1] - m) < std::abs(onPhones[k] - m)) ++k;
    if (std::abs(onPhones[k] - m) > kClickEvery / 2.0) {
      ++unpaired;
      continue;
    }
    times.push_back((m - onMaster.front()) / kSampleRate);
    delays.push_back((onPhones[k] - m) * 1000.0 / kSampleRate);
  }
  std::vector<double> settled;
  for (size_t i = 0; i < times.size(); ++i)
    if (times[i] >= kSettleSeconds) settled.push_back(delays[i]);
  std::vector<double> sorted = settled;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  double furthest = 0;
  for (double d : settled) furthest = std::max(furthest, std::abs(d - median));
  double within = 0;  // from when on every click stays within the target of the settled delay
  for (size_t i = 0; i < times.size(); ++i)
    if (std::abs(delays[i] - median) > kMostMoveMs) within = times[i] + 1;

  std::printf("output: %s\n", choice.output->name().c_str());
  std::printf("recorded: %.1f s of the master with %zu clicks, %.1f s of the headphones with %zu\n",
              static_cast<double>(master.left().size()) / kSampleRate, onMaster.size(),
              static_cast<double>(phones.left().size()) / kSampleRate, onPhones.size());
  for (size_t i = 0; i < times.size(); i += std::max<size_t>(1, times.size() / 20))
    std::printf("  %6.0f s  %8.3f ms\n", times[i], delays[i]);
  std::printf("clicks: %zu paired over %.0f s, %zu of the master's without a partner\n", delays.size(),
              times.back(), unpaired);
  std::printf(
      "delay from %.0f s on: %.3f ms (the recordings' own offset included), moving by %.3f ms at most\n",
      kSettleSeconds, median, furthest);
  std::printf("within %.0f ms of it from %.0f s on\n", kMostMoveMs, within);
  // The pitch: a headphone stream played slower than the master falls behind it, so the delay's
  // slope (least squares, from 10 s on) is the pitch's error.
  double n = 0, st = 0, sd = 0, stt = 0, std_ = 0;
  for (size_t i = 0; i < times.size(); ++i) {
    if (times[i] < kSettleSeconds) continue;
    n += 1;
    st += times[i];
    sd += delays[i];
    stt += times[i] * times[i];
    std_ += times[i] * delays[i];
  }
  const double slope = (n * std_ - st * sd) / (n * stt - st * st);  // ms a second
  std::printf("pitch on the headphones: %+.2f ppm\n", -slope * 1000);
  const bool held = furthest <= kMostMoveMs;
  if (!held) std::printf("FAILED: the delay moved by more than %.0f ms\n", kMostMoveMs);
  return held ? 0 : 2;
}
