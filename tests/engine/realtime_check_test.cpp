/*
 * Checks that engine and tap calls which may block abort the process when made on a thread marked
 * as rendering, and that the mark lasts no longer than it should. The death tests set the mark by
 * hand with RealtimeScope and match the abort message, while the last test runs real render passes
 * and reads the mark through inRenderCallback. Without KORBIX_REALTIME_CHECKS, one skipped test
 * stands in for them all.
 */
#include "engine/realtime_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/master_tap.h"
#include "test_discs.h"

namespace korbix {
namespace {

#ifdef KORBIX_REALTIME_CHECKS

using test::FakeDisc;
using test::TocBuilder;

constexpr int64_t kEnd = 10 * int64_t{kSampleRate};

SampleFrames at(int64_t frame) {
  return SampleFrames(frame);
}

// EXPECT_DEATH searches the child's stderr for this as a regular expression, so a name passed in
// must hold no characters special to one.
std::string violation(const std::string& what) {
  return "korbix: real-time violation: " + what + " called from the audio render callback";
}

TEST(RealtimeCheckDeathTest, ABlockingEngineCallFromTheRenderCallbackAbortsNamingTheCall) {
  // Runs the binary anew for each death check: a plain fork would carry over only the calling
  // thread, and a threaded engine may have others.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void(AudioEngine&, FakeDisc&)> call;
  };
  const std::vector<Case> cases = {
      {"AudioEngine::play", [](AudioEngine& e, FakeDisc&) { e.play(0, at(0), at(kEnd), at(kEnd)); }},
      {"AudioEngine::seek", [](AudioEngine& e, FakeDisc&) { e.seek(0, at(kSampleRate), at(kEnd)); }},
      {"AudioEngine::setSource", [](AudioEngine& e, FakeDisc& d) { e.setSource(1, &d); }},
      {"AudioEngine::AudioEngine",
       [](AudioEngine&, FakeDisc&) { AudioEngine another(DiscReader::Mode::synchronous); }},
      // Taking the tap away waits for a render pass to let go of it: never from inside one.
      {"AudioEngine::setMasterTap", [](AudioEngine& e, FakeDisc&) { e.setMasterTap(nullptr); }},
      {"MasterTap::MasterTap", [](AudioEngine&, FakeDisc&) { MasterTap tap(1024); }},
  };
  for (const Case& c : cases) {
    for (const auto mode : {DiscReader::Mode::synchronous, DiscReader::Mode::threaded}) {
      FakeDisc disc(TocBuilder::seconds({10}));
      // Built and given its disc before the mark is set, since both calls abort under it and would
      // be named in place of the case's own.
      AudioEngine engine(mode);
      engine.setSource(0, &disc);
      EXPECT_DEATH(
          {
            const RealtimeScope rendering;
            c.call(engine, disc);
          },
          violation(c.what))
          << c.what;
    }
  }
}

TEST(RealtimeCheckDeathTest, TheMarkComesBackWhenAnAllowedStretchEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FakeDisc disc(TocBuilder::seconds({10}));
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &disc);
  // Both halves count: a refused seek would put the wrong name in the message, and a mark lost
  // with the inner scope would let play return and nothing die.
  EXPECT_DEATH(
      {
        const RealtimeScope rendering;
        {
          const BlockingAllowedScope reading;
          engine.seek(0, at(0), at(kEnd));  // allowed here
        }
        engine.play(0, at(0), at(kEnd), at(kEnd));
      },
      violation("AudioEngine::play"));
}

TEST(RealtimeCheck, RenderingMarksItsThreadOnlyWhileItRuns) {
  FakeDisc disc(TocBuilder::seconds({10}));
  for (const auto mode : {DiscReader::Mode::synchronous, DiscReader::Mode::threaded}) {
    AudioEngine engine(mode);
    engine.setSource(0, &disc);
    engine.play(0, at(0), at(kEnd), at(kEnd));
    std::vector<float> out(2 * 4096);
    engine.render(out.data(), 4096);
    EXPECT_FALSE(inRenderCallback());
    {
      const RealtimeScope outer;
      engine.render(out.data(), 4096);
      EXPECT_TRUE(inRenderCallback()) << "a nested render leaves the outer mark in place";
    }
    EXPECT_FALSE(inRenderCallback());
    EXPECT_TRUE(engine.seek(0, at(kSampleRate), at(kEnd)));  // a blocking call is fine again
  }
}

#else

TEST(RealtimeCheckDeathTest, ABlockingEngineCallFromTheRenderCallbackAbortsNamingTheCall) {
  GTEST_SKIP() << "the real-time checks are built into Debug and sanitizer builds only";
}

#endif

}  // namespace
}  // namespace korbix
