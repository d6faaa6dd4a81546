#pragma once

#include <QDir>
#include <QStringList>

namespace korbix {

/// Removes from `dir` the temporary files that a save of the library or of a set left behind when
/// its process was killed before the rename (".Korbix.CDL.tmp-<pid>-<n>", ".backup.cds.tmp-<pid>-<n>"):
/// only names of that pattern for the library or a set, only regular files, and only those whose
/// process no longer runs, since a running one may be saving right now. Returns the names removed.
QStringList removeStaleTemporaryFiles(const QDir& dir);

}  // namespace korbix
