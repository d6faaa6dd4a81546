#pragma once

namespace korbix {

class TmainForm;

/// The transport buttons, the thumb drag, the disk-title click and the timing probe.
class DeckControls {
 public:
  explicit DeckControls(TmainForm& form);

 private:
  TmainForm& form_;
};

}  // namespace korbix
