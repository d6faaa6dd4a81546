#pragma once

#include <QFont>

namespace korbix::test {

/// The font the program sets for the whole application at start-up, made as the window's code
/// makes it (shell/app_font.cpp), so that the tests that build the window's parts without the
/// window measure text as the program does. tests/shell checks that the two agree.
inline QFont programFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace korbix::test
