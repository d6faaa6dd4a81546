#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace korbix {

/// Where the program looks for its .qm files: beside it (the build tree), then under
/// share/korbix/translations of its prefix (installed).
QStringList translationFolders();

/// The languages the window can speak besides English, the language of its texts in the code: the
/// codes ("de", "ru") of the "korbix_<code>.qm" files in `folders`, in order.
QStringList availableWindowLanguages(const QStringList& folders = translationFolders());

/// Puts the window's texts, and Qt's own (the boxes' buttons, the file dialogs), into `language`
/// ("ru", "de"; "en" keeps English; empty: the user's locale, from LANGUAGE, LC_ALL, LC_MESSAGES and
/// LANG). The translators belong to `app`. Returns the language the window's texts now speak: "en"
/// when no translation of the program's own was found for it.
QString installWindowLanguage(QCoreApplication& app, const QString& language);

}  // namespace korbix
