#pragma once

#include <QLockFile>
#include <QString>
#include <optional>

namespace korbix {

/// One running Korbix owns its data folder, for as long as it runs: two copies on one folder would
/// each write their own library and set over the other's at exit. The lock is the file
/// ".korbix.lock" in the folder (with the holder's process, program and host in it). A lock left by
/// a Korbix that crashed is taken over: its process is gone, its process ID now names another
/// program, or the machine has restarted since.
class FolderLock {
 public:
  /// Who holds a folder.
  struct Holder {
    qint64 pid = 0;
    QString host;
    /// On this machine: the only place its window can be reached.
    bool here = true;
  };

  explicit FolderLock(const QString& folder);

  /// Takes the folder for this run; false when another Korbix holds it (holder()) or the lock file
  /// cannot be made (error()).
  bool take();
  /// The Korbix that holds the folder, after take() found one.
  const std::optional<Holder>& holder() const { return holder_; }
  /// Why take() could make no lock file (a folder the user may not write, a full disk); empty when
  /// another Korbix holds it.
  const QString& error() const { return error_; }
  /// "process 1234", with the host when it is another machine's.
  QString holderText() const;
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
  QLockFile lock_;
  std::optional<Holder> holder_;
  QString error_;
};

}  // namespace korbix
