// The render callback allocates nothing with every voice at a tempo: resampled, or stretched by
// either Rubber Band engine, the fader moving and a plan gliding. Every allocation of this binary
// goes through the counting malloc below; the render thread counts its own. Not built with the
// sanitizers, which bring a malloc of their own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "test_discs.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};
void note() {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  note();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  note();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  note();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  note();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  note();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** p, size_t alignment, size_t size) {
  note();
  *p = __libc_memalign(alignment, size);
  return *p != nullptr ? 0 : ENOMEM;
}
}

namespace korbix {
namespace {

using test::FakeDisc;
using test::monoSamples;
using test::sineAt;
using test::TocBuilder;

constexpr int64_t kMinute = 60 * int64_t{kSampleRate};

long allocationsWhileRendering(AudioEngine& engine, int frames) {
  std::vector<float> out(2 * 256);
  const long before = gAllocations.load();
  for (int done = 0; done < frames; done += 256) {
    tCounting = true;
    engine.render(out.data(), 256);
    tCounting = false;
  }
  return gAllocations.load() - before;
}

TEST(RenderAllocations, NoneAtATempoResampledOrStretched) {
  // Allocations are seen at all: the counter counts.
  tCounting = true;
  std::vector<int>* seen = new std::vector<int>(10);
  tCounting = false;
  delete seen;
  ASSERT_GT(gAllocations.load(), 0);

  struct Case {
    const char* name;
    bool keyLock;
    VoiceStretch::Engine engine;
  };
  for (const Case c : {Case{"resampled", false, VoiceStretch::Engine::finer},
                       Case{"R3", true, VoiceStretch::Engine::finer},
                       Case{"R2", true, VoiceStretch::Engine::faster}}) {
    FakeDisc a(TocBuilder::seconds({60}), monoSamples([](int64_t f) { return test::sineAt(f, 440.0, 0.5); }));
    FakeDisc b(TocBuilder::seconds({60}), monoSamples([](int64_t f) { return test::sineAt(f, 660.0, 0.5); }));
    // The disc is read on the reader's thread: only the render's own allocations count.
    AudioEngine engine(DiscReader::Mode::threaded);
    engine.setStretchEngine(c.engine);
    engine.setSource(0, &a);
    engine.setSource(1, &b);
    for (int voice = 0; voice < 2; ++voice) {
      engine.setKeyLock(voice, c.keyLock);
      ASSERT_TRUE(engine.seek(voice, SampleFrames(0), SampleFrames(kMinute)));
    }
    engine.setTempo(0, 1.08);
    engine.play(0, SampleFrames(0), SampleFrames(kMinute), SampleFrames(kMinute));
    engine.play(1, SampleFrames(0), SampleFrames(kMinute), SampleFrames(kMinute),
                TempoPlan{0.9, 20000, 20000, 1.3});
    long allocations = allocationsWhileRendering(engine, kSampleRate / 2);
    engine.setTempo(0, 0.8);  // the fader moves on
    allocations += allocationsWhileRendering(engine, kSampleRate / 2);
    engine.setKeyLock(0, !c.keyLock);  // and key lock flips
    allocations += allocationsWhileRendering(engine, kSampleRate / 4);
    EXPECT_EQ(allocations, 0) << c.name;
    EXPECT_EQ(engine.underruns(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace korbix
