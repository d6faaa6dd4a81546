#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "cdtime/cd_time.h"
#include "discs/disc_source.h"

namespace korbix::test {

/// A one-track disc whose sample at each stereo frame (from the track's start) is what `sample`
/// says, on both channels; counts its reads and can run a hook before each one.
class SynthDisc final : public DiscSource {
 public:
  SynthDisc(int32_t lengthSectors, std::function<int16_t(int64_t frame)> sample)
      : sample_(std::move(sample)) {
    toc_.tracks.push_back(TocTrack{1, 0, lengthSectors, true});
    toc_.leadOutLba = lengthSectors;
  }
  const DiscToc& toc() const override { return toc_; }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    if (beforeRead_) beforeRead_();
    ++reads_;
    for (int64_t i = 0; i < int64_t(count) * kSamplesPerSector; ++i) {
      const int16_t v = sample_(int64_t(lba) * kSamplesPerSector + i);
      out[2 * i] = v;
      out[2 * i + 1] = v;
    }
    return count;
  }
  std::string describe() const override { return "synthetic disc"; }

  int reads() const { return reads_; }
  void setBeforeRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }

 private:
  DiscToc toc_;
  std::function<int16_t(int64_t)> sample_;
  std::atomic<int> reads_{0};
  std::function<void()> beforeRead_;
};

/// A disc read through a SynthDisc that the test keeps: each reader the worker opens is one of these.
class SharedSynthDisc final : public DiscSource {
 public:
  explicit SharedSynthDisc(std::shared_ptr<SynthDisc> disc) : disc_(std::move(disc)) {}
  const DiscToc& toc() const override { return disc_->toc(); }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    return disc_->readSectors(lba, count, out);
  }
  std::string describe() const override { return disc_->describe(); }

 private:
  std::shared_ptr<SynthDisc> disc_;
};

/// A sine of `hz` with peak `amplitude` (of full scale 1) at stereo frame `frame`.
inline int16_t sineAt(int64_t frame, double hz, double amplitude) {
  return int16_t(
      std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * double(frame) / kCdSampleRate)));
}

}  // namespace korbix::test
