#pragma once

#include <QCoreApplication>
#include <QString>

namespace korbix {

/// A text of the window kept in a constant or a table: its English source, translated each time it
/// is shown. Constants are made before the program installs its translation, so they cannot hold
/// the translated text. Written as
/// `const TranslatedText kDone{"korbix::SetPlayer", QT_TRANSLATE_NOOP("korbix::SetPlayer", "Done.")};`
/// so that lupdate finds the source text.
struct TranslatedText {
  const char* context;
  const char* source;

  QString text() const { return QCoreApplication::translate(context, source); }
  operator QString() const { return text(); }
};

}  // namespace korbix
