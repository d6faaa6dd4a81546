#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace korbix {

class CodePage;

/// One file of a folder with its names in another code page: its bytes before and after.
struct FileConversion {
  QString name;  // in the folder
  std::string before;
  std::string after;
};

/// What a change of code page would do to a folder's files. Nothing is written while it is made.
struct ConversionCheck {
  std::vector<FileConversion> files;
  /// The names the new code page cannot keep, one line each, naming the file and the record.
  QStringList refused;
  /// Why a file cannot be converted at all (missing, unreadable); empty when all are readable.
  QString error;
};

/// Checks the names of one file: `name` (read in `from`) converted to `to` into `converted`, or a
/// text saying why it cannot be (a character `to` lacks; more than `maxBytes` bytes in `to`).
QString convertName(const std::string& name, const CodePage& from, const CodePage& to, size_t maxBytes,
                    std::string& converted);

/// The library file of `dir`, converted from `from` to `to`.
ConversionCheck checkLibraryConversion(const QDir& dir, const CodePage& from, const CodePage& to);

struct LibraryConversion {
  bool ok = false;
  /// What was done, or why nothing was: for the user, naming the files and any name that cannot
  /// be kept.
  QString message;
};

/// Carries out a check: nothing at all when it refused a name or found an error; else each file's
/// old bytes are first kept whole beside it as "<file>.<from>-<yyyyMMdd-HHmmss>" and its new bytes
/// written beside it, and only once all of that is on the disk are the files replaced, each
/// atomically. A run that fails on the way (a full disk) leaves every file as it was and removes
/// what it wrote, so that the same conversion run again converts each file once.
LibraryConversion applyConversion(const QDir& dir, const ConversionCheck& check, const CodePage& from,
                                  const CodePage& to);

/// Rewrites the library file of `dir` with its names in `to` instead of `from`, for a DJ who moves
/// a library to another code page once (to UTF-8, so that names in any script can be typed): every
/// name is kept, or nothing changes.
LibraryConversion convertLibrary(const QDir& dir, const CodePage& from, const CodePage& to);

}  // namespace korbix
