/*
 * Simulates a disc drive whose behaviour a test scripts from one thread while a worker thread uses
 * it as a device. Both sides work on one FakeDrive under its mutex: the setters change what the
 * next device call sees, and the device calls leave counts and speeds to read back. Reads and tray
 * openings count themselves, wake waiters, then block while held, so a test can hold, wait for the
 * call to arrive, change the state and release.
 */
#include "fake_drive_device.h"

#include <algorithm>
#include <utility>

#include "test_discs.h"

namespace korbix::test {

class FakeDriveDevice final : public DriveDevice {
 public:
  FakeDriveDevice(FakeDrive& state, std::string path) : state_(state), path_(std::move(path)) {}

  std::string path() const override { return path_; }
  std::string vendor() override { return "KORBIX"; }
  std::string model() override { return "Test Drive"; }

  DriveStatus status() override {
    std::lock_guard lock(state_.mutex_);
    return state_.status_;
  }

  bool mediaChanged() override {
    std::lock_guard lock(state_.mutex_);
    // Reading clears the flag, so several raises between two polls are reported as one change.
    return std::exchange(state_.mediaChanged_, false);
  }

  std::optional<LoadedDisc> loadDisc() override {
    std::lock_guard lock(state_.mutex_);
    ++state_.loads_;
    return state_.disc_;
  }

  void unloadDisc() override {
    std::lock_guard lock(state_.mutex_);
    ++state_.unloads_;
  }

  bool readAudio(int32_t lba, int count, int16_t* out) override {
    std::function<bool(int32_t, int)> fails;
    {
      std::unique_lock lock(state_.mutex_);
      ++state_.reads_;
      state_.changed_.notify_all();
      // The wait gives up the mutex, so the test can still script the drive while a read is held.
      state_.changed_.wait(lock, [this] { return !state_.readsHeld_; });
      // Checked after the hold, so a status set during it decides this read; on failure `out` is
      // left untouched.
      if (state_.status_ != DriveStatus::discOk) return false;
      // Copied so that the predicate runs without the mutex; it may then call FakeDrive's own
      // methods, which would deadlock under the lock.
      fails = state_.fails_;
    }
    if (fails && fails(lba, count)) return false;
    fillRamp(lba, count, out);
    return true;
  }

  bool setSpeed(int speed) override {
    std::lock_guard lock(state_.mutex_);
    state_.speeds_.push_back(speed);
    return true;
  }

  bool openTray() override {
    std::unique_lock lock(state_.mutex_);
    ++state_.trayOpens_;
    state_.changed_.notify_all();
    state_.changed_.wait(lock, [this] { return !state_.trayHeld_; });
    // Status and flag change only once the tray is released; until then status() still gives the
    // old state.
    state_.status_ = DriveStatus::trayOpen;
    state_.mediaChanged_ = true;
    return true;
  }

  bool closeTray() override {
    std::lock_guard lock(state_.mutex_);
    ++state_.trayCloses_;
    // A disc on the tray spins up first; the test says when it is ready.
    state_.status_ = state_.disc_ ? DriveStatus::notReady : DriveStatus::noDisc;
    return true;
  }

 private:
  FakeDrive& state_;
  std::string path_;
};

// The device keeps a reference to this object, which must outlive it; devices made from one
// FakeDrive share its script and counts.
std::unique_ptr<DriveDevice> FakeDrive::device(std::string path) {
  return std::make_unique<FakeDriveDevice>(*this, std::move(path));
}

void FakeDrive::setStatus(DriveStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void FakeDrive::setDisc(std::optional<LoadedDisc> disc) {
  std::lock_guard lock(mutex_);
  // Unlike insert(), this leaves the status and the media-changed flag as they are.
  disc_ = std::move(disc);
}

void FakeDrive::insert(DiscToc toc, std::string title) {
  std::lock_guard lock(mutex_);
  disc_ = LoadedDisc{std::move(toc), std::move(title), {}};
  status_ = DriveStatus::discOk;
  mediaChanged_ = true;
}

void FakeDrive::raiseMediaChanged() {
  std::lock_guard lock(mutex_);
  mediaChanged_ = true;
}

void FakeDrive::setReadFailure(std::function<bool(int32_t, int)> fails) {
  std::lock_guard lock(mutex_);
  fails_ = std::move(fails);
}

void FakeDrive::holdTray() {
  std::lock_guard lock(mutex_);
  trayHeld_ = true;
}

void FakeDrive::holdReads() {
  std::lock_guard lock(mutex_);
  readsHeld_ = true;
}

void FakeDrive::release() {
  {
    std::lock_guard lock(mutex_);
    trayHeld_ = false;
    readsHeld_ = false;
  }
  // Held reads and held tray openings wait on the same condition variable, as do the test's waits,
  // so all are woken to recheck.
  changed_.notify_all();
}

std::vector<int> FakeDrive::speeds() const {
  std::lock_guard lock(mutex_);
  return speeds_;
}

int FakeDrive::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

int FakeDrive::loads() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

int FakeDrive::unloads() const {
  std::lock_guard lock(mutex_);
  return unloads_;
}

int FakeDrive::trayOpens() const {
  std::lock_guard lock(mutex_);
  return trayOpens_;
}

int FakeDrive::trayCloses() const {
  std::lock_guard lock(mutex_);
  return trayCloses_;
}

// Returns once the call has begun, even if it is still held. The count is never reset: after two
// openings, wait for 3 to catch the next.
void FakeDrive::waitForTrayOpens(int count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return trayOpens_ >= count; });
}

void FakeDrive::waitForReads(int count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return reads_ >= count; });
}

}  // namespace korbix::test
