#include "broadcast/broadcaster.h"

#include <chrono>

#include "engine/audio_engine.h"
#include "runtime/clock.h"

namespace korbix {

Broadcaster::Broadcaster(AudioEngine& engine) : engine_(engine) {}

Broadcaster::~Broadcaster() { stop(); }

bool Broadcaster::start(const BroadcastTarget& target, std::string* whyNot) {
  stop();
  std::unique_ptr<StreamEncoder> encoder = makeStreamEncoder(target.codec, target.bitrateKbps, whyNot);
  if (!encoder) return false;
  std::unique_ptr<StreamConnection> connection = makeShoutConnection(target, whyNot);
  if (!connection) return false;
  tap_ = std::make_unique<MasterTap>(kTapFrames);
  session_ = std::make_unique<BroadcastSession>(*tap_, std::move(encoder), std::move(connection));
  target_ = target.describe();
  quit_ = false;
  engine_.setMasterTap(tap_.get(), AudioEngine::TapSlot::broadcast);
  thread_ = std::thread([this] { run(); });
  return true;
}

void Broadcaster::stop() {
  if (!thread_.joinable()) return;
  // The engine lets go of the tap first, so the last pass the thread makes holds everything played.
  engine_.setMasterTap(nullptr, AudioEngine::TapSlot::broadcast);
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Broadcaster::titleAt(SampleFrames frame, StreamTitle title) {
  if (session_) session_->titleAt(frame, std::move(title));
}

BroadcastStatus Broadcaster::status() const {
  return session_ ? session_->status() : BroadcastStatus{};
}

void Broadcaster::run() {
  // The network runs in real time, whatever clock the rest of the program goes by.
  RealClock clock;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    lock.unlock();
    session_->pass(clock.nowMs());
    lock.lock();
    wake_.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return quit_; });
  }
  lock.unlock();
  session_->pass(clock.nowMs());
  session_->finish();
}

}  // namespace korbix
