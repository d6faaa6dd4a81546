#include "set/set_editor.h"

#include "shell/main_form.h"

namespace korbix {

// Placeholder until the set editor is built.
SetEditor::SetEditor(TmainForm& form) : form_(form) {}

}  // namespace korbix
