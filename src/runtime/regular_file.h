#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korbix {

/// Opens `path` for reading if it is a regular file, without ever waiting in the open: a FIFO, a
/// device or a folder given where a file belongs would otherwise hold the calling thread (opening a
/// FIFO waits for a writer, a tape or serial device for its hardware). Returns the descriptor, in
/// blocking mode again and closed on exec, or -1 with the reason in `error`, such as "it is a FIFO,
/// not a file" or "No such file or directory".
int openRegularFile(const std::string& path, std::string& error);

/// What a path that is not a regular file names, for messages: "a FIFO", "a folder"; empty for a
/// regular file or a kind without a name.
std::string fileKindText(unsigned mode);

/// Reads `size` bytes at `offset` of the open file `fd` (a read interrupted by a signal goes on);
/// false when the file gives fewer.
bool readFullyAt(int fd, int64_t offset, size_t size, char* into);

/// Writes all of `bytes` to the open file `fd` (a write interrupted by a signal goes on); false
/// with errno set when the system refuses a part of it.
bool writeFully(int fd, std::string_view bytes);

}  // namespace korbix
