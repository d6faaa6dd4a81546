#pragma once

#include <QDir>
#include <QString>

namespace korbix {

class CodePage;

struct LibraryConversion {
  bool ok = false;
  /// What was done, or why nothing was: for the user, naming the files and any name that cannot
  /// be kept.
  QString message;
};

/// Rewrites the library file of `dir` with its names in `to` instead of `from`, for a DJ who moves
/// a library to another code page once (to UTF-8, so that names in any script can be typed).
///
/// Either every name is kept or nothing changes: a name with a character that `to` cannot hold, or
/// one that would no longer fit in the file's 127 bytes, refuses the whole conversion and the
/// message names each such name. Otherwise the old bytes are first kept whole beside the file as
/// "<file>.<from>-<yyyyMMdd-HHmmss>", and then the file is replaced atomically.
LibraryConversion convertLibrary(const QDir& dir, const CodePage& from, const CodePage& to);

}  // namespace korbix
