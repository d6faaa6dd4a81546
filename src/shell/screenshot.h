#pragma once

#include <QString>

class QWidget;

namespace korbix {

/// Writes a PNG of the window's client area; false when the file cannot be written.
bool writeScreenshot(QWidget& window, const QString& file);

}  // namespace korbix
