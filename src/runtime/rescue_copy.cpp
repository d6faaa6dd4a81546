#include "runtime/rescue_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "runtime/regular_file.h"

namespace korbix {

namespace {

// Copies of one second are told apart by a number; more than this many in one second is no save.
constexpr int kCopyNameAttempts = 100;

QString errnoText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

/// Writes a new file at `path`, never an existing one. Gives 0, EEXIST when the name is taken, or
/// the error that stopped it (the half-written file is removed then).
int writeNewFile(const QString& path, std::string_view bytes) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const bool written = writeFully(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (written && closed) return 0;
  ::unlink(name.constData());
  return written ? EIO : writeError;
}

}  // namespace

RescueCopy keepRescueCopy(const QString& directory, const QString& fileName, std::string_view bytes) {
  if (directory.isEmpty())
    return {{}, QCoreApplication::translate("korbix::RescueCopy", "there is no folder for rescue copies")};
  if (!QDir().mkpath(directory))
    return {{},
            QCoreApplication::translate("korbix::RescueCopy", "Cannot create the folder %1: %2")
                .arg(directory, errnoText(errno))};
  const QString stem =
      QStringLiteral("%1/%2-%3")
          .arg(directory, fileName, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
  for (int n = 1; n <= kCopyNameAttempts; ++n) {
    const QString path = n == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n);
    const int error = writeNewFile(path, bytes);
    if (error == 0) return {path, {}};
    if (error != EEXIST)
      return {{},
              QCoreApplication::translate("korbix::RescueCopy", "Cannot write %1: %2")
                  .arg(path, errnoText(error))};
  }
  return {
      {},
      QCoreApplication::translate("korbix::RescueCopy", "Cannot write %1: %2").arg(stem, errnoText(EEXIST))};
}

QString failedSaveText(const QString& firstLine, const QString& reason, const QString& what,
                       const RescueCopy& copy) {
  QString text = firstLine + QStringLiteral("\n\n") + reason + QLatin1Char('.');
  if (copy.kept()) {
    text += QCoreApplication::translate("korbix::RescueCopy", "\nA copy of %1 was kept as %2.")
                .arg(what, copy.path);
  } else {
    text += QCoreApplication::translate("korbix::RescueCopy", "\n%1 could not be kept: %2.")
                .arg(what.left(1).toUpper() + what.mid(1), copy.error);
  }
  return text;
}

}  // namespace korbix
