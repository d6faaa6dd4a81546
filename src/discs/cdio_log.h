#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korbix {

/// Installs libcdio's log handler, once for the process (later calls do nothing). Every code path
/// that opens a libcdio handle calls it first.
///
/// libcdio 2.1's logging is not thread-safe: it guards against recursion with a plain static flag,
/// so two threads inside it at once can abort the process. Two things keep that window small: the
/// level filter, which libcdio applies before the flag, drops everything below a warning, and the
/// handler itself only copies the message into a small mutex-guarded buffer: no printing, no I/O,
/// nothing that could block a reader thread. The user-interface thread takes the messages out.
void installCdioLogHandler();

/// Thread-safe. How many messages libcdio has logged since the process started (dropped ones too).
uint64_t cdioLogCount();

/// Thread-safe. Takes the messages kept so far (oldest first), each "warning: ..." or "error: ...".
/// At most kCdioLogKept are kept; older ones are dropped but still counted.
std::vector<std::string> takeCdioLogMessages();

/// Enough to show what went wrong with a drive or an image without growing without bound on a
/// scratched disc that logs a warning for every bad read.
inline constexpr size_t kCdioLogKept = 64;

}  // namespace korbix
