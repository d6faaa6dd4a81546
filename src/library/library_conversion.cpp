#include "library/library_conversion.h"

#include "library/code_page.h"
#include "library/library_file.h"
#include "library/library_location.h"
#include "runtime/atomic_write.h"

namespace korbix {

QString convertName(const std::string& name, const CodePage& from, const CodePage& to, size_t maxBytes,
                    std::string& converted) {
  const QString text = from.decode(name);
  const QStringList missing = to.unheld(text);
  if (!missing.isEmpty()) return QStringLiteral("cannot hold %1").arg(missing.join(QLatin1Char(' ')));
  converted = to.encode(text);
  if (converted.size() > maxBytes)
    return QStringLiteral("%1 bytes, more than the %2 a name may have").arg(converted.size()).arg(maxBytes);
  return {};
}

namespace {

/// Converts every name of `disks` in place; adds a line to `refused` for each one that cannot be kept.
void convertNames(const QString& file, std::vector<LibraryFileDisk>& disks, const CodePage& from,
                  const CodePage& to, QStringList& refused) {
  auto convert = [&](std::string& name, const QString& where) {
    std::string converted;
    const QString why = convertName(name, from, to, kLibraryMaxText, converted);
    if (why.isEmpty()) {
      name = std::move(converted);
    } else {
      refused << QStringLiteral("  %1, %2 \"%3\": %4").arg(file, where, from.decode(name), why);
    }
  };
  for (size_t d = 0; d < disks.size(); ++d) {
    const QString disk = QStringLiteral("disk %1").arg(d + 1);
    convert(disks[d].name, disk);
    for (size_t t = 0; t < disks[d].tracks.size(); ++t)
      convert(disks[d].tracks[t].name, QStringLiteral("%1, track %2").arg(disk).arg(t + 1));
  }
}

}  // namespace

ConversionCheck checkLibraryConversion(const QDir& dir, const CodePage& from, const CodePage& to) {
  ConversionCheck check;
  const QStringList files = libraryFileNames(dir);
  if (files.isEmpty()) {
    check.error = QStringLiteral("There is no library file in %1.").arg(dir.absolutePath());
    return check;
  }
  const QString name = files.front();
  QString error;
  std::optional<std::string> bytes = readWholeFile(dir.absoluteFilePath(name), &error);
  if (!bytes) {
    check.error = QStringLiteral("Cannot open file %1: %2").arg(dir.absoluteFilePath(name), error);
    return check;
  }
  LibraryFileContent content = parseLibrary(*bytes);
  if (content.error != LibraryReadError::None) {
    check.error =
        QStringLiteral("%1: %2").arg(dir.absoluteFilePath(name), libraryReadErrorText(content.error));
    return check;
  }
  convertNames(name, content.disks, from, to, check.refused);
  check.files.push_back({name, std::move(*bytes), serializeLibrary(content.disks)});
  return check;
}

LibraryConversion applyConversion(const QDir& dir, const ConversionCheck& check, const CodePage& from,
                                  const CodePage& to) {
  const QString where = dir.absolutePath();
  if (!check.error.isEmpty())
    return {false, QStringLiteral("%1\nThe files in %2 were left as they were.").arg(check.error, where)};
  if (!check.refused.isEmpty()) {
    return {false,
            QStringLiteral("The files in %1 were left as they were: these names cannot be kept in %2.\n"
                           "%3\nRename them (with --codepage %4), then convert again.")
                .arg(where, to.name(), check.refused.join(QLatin1Char('\n')), from.name())};
  }
  QStringList done;
  for (const FileConversion& file : check.files) {
    QString error;
    // The old bytes are safe beside the file before the file itself changes.
    const QString aside = keepCopyAside(dir, file.name, file.before, from.name(), &error);
    if (aside.isEmpty()) {
      done << QStringLiteral("%1 was left as it was: cannot keep a copy of it: %2").arg(file.name, error);
      return {false, done.join(QLatin1Char('\n'))};
    }
    if (!writeFileAtomically(dir.absoluteFilePath(file.name), file.after, &error)) {
      done << QStringLiteral("%1 was left as it was: %2 (a copy is %3)").arg(file.name, error, aside);
      return {false, done.join(QLatin1Char('\n'))};
    }
    done << QStringLiteral("%1 now holds its names in %2; the old file was kept as %3.")
                .arg(file.name, to.name(), aside);
  }
  done << QStringLiteral("In %1. Start Korbix with --codepage %2 (or KORBIX_CODEPAGE=%2) from now on.")
              .arg(where, to.name());
  return {true, done.join(QLatin1Char('\n'))};
}

LibraryConversion convertLibrary(const QDir& dir, const CodePage& from, const CodePage& to) {
  return applyConversion(dir, checkLibraryConversion(dir, from, to), from, to);
}

}  // namespace korbix
