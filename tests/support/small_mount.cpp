#include "small_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace korbix::test {

namespace {
// Its root as a fresh folder has it: the test may write there, others may look.
constexpr int kRootMode = 0755;
// What tmpfs gives a file's bytes in.
constexpr qint64 kPageBytes = 4096;
}  // namespace

SmallMount::SmallMount(qint64 bytes) {
  if (!dir_.isValid()) return;
  const QByteArray options =
      "size=" + QByteArray::number(bytes) + ",mode=" + QByteArray::number(kRootMode, 8);
  mounted_ =
      ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallMount::~SmallMount() {
  if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

QString SmallMount::filePath(const QString& name) const {
  return QDir(dir_.path()).filePath(name);
}

bool SmallMount::makeReadOnly() {
  return mounted_ && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                             MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool SmallMount::fill() {
  if (!mounted_) return false;
  const QByteArray name = QFile::encodeName(filePath(QStringLiteral("filler")));
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  bool full = false;
  // Block by block, then byte by byte, so that not one byte of room is left.
  for (size_t size : {block.size(), size_t{1}}) {
    while (true) {
      const ssize_t n = ::write(fd, block.data(), size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        full = errno == ENOSPC;
        break;
      }
    }
  }
  ::close(fd);
  return full;
}

bool SmallMount::leaveRoom(int pages) {
  if (!fill()) return false;
  QFile filler(filePath(QStringLiteral("filler")));
  // The filler's last page may be in part only: it is taken all the same.
  const qint64 kept = ((filler.size() + kPageBytes - 1) / kPageBytes - pages) * kPageBytes;
  return filler.resize(std::max<qint64>(kept, 0));
}

}  // namespace korbix::test
