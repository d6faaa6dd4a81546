#pragma once

class QWidget;

namespace korbix {

/// Gives the controls on `window` what a screen reader says for them: a name (a label keeps its
/// text, which is what it shows) and a description of what the control is for, followed by its
/// tool tip (its keys), by the table in accessible_names.cpp, which knows every control of the
/// main window by its object name. The parts Qt builds inside a named control (a scroll area's
/// view and scroll bars, a tab widget's pages) are named after it.
///
/// Run when the window is built, and again by whoever adds controls to it later; a control the
/// window does not have (the headphone controls, without headphones) is passed over. The timeline's
/// entries and envelope points, which come and go with the set, name themselves.
void nameControls(QWidget& window);

}  // namespace korbix
