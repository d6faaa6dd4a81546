#pragma once

#include <QString>
#include <string>
#include <vector>

#include "clocked_cd_drive.h"
#include "form_fixture.h"

namespace korbix::test {

/// Lengths in frames.
inline constexpr int32_t kSecond = 75;
inline constexpr int32_t kMinute = 60 * kSecond;

/// The window with two drives whose positions follow the simulated clock.
class PlayerFixture : public FormFixture {
 protected:
  PlayerFixture();

  /// Starts the window with cd1 and cd2 as CD1 and CD2.
  void start();

  /// Status panel `i`'s text.
  QString panel(int i) const;
  /// The drive of deck `deck`.
  ClockedCdDrive& drive(int deck) { return deck == 0 ? *cd1 : *cd2; }

  /// Records every text status panel 1 shows, in order (consecutive repeats once).
  void recordPanel1();
  std::vector<QString> panel1Texts;

  /// Three discs with a few long tracks each.
  TestDisc discA{"11111", {4 * kMinute, 5 * kMinute, 3 * kMinute}};
  TestDisc discB{"22222", {6 * kMinute, 4 * kMinute}};
  TestDisc discC{"33333", {5 * kMinute, 5 * kMinute, 5 * kMinute}};

  ClockedCdDrive* cd1 = nullptr;
  ClockedCdDrive* cd2 = nullptr;

 private:
  int recorder_ = 0;
};

}  // namespace korbix::test
