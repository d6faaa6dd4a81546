#include "shell/screenshot.h"

#include <QPixmap>
#include <QWidget>

namespace korbix {

bool writeScreenshot(QWidget& window, const QString& file) {
  window.ensurePolished();
  return window.grab().save(file, "PNG");
}

}  // namespace korbix
