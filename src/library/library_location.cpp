/*
 * Finds library files in a folder, reads them whole and puts old ones aside under unused names.
 * Candidates are matched by name without regard to ASCII case and listed newest first, so a caller
 * can take the front one. Setting aside either renames the file or writes given bytes as a copy;
 * both try the same series of stamped names and return the bare name, or an empty string on
 * failure.
 */
#include "library/library_location.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "runtime/atomic_write.h"

namespace korbix {

namespace {

// A set-aside name is tried with this many counters before giving up: beyond that something else
// goes wrong in the directory, and the rename's own error says what.
constexpr int kAsideNameAttempts = 1000;

// Characters outside ASCII become '\0' rather than being folded, so the Kelvin sign U+212A does
// not pass for 'k'.
char asciiLower(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u - 'A' + 'a');
  return u < 0x80 ? static_cast<char>(u) : '\0';
}

int preference(const QString& name) {
  if (name == QLatin1String(kLibraryWriteName)) return 0;
  if (name == QLatin1String(kLibraryReadName)) return 1;
  return 2;
}

}  // namespace

// Only `name` is lowered, so kLibraryReadName must itself be in lower case for anything to match.
bool isLibraryFileName(const QString& name) {
  const std::string_view wanted(kLibraryReadName);
  if (name.size() != static_cast<qsizetype>(wanted.size())) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (asciiLower(name[i]) != wanted[static_cast<size_t>(i)]) return false;
  }
  return true;
}

QStringList libraryFileNames(const QDir& dir) {
  struct Found {
    QString name;
    QDateTime modified;
  };
  std::vector<Found> found;
  QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    if (!isLibraryFileName(info.fileName())) continue;
    if (!info.isFile()) continue;  // a link to nothing, or to a directory, holds no library
    found.push_back({info.fileName(), info.lastModified()});
  }
  // Equal times fall back to the preferred spelling, then to the name itself, so the order never
  // depends on how the directory lists its entries.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.modified != b.modified) return a.modified > b.modified;
    if (preference(a.name) != preference(b.name)) return preference(a.name) < preference(b.name);
    return a.name < b.name;
  });
  QStringList names;
  for (const Found& f : found) names << f.name;
  return names;
}

namespace {

// Attempt 1 gives the bare stem, attempt 2 the stem with "-2" added, and so on.
QString asideName(const QString& name, const QString& why, const QString& stamp, int attempt) {
  const QString stem = QStringLiteral("%1.%2-%3").arg(name, why, stamp);
  return attempt == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(attempt);
}

bool nameIsFree(const QDir& dir, const QString& name) {
  const QFileInfo info(dir.filePath(name));
  // exists() follows links and is false for one that points nowhere, yet that link still occupies
  // the name.
  return !info.exists() && !info.isSymLink();
}

QString timeStamp() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

}  // namespace

QString setFileAside(const QDir& dir, const QString& name, const QString& why, QString* error) {
  // Taken once, so that the attempts differ only in their counter even if the clock moves on.
  const QString stamp = timeStamp();
  QFile file(dir.filePath(name));
  for (int n = 1; n <= kAsideNameAttempts; ++n) {
    const QString aside = asideName(name, why, stamp, n);
    if (!nameIsFree(dir, aside)) continue;
    // QFile::rename moves the link itself when `name` is a symbolic link, never what it points to.
    if (file.rename(dir.filePath(aside))) return aside;
    // A refused rename ends the search; only a name already in use leads to the next counter.
    break;
  }
  if (error != nullptr) *error = file.errorString();
  return {};
}

QString keepCopyAside(const QDir& dir, const QString& name, std::string_view bytes, const QString& why,
                      QString* error) {
  const QString stamp = timeStamp();
  for (int n = 1; n <= kAsideNameAttempts; ++n) {
    const QString aside = asideName(name, why, stamp, n);
    if (!nameIsFree(dir, aside)) continue;
    return writeFileAtomically(dir.filePath(aside), bytes, error) ? aside : QString();
  }
  if (error != nullptr) *error = QStringLiteral("no free name for a copy of %1").arg(name);
  return {};
}

std::optional<std::string> readWholeFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = file.errorString();
    return std::nullopt;
  }
  std::string bytes;
  const qint64 size = file.size();
  // The size is only a hint for the buffer; the loop reads until read() returns 0, so a file that
  // reports 0 or grows meanwhile is still read to its end.
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = file.read(buffer, sizeof buffer);
    if (n < 0) {
      if (error != nullptr) *error = file.errorString();
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace korbix
