/*
 * Renders a window into a PNG file, whether or not it is on the screen, and selects a tab page by
 * its widget's object name.
 */
#include "shell/screenshot.h"

#include <QPixmap>
#include <QTabWidget>
#include <QWidget>

namespace korbix {

bool writeScreenshot(QWidget& window, const QString& file) {
  window.ensurePolished();
  return window.grab().save(file, "PNG");
}

bool showPage(QTabWidget& pages, const QString& name) {
  for (int i = 0; i < pages.count(); ++i) {
    if (pages.widget(i)->objectName() == name) {
      pages.setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

}  // namespace korbix
