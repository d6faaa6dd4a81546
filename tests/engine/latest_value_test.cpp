/*
 * Checks a hand-over in which a publish replaces a value not yet taken and take yields a value at
 * most once, first step by step on one thread, then with a writer and a reader racing.
 */
#include "engine/latest_value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace korbix {
namespace {

struct Pair {
  int64_t a = 0;
  int64_t b = 0;  // always -a: a torn value shows
};

TEST(LatestValue, TheReaderGetsTheNewestValueOnceAndNothingWhenNoneCame) {
  LatestValue<int> value;
  EXPECT_FALSE(value.take());
  value.publish(1);
  value.publish(2);
  value.publish(3);
  EXPECT_EQ(value.take(), 3);
  EXPECT_FALSE(value.take());
  value.publish(4);
  EXPECT_EQ(value.take(), 4);
  value.publish(5);
  value.publish(6);
  EXPECT_EQ(value.take(), 6);
  EXPECT_FALSE(value.take());
}

TEST(LatestValue, AcrossThreadsEachValueTakenIsWholeAndNeverOlderThanTheOneBefore) {
  LatestValue<Pair> value;
  constexpr int64_t kLast = 200000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int64_t i = 1; i <= kLast; ++i) value.publish(Pair{i, -i});
    done.store(true);
  });
  int64_t seen = 0;
  for (;;) {
    // Reading the flag after an empty take would be too late: the writer could publish its last
    // value and set the flag in between, and the loop would end with that value untaken.
    const bool finished = done.load();  // read first: a value taken after it is the writer's last
    const auto taken = value.take();
    if (!taken) {
      if (finished) break;
      continue;
    }
    ASSERT_EQ(taken->b, -taken->a);
    ASSERT_GT(taken->a, seen);
    seen = taken->a;
  }
  writer.join();
  EXPECT_EQ(seen, kLast) << "the last value published is the last taken";
}

}  // namespace
}  // namespace korbix
