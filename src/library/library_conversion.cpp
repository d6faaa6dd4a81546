#include "library/library_conversion.h"

#include <QStringList>
#include <string>
#include <vector>

#include "library/atomic_write.h"
#include "library/code_page.h"
#include "library/library_file.h"
#include "library/library_location.h"

namespace korbix {

namespace {

/// Why `name` (read in `from`) cannot be written in `to`, or an empty text when it can.
QString whyUnkept(const std::string& name, const CodePage& from, const CodePage& to, std::string& converted) {
  const QString text = from.decode(name);
  const QStringList missing = to.unheld(text);
  if (!missing.isEmpty()) return QStringLiteral("cannot hold %1").arg(missing.join(QLatin1Char(' ')));
  converted = to.encode(text);
  if (converted.size() > kLibraryMaxText)
    return QStringLiteral("%1 bytes, more than the %2 a name may have")
        .arg(converted.size())
        .arg(kLibraryMaxText);
  return {};
}

/// Converts every name of `disks` in place; the names that cannot be kept, one line each.
QStringList convertNames(std::vector<LibraryFileDisk>& disks, const CodePage& from, const CodePage& to) {
  QStringList refused;
  auto convert = [&](std::string& name, const QString& where) {
    std::string converted;
    const QString why = whyUnkept(name, from, to, converted);
    if (why.isEmpty()) {
      name = std::move(converted);
    } else {
      refused << QStringLiteral("  %1 \"%2\": %3").arg(where, from.decode(name), why);
    }
  };
  for (size_t d = 0; d < disks.size(); ++d) {
    const QString disk = QStringLiteral("disk %1").arg(d + 1);
    convert(disks[d].name, disk);
    for (size_t t = 0; t < disks[d].tracks.size(); ++t)
      convert(disks[d].tracks[t].name, QStringLiteral("%1, track %2").arg(disk).arg(t + 1));
  }
  return refused;
}

LibraryConversion failed(const QString& message) {
  return {false, message};
}

}  // namespace

LibraryConversion convertLibrary(const QDir& dir, const CodePage& from, const CodePage& to) {
  const QStringList files = libraryFileNames(dir);
  if (files.isEmpty())
    return failed(QStringLiteral("There is no library file in %1.").arg(dir.absolutePath()));
  const QString name = files.front();
  const QString path = dir.absoluteFilePath(name);
  QString error;
  const std::optional<std::string> bytes = readWholeFile(path, &error);
  if (!bytes) return failed(QStringLiteral("Cannot open file %1: %2").arg(path, error));
  LibraryFileContent content = parseLibrary(*bytes);
  if (content.error != LibraryReadError::None)
    return failed(
        QStringLiteral("%1: %2; it was left as it was.").arg(path, libraryReadErrorText(content.error)));

  const QStringList refused = convertNames(content.disks, from, to);
  if (!refused.isEmpty()) {
    return failed(QStringLiteral("The library %1 was left as it was: these names cannot be kept in %2.\n%3\n"
                                 "Rename them (with --codepage %4), then convert again.")
                      .arg(path, to.name(), refused.join(QLatin1Char('\n')), from.name()));
  }
  // The old bytes are safe beside the file before the file itself changes.
  const QString aside = keepCopyAside(dir, name, *bytes, from.name(), &error);
  if (aside.isEmpty())
    return failed(
        QStringLiteral("The library %1 was left as it was: cannot keep a copy of it: %2").arg(path, error));
  if (!writeFileAtomically(path, serializeLibrary(content.disks), &error)) {
    return failed(QStringLiteral("The library %1 was left as it was: %2 (a copy is in %3)")
                      .arg(path, error, dir.absoluteFilePath(aside)));
  }
  return {true, QStringLiteral("The library %1 now holds its names in %2; the old file was kept as %3.\n"
                               "Start Korbix with --codepage %2 (or KORBIX_CODEPAGE=%2) from now on.")
                    .arg(path, to.name(), dir.absoluteFilePath(aside))};
}

}  // namespace korbix
