/*
 * Sizes the font in pixels, not points, whatever the screen's DPI.
 */
#include "shell/app_font.h"

namespace korbix {

QFont appFont(int pixelHeight) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  return font;
}

}  // namespace korbix
