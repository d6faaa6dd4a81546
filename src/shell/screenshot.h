#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace korbix {

/// Writes a PNG of the window's client area; false when the file cannot be written.
bool writeScreenshot(QWidget& window, const QString& file);

/// Brings forward the page of `pages` named `name` ("CDPlayer", "MixUp", "CDLib": its English caption,
/// whatever language the tab shows); false when there is none.
bool showPage(QTabWidget& pages, const QString& name);

}  // namespace korbix
