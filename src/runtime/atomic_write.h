#pragma once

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

}  // namespace korbix
