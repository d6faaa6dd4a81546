#pragma once

#include <cstdint>

namespace korbix {

class TmainForm;

/// Plays the set on the two drives in turn, and asks for disc changes.
class SetPlayer {
 public:
  explicit SetPlayer(TmainForm& form);
  void playSet(int32_t fromIndex, int32_t fromFrame);
  void sb5Click();

 private:
  TmainForm& form_;
};

}  // namespace korbix
