#pragma once

#include <QFont>

namespace korbix {

/// The window's font: "MS Sans Serif" where the machine has it, else the system's sans-serif, at
/// the given pixel height (11 for the ordinary text, 16 for the banner).
QFont appFont(int pixelHeight = 11);

}  // namespace korbix
