#include "runtime/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "runtime/regular_file.h"

namespace korbix {

namespace {

// A temporary name is tried this many times before the save gives up: another one exists only when
// a save of an earlier run crashed at that very name, or another program instance saves right now.
constexpr int kTemporaryNameAttempts = 100;

QString errnoText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString* error, const QString& what, int errorNumber) {
  if (error != nullptr) *error = QStringLiteral("%1: %2").arg(what, errnoText(errorNumber));
  return false;
}

/// The file the bytes must end up in: `path` itself, or the file a symbolic link there points to.
QString finalPath(const QString& path) {
  QFileInfo info(path);
  // Links to links are followed too, a bounded number of times so that a loop cannot hang the save.
  for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) info.setFile(info.symLinkTarget());
  return info.absoluteFilePath();
}

/// Makes the rename itself durable: the directory entry is on the disk once its directory is synced.
void syncDirectory(const QByteArray& directory) {
  const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the file is in place already; only its durability across a power loss is less
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool StagedFile::stage(const QString& path, std::string_view bytes, QString* error) {
  abandon();
  const QString target = finalPath(path);
  const QFileInfo targetInfo(target);
  const QByteArray targetName = QFile::encodeName(target);
  const QByteArray directory = QFile::encodeName(targetInfo.absolutePath());

  // A file the user made read-only stays as it is, as it would if it were written in place.
  if (targetInfo.exists() && ::access(targetName.constData(), W_OK) != 0) {
    return fail(error, QCoreApplication::translate("korbix::RescueCopy", "Cannot write %1").arg(target),
                errno);
  }

  int fd = -1;
  QByteArray tempName;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    tempName = directory + "/." + QFile::encodeName(targetInfo.fileName()) + ".tmp-" +
               QByteArray::number(static_cast<qint64>(::getpid())) + "-" + QByteArray::number(attempt);
    fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      return fail(
          error,
          QCoreApplication::translate("korbix::RescueCopy", "Cannot create a file beside %1").arg(target),
          errno);
  }
  if (fd < 0)
    return fail(
        error,
        QCoreApplication::translate("korbix::RescueCopy", "Cannot create a file beside %1").arg(target),
        EEXIST);

  auto abandonTemporary = [&](const QString& what) {
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.constData());
    return fail(error, what, saved);
  };

  struct stat old {};
  if (::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Best effort: a file that others could read stays readable to them.
    (void)::fchmod(fd, old.st_mode & 07777);
  }
  if (!writeFully(fd, bytes))
    return abandonTemporary(QCoreApplication::translate("korbix::RescueCopy", "Cannot write %1").arg(target));
  if (::fsync(fd) != 0)
    return abandonTemporary(QCoreApplication::translate("korbix::RescueCopy", "Cannot flush %1").arg(target));
  const int closeResult = ::close(fd);
  fd = -1;
  if (closeResult != 0)
    return abandonTemporary(QCoreApplication::translate("korbix::RescueCopy", "Cannot write %1").arg(target));
  target_ = target;
  tempName_ = tempName;
  return true;
}

bool StagedFile::commit(QString* error) {
  if (tempName_.isEmpty())
    return fail(error,
                QCoreApplication::translate("korbix::RescueCopy", "Nothing to write to %1").arg(target_),
                EINVAL);
  const QByteArray targetName = QFile::encodeName(target_);
  if (::rename(tempName_.constData(), targetName.constData()) != 0) {
    const int saved = errno;
    abandon();
    return fail(error, QCoreApplication::translate("korbix::RescueCopy", "Cannot replace %1").arg(target_),
                saved);
  }
  tempName_.clear();
  syncDirectory(QFile::encodeName(QFileInfo(target_).absolutePath()));
  return true;
}

void StagedFile::abandon() {
  if (tempName_.isEmpty()) return;
  ::unlink(tempName_.constData());
  tempName_.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    abandon();
    target_ = std::move(other.target_);
    tempName_ = std::move(other.tempName_);
    other.tempName_.clear();
  }
  return *this;
}

bool writeFileAtomically(const QString& path, std::string_view bytes, QString* error) {
  StagedFile file;
  return file.stage(path, bytes, error) && file.commit(error);
}

}  // namespace korbix
