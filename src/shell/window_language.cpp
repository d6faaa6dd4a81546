/*
 * Finds the program's translation files and installs the translators for the chosen language. The
 * program's own translation is loaded first, and Qt's texts follow only if that succeeds; the
 * returned code tells the caller which language resulted.
 */
#include "shell/window_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace korbix {

QStringList translationFolders() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  return {programFolder + QStringLiteral("/translations"),
          QDir::cleanPath(programFolder + QStringLiteral("/../share/korbix/translations"))};
}

QStringList availableWindowLanguages(const QStringList& folders) {
  QStringList codes;
  for (const QString& folder : folders) {
    for (const QString& file : QDir(folder).entryList({QStringLiteral("korbix_*.qm")}, QDir::Files))
      codes << file.mid(7).chopped(3);
  }
  codes.sort();
  // A language may be present in both folders.
  codes.removeDuplicates();
  return codes;
}

QString installWindowLanguage(QCoreApplication& app, const QString& language) {
  if (language == QLatin1String("en")) return language;
  const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
  auto* own = new QTranslator(&app);
  bool found = false;
  for (const QString& folder : translationFolders()) {
    if (own->load(locale, QStringLiteral("korbix"), QStringLiteral("_"), folder)) {
      found = true;
      break;
    }
  }
  if (!found) {
    // English, or a language the program has no translation for: Qt's boxes stay English too, so
    // that a box does not mix two languages.
    delete own;
    return QStringLiteral("en");
  }
  QCoreApplication::installTranslator(own);
  auto* qt = new QTranslator(&app);
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    // Without Qt's own translation the window's texts stay translated; just Qt's texts remain
    // English.
    delete qt;
  }
  // Drops the territory: "de_AT" becomes "de".
  return own->language().section(u'_', 0, 0);
}

}  // namespace korbix
