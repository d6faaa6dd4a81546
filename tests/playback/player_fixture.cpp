#include "player_fixture.h"

#include "shell/main_form.h"

namespace korbix::test {

namespace {
// Longer than any scenario here plays.
constexpr int64_t kHangLimitMs = 40 * 60 * 1000;
}  // namespace

PlayerFixture::PlayerFixture() {
  cd1 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd1"));
  cd2 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd2"));
}

void PlayerFixture::start() {
  ASSERT_TRUE(startForm());
  // A loop that never ends would hang the test binary: stop it, and fail.
  clock.after(kHangLimitMs, [this] {
    ADD_FAILURE() << "still running after " << kHangLimitMs << " ms of simulated time";
    if (form) form->stopRequested = true;
  });
}

QString PlayerFixture::panel(int i) const { return form->StatusBar->panelText(i); }

void PlayerFixture::recordPanel1() {
  if (recorder_ != 0) return;
  // Looked at after every millisecond of simulated time: no text that stays that long is missed.
  recorder_ = clock.addStepListener([this](int64_t) {
    if (!form) return;
    const QString text = panel(1);
    if (panel1Texts.empty() || panel1Texts.back() != text) panel1Texts.push_back(text);
  });
}

}  // namespace korbix::test
