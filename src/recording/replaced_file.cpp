#include "recording/replaced_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace korbix {

namespace {

bool writeAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// No fsync: it would hold up the window's thread, which writes the track list and the cue sheet
// while a set plays, behind the disk's queue of recorded audio.
bool replaceText(const std::string& path, const std::string& text, std::string& error) {
  const std::string aside = path + ".part";
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && writeAll(fd, text);
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(aside.c_str(), path.c_str()) == 0;
  if (ok) return true;
  std::remove(aside.c_str());
  error = "Cannot write " + path;
  return false;
}

}  // namespace korbix
