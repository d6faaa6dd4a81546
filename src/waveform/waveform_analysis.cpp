/*
 * Turns a track's samples into levels per second, loudness, beat and key in a single pass.
 * analyseTrack pulls audio from the disc and pushes each piece into a TrackAnalysis, which feeds
 * the loudness meter and the beat analysis and keeps running totals for the current second. Those
 * totals become a column when the second is full or, for a shorter last one, in finish, which
 * comes last and only once because it moves the result out.
 */
#include "waveform/waveform_analysis.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cdtime/cd_time.h"

namespace korbix {

namespace {
// A read of this many sectors at a time: a second, so that a stop is heeded within one second's
// read of a physical drive.
constexpr int kSectorsPerRead = kFramesPerSecond;
}  // namespace

/// The library's meter, whose type has no name to declare ahead.
struct TrackAnalysis::LoudnessMeter {
  LoudnessMeter() : state(ebur128_init(2, kCdSampleRate, EBUR128_MODE_I)) {}
  ~LoudnessMeter() {
    if (state != nullptr) ebur128_destroy(&state);
  }
  ebur128_state* state;
};

TrackAnalysis::TrackAnalysis(int32_t lengthSectors) : loudness_(std::make_unique<LoudnessMeter>()) {
  const int columns = waveformColumns(lengthSectors);
  result_.peak.assign(columns, 0);
  result_.rms.assign(columns, 0);
}

// Defined here, where LoudnessMeter is complete, because the unique_ptr's deleter needs the full
// type.
TrackAnalysis::~TrackAnalysis() = default;

void TrackAnalysis::addSectors(const int16_t* samples, int sectors) {
  if (loudness_->state != nullptr)
    ebur128_add_frames_short(loudness_->state, samples, size_t(sectors) * kSamplesPerSector);
  beats_.add(samples, size_t(sectors) * kSamplesPerSector);
  for (int s = 0; s < sectors; ++s) {
    const int16_t* sector = samples + size_t(s) * kSamplesPerSector * 2;
    for (int i = 0; i < kSamplesPerSector * 2; ++i) {
      // Widened first, since the magnitude of -32768 does not fit in 16 bits.
      const int32_t v = sector[i];
      peak_ = std::max(peak_, std::abs(v));
      sumOfSquares_ += double(v) * double(v);
    }
    if (++sectorsInColumn_ == kFramesPerSecond) closeColumn();
  }
}

void TrackAnalysis::closeColumn() {
  if (column_ < result_.columns() && sectorsInColumn_ > 0) {
    // Divides by the samples really added: a 100-sector track averages its second column over 25
    // sectors, not 75.
    const double samples = double(sectorsInColumn_) * kSamplesPerSector * 2;
    result_.peak[column_] = columnLevel(peak_);
    result_.rms[column_] = columnLevel(std::sqrt(sumOfSquares_ / samples));
  }
  // Sectors beyond the announced length still advance the column, but nothing is stored for them.
  ++column_;
  sectorsInColumn_ = 0;
  peak_ = 0;
  sumOfSquares_ = 0;
}

TrackWaveform TrackAnalysis::finish() {
  if (sectorsInColumn_ > 0) closeColumn();
  double lufs = -HUGE_VAL;
  // Without a meter or a successful result, the loudness stays at minus infinity.
  if (loudness_->state != nullptr && ebur128_loudness_global(loudness_->state, &lufs) == EBUR128_SUCCESS) {
    result_.loudness = lufs;
  }
  result_.beats = beats_.finish();
  return std::move(result_);
}

std::optional<TrackWaveform> analyseTrack(DiscSource& disc, const TocTrack& track,
                                          const KeepReading& keepReading, const AnalysisProgress& progress,
                                          int32_t* unreadSectors) {
  if (unreadSectors != nullptr) *unreadSectors = 0;
  TrackAnalysis analysis(track.lengthSectors);
  std::vector<int16_t> buffer(size_t(kSectorsPerRead) * kSamplesPerSector * 2);
  for (int32_t done = 0; done < track.lengthSectors;) {
    if (keepReading && !keepReading()) return std::nullopt;
    const int count = std::min<int32_t>(kSectorsPerRead, track.lengthSectors - done);
    const int good = disc.readSectors(track.startLba + done, count, buffer.data());
    if (unreadSectors != nullptr) *unreadSectors += count - good;
    // The full count goes in even after a short read, so later columns keep to their own seconds.
    analysis.addSectors(buffer.data(), count);
    done += count;
    if (progress) progress(int(int64_t(done) * 100 / track.lengthSectors));
  }
  return analysis.finish();
}

}  // namespace korbix
