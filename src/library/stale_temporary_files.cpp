#include "library/stale_temporary_files.h"

#include <signal.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

#include "library/library_location.h"

namespace korbix {

namespace {

/// What writeFileAtomically names its temporary file: a dot, the target's name, ".tmp-", the
/// process id and a counter.
const QRegularExpression& temporaryName() {
  static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.tmp-([0-9]{1,10})-([0-9]{1,3})$"));
  return pattern;
}

bool isOurTarget(const QString& name) {
  return isLibraryFileName(name) || name.endsWith(QStringLiteral(".cds"), Qt::CaseInsensitive);
}

bool processGone(qint64 pid) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  // Signal 0 only asks whether the process exists; EPERM means it does, as another user's.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

QStringList removeStaleTemporaryFiles(const QDir& dir) {
  QStringList removed;
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = temporaryName().match(name);
    if (!match.hasMatch() || !isOurTarget(match.captured(1))) continue;
    const QFileInfo info(dir.filePath(name));
    if (info.isSymLink() || !info.isFile()) continue;
    if (!processGone(match.captured(2).toLongLong())) continue;
    if (QFile::remove(info.filePath())) removed << name;
  }
  return removed;
}

}  // namespace korbix
