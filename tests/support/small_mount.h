#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korbix::test {

/// A tiny tmpfs of the test's own, for the failures that only a real file system gives: one made
/// read-only, or one that is full. Mounting needs root (the test machine runs the tests as root);
/// elsewhere `mounted()` is false and the test skips.
class SmallMount {
 public:
  /// A file system of `bytes` bytes (rounded up to whole pages), writable.
  explicit SmallMount(qint64 bytes = 256 * 1024);
  ~SmallMount();
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const;

  /// From now on nothing can be written here, not even by root.
  bool makeReadOnly();
  /// Fills the free room with a file of its own, so that the next write fails for want of space.
  bool fill();
  /// Fills it but for `pages` pages of 4 KiB: writes of a page or less then succeed that many times.
  bool leaveRoom(int pages);

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace korbix::test
