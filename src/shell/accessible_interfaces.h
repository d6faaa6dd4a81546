#pragma once

namespace korbix {

/// Hands Qt the accessible interfaces the program gives its own kinds of control, before Qt's
/// own: the volume sliders read in decibels, the status panels read by their texts, the main
/// window as a window (a plain QWidget would be a filler, and a screen reader would find no
/// window to name). Once per process; later calls do nothing. User-interface thread only.
void installAccessibleInterfaces();

}  // namespace korbix
