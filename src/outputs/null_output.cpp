#include "outputs/null_output.h"

#include <chrono>
#include <memory>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/realtime_check.h"
#include "outputs/realtime_priority.h"

namespace korbix {

namespace {

// After a stall this long (the machine was suspended, a debugger stopped the process) the thread
// starts counting time afresh instead of rendering the missed blocks in a burst.
constexpr auto kResyncAfter = std::chrono::milliseconds(500);

}  // namespace

NullOutput::NullOutput(AudioEngine& engine, int blockFrames)
    : engine_(engine), blockFrames_(blockFrames > 0 ? blockFrames : kDefaultBlockFrames) {}

NullOutput::~NullOutput() {
  stop();
}

bool NullOutput::start() {
  rtCheckMayBlock("NullOutput::start");
  if (thread_.joinable()) return true;
  quit_ = false;
  woken_ = false;
  engine_.setWakeUp([this] { wakeUp(); });
  engine_.setRendering(true);
  thread_ = std::thread([this] { run(); });
  return true;
}

void NullOutput::stop() {
  rtCheckMayBlock("NullOutput::stop");  // joins the pacing thread
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
  engine_.setRendering(false);
  engine_.setWakeUp({});
}

void NullOutput::wakeUp() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void NullOutput::run() {
  using Clock = std::chrono::steady_clock;
  realtime_.store(tryRealtimePriority(), std::memory_order_relaxed);
  const auto buffer = std::make_unique<float[]>(static_cast<size_t>(blockFrames_) * kChannels);
  const Clock::time_point start = Clock::now();
  Clock::time_point origin = start;
  int64_t blocks = 0;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    woken_ = false;  // whatever comes after this is taken up by the render below or wakes the wait
    lock.unlock();
    engine_.render(buffer.get(), blockFrames_);
    lock.lock();
    ++blocks;
    if (engine_.quiet()) {
      // Silence until the engine has something new: no block is worth a wakeup until then.
      const Clock::time_point since = Clock::now();
      wake_.wait(lock, [this] { return quit_ || woken_; });
      const auto slept = Clock::now() - since;
      engine_.passQuietFrames(
          samplesInMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(slept).count()));
      origin = Clock::now();
      blocks = 0;
      continue;
    }
    // A card takes a block every blockFrames_ / 44100 s; compute each deadline from the origin so
    // that rounding never accumulates.
    const auto due =
        origin + std::chrono::nanoseconds(blocks * blockFrames_ * int64_t{1'000'000'000} / kSampleRate);
    const auto now = Clock::now();
    if (now > due) {
      lateBlocks_.fetch_add(1, std::memory_order_relaxed);
      if (now - due > kResyncAfter) {
        origin = now;
        blocks = 0;
      }
      continue;
    }
    wake_.wait_until(lock, due, [this] { return quit_; });
  }
}

}  // namespace korbix
