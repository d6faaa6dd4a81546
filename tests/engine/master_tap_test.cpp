// The master tap: what the render passes hand over comes out in order, a pass that does not fit is
// left out whole and announced as a gap where it lay, and nothing is ever waited for.

#include "engine/master_tap.h"

#include <gtest/gtest.h>

#include <vector>

namespace korbix {
namespace {

std::vector<float> pass(int frames, float first) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i) samples.insert(samples.end(), {first + static_cast<float>(i), -first - i});
  return samples;
}

TEST(MasterTap, HandsOverPassesInOrderAndAnnouncesThoseLeftOutWhereTheyLay) {
  MasterTap tap(1000);  // rounded up to 1024 frames
  EXPECT_EQ(tap.firstEngineFrame().count(), -1);
  // Passes of 400 frames, numbered by their first engine frame: the third does not fit.
  for (int i = 0; i < 3; ++i) tap.capture(pass(400, 400.0f * i).data(), 400, SampleFrames(400 * i + 7));
  EXPECT_EQ(tap.firstEngineFrame().count(), 7);
  EXPECT_EQ(tap.dropouts(), 1u);
  EXPECT_EQ(tap.droppedFrames(), 400u);

  std::vector<float> out(2 * 1024);
  ASSERT_EQ(tap.read(out.data(), 1024), 800);
  for (int i = 0; i < 800; ++i) ASSERT_EQ(out[2 * i], static_cast<float>(i)) << i;
  EXPECT_EQ(tap.takeGap(), 0) << "the gap is announced by the next pass that fits";
  // Room again: the pass after the gap, with the gap before it.
  tap.capture(pass(300, 1200.0f).data(), 300, SampleFrames(1207));
  EXPECT_EQ(tap.read(out.data(), 1024), 0) << "never across the gap";
  EXPECT_EQ(tap.takeGap(), 400);
  EXPECT_EQ(tap.takeGap(), 0);
  ASSERT_EQ(tap.read(out.data(), 1024), 300);
  EXPECT_EQ(out[0], 1200.0f);
  EXPECT_EQ(out[2 * 299 + 1], -1499.0f);
  // Wrapped round the ring's end and back, nothing lost.
  for (int i = 0; i < 5; ++i) {
    tap.capture(pass(700, 10000.0f * i).data(), 700, SampleFrames(0));
    ASSERT_EQ(tap.read(out.data(), 1024), 700);
    ASSERT_EQ(out[2 * 699], 10000.0f * i + 699);
  }
  // A pass left out last of all is known once the engine has let go of the tap.
  tap.capture(pass(1024, 0).data(), 1024, SampleFrames(0));
  tap.capture(pass(10, 0).data(), 10, SampleFrames(0));
  EXPECT_EQ(tap.takeTrailingGap(), 10);
  EXPECT_EQ(tap.takeTrailingGap(), 0);
}

TEST(MasterTap, QuietTheOutputLetByReachesTheReaderAsSilenceInItsPlaceUncounted) {
  MasterTap tap(1024);
  std::vector<float> out(2 * 1024);
  // Quiet told before the first pass lay before the recording began: the recording begins after it.
  tap.captureQuiet(500, SampleFrames(100));
  EXPECT_EQ(tap.firstEngineFrame().count(), 600);
  EXPECT_EQ(tap.takeGap(), 0);
  tap.capture(pass(300, 0).data(), 300, SampleFrames(600));
  EXPECT_EQ(tap.firstEngineFrame().count(), 600) << "the quiet before it set the start";
  // Quiet in pieces, as a running stream tells it: announced at once, the rest while the reader
  // has not taken it yet gathered into one.
  tap.captureQuiet(100, SampleFrames(900));
  tap.captureQuiet(100, SampleFrames(1000));
  tap.captureQuiet(50, SampleFrames(1100));
  ASSERT_EQ(tap.read(out.data(), 1024), 300);
  EXPECT_EQ(tap.takeGap(), 100);
  EXPECT_EQ(tap.takeGap(), 0) << "the rest waits to be announced";
  tap.captureQuiet(10, SampleFrames(1150));
  EXPECT_EQ(tap.takeGap(), 160);
  // The pass after the quiet comes after its silence.
  tap.captureQuiet(40, SampleFrames(1160));
  tap.capture(pass(200, 5000.0f).data(), 200, SampleFrames(1200));
  EXPECT_EQ(tap.read(out.data(), 1024), 0) << "never across the silence";
  EXPECT_EQ(tap.takeGap(), 40);
  ASSERT_EQ(tap.read(out.data(), 1024), 200);
  EXPECT_EQ(out[0], 5000.0f);
  // Quiet after the last pass is there once the engine has let go of the tap, whoever took it.
  tap.captureQuiet(70, SampleFrames(1400));
  EXPECT_EQ(tap.takeGap() + tap.takeTrailingGap(), 70);
  EXPECT_EQ(tap.dropouts(), 0u) << "quiet is no fault";
  EXPECT_EQ(tap.droppedFrames(), 0u);
}

}  // namespace
}  // namespace korbix
