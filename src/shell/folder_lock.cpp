#include "shell/folder_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

namespace korbix {

FolderLock::FolderLock(const QString& folder)
    : folder_(QDir(folder).absolutePath()), lock_(QDir(folder).filePath(QStringLiteral(".korbix.lock"))) {
  // Held for the whole run, however long: only a holder that is gone makes a lock stale, never age.
  lock_.setStaleLockTime(0);
}

bool FolderLock::take() {
  holder_.reset();
  error_.clear();
  if (lock_.tryLock(0)) return true;
  if (lock_.error() == QLockFile::LockFailedError) {
    Holder holder;
    lock_.getLockInfo(&holder.pid, &holder.host, nullptr);
    holder.here = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    holder_ = holder;
  } else {
    error_ = QStringLiteral("cannot make the lock file %1").arg(lock_.fileName());
  }
  return false;
}

QString FolderLock::holderText() const {
  if (!holder_) return {};
  const QString process = QCoreApplication::translate("korbix::FolderLock", "process %1").arg(holder_->pid);
  return holder_->here
             ? process
             : QCoreApplication::translate("korbix::FolderLock", "%1 on %2").arg(process, holder_->host);
}

}  // namespace korbix
