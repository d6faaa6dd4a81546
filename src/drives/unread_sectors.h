#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace korbix {

/// The sectors of a drive's discs that could not be read (they play as silence), as the reads met
/// them: on which disc, in which stretch of sectors, and how many. A rendering tells from it where
/// in the set the silence was heard. Any thread.
class UnreadSectors {
 public:
  /// A stretch of reads in a row, each of which lost sectors.
  struct Span {
    uint32_t discIdentity = 0;
    int32_t firstLba = 0;
    int32_t endLba = 0;  // the sector after the last read
    uint64_t unread = 0;
  };

  /// A read of `firstLba` to `endLba` of the disc `discIdentity` lost `unread` sectors. A read that
  /// goes on where the last one ended makes that span longer.
  void add(uint32_t discIdentity, int32_t firstLba, int32_t endLba, uint64_t unread);
  /// Every sector lost so far.
  uint64_t count() const { return count_.load(std::memory_order_relaxed); }
  std::vector<Span> spans() const;

 private:
  // A disc that cannot be read at all in many places keeps its count, but no more spans than this
  // (the last one grows): every span is a few bytes, and a few thousand say where well enough.
  static constexpr size_t kMostSpans = 4096;

  std::atomic<uint64_t> count_{0};
  mutable std::mutex mutex_;
  std::vector<Span> spans_;
};

}  // namespace korbix
