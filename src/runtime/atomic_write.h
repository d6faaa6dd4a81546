#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

namespace korbix {

/// Replaces the file at `path` by `bytes` so that the file holds, at every moment and after a crash
/// or power loss, either its old bytes whole or the new bytes whole: the bytes go to a temporary file
/// beside it, are flushed to the disk, and the temporary file is renamed over the old one. A symbolic
/// link at `path` is followed, so the file it points to is replaced and the link stays. A new file
/// keeps the permissions of the file it replaces.
///
/// On failure (the directory is not writable, the disk is full, the medium fails) the old file is
/// untouched, the temporary file is removed, `error` (if given) says why, and the result is false.
bool writeFileAtomically(const QString& path, std::string_view bytes, QString* error = nullptr);

/// The first half of writeFileAtomically, for a change of several files that must happen to all of
/// them or to none: the new bytes are in a temporary file beside the file, on the disk, and the file
/// itself is as it was. Each staged write ends in exactly one of commit() and abandon() (the
/// destructor abandons one that was neither).
class StagedFile {
 public:
  /// Writes `bytes` beside `path` as writeFileAtomically does, up to the rename; false with
  /// `error` (if given) set, and nothing left behind, when that fails.
  bool stage(const QString& path, std::string_view bytes, QString* error = nullptr);
  /// Renames the staged bytes over the file; false with `error` set (the file then as it was, the
  /// temporary file removed) when the system refuses.
  bool commit(QString* error = nullptr);
  /// Removes the staged bytes; the file stays as it was.
  void abandon();

  StagedFile() = default;
  ~StagedFile() { abandon(); }
  StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  /// The file the bytes go to (a symbolic link at the path given followed).
  QString target() const { return target_; }

 private:
  QString target_;
  QByteArray tempName_;  // empty: nothing staged
};

}  // namespace korbix
