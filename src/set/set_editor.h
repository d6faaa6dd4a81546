#pragma once

namespace korbix {

class TmainForm;

/// The handlers of the set list, the set buttons, the set name and the marker boxes.
class SetEditor {
 public:
  explicit SetEditor(TmainForm& form);

 private:
  TmainForm& form_;
};

}  // namespace korbix
