#pragma once

#include <QByteArray>
#include <QString>

namespace korbix {

/// Track names in set files are single bytes in the code page of the options (windows-1251 unless
/// told otherwise). A code page this machine cannot convert falls back to Latin-1, which maps every
/// byte to one character and back, so a name read from a file is always written back unchanged.
QByteArray encodeName(const QString& name, const QString& codePage);
QString decodeName(const QByteArray& bytes, const QString& codePage);

}  // namespace korbix
