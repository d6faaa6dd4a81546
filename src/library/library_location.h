#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

namespace korbix {

// The library file is read as "korbix.cdl" and written as "Korbix.CDL". The two names mean one
// file, as they do where file names ignore letter case; here every name that differs from them
// only in the case of its letters is that file too.
inline constexpr const char* kLibraryReadName = "korbix.cdl";
inline constexpr const char* kLibraryWriteName = "Korbix.CDL";

/// True when `name` is the library file's name but for the case of its ASCII letters.
bool isLibraryFileName(const QString& name);

/// The library files in `dir` (files, or links to files), the one to read first: the newest, and
/// among equally new ones "Korbix.CDL", then "korbix.cdl", then the others by name.
QStringList libraryFileNames(const QDir& dir);

/// Renames `name` in `dir` to "<name>.<why>-<yyyyMMdd-HHmmss>", with "-2", "-3", ... added when that
/// name is taken. Gives the new name, or an empty text with `error` set.
QString setFileAside(const QDir& dir, const QString& name, const QString& why, QString* error = nullptr);

/// Writes `bytes` beside `name` in `dir` as "<name>.<why>-<yyyyMMdd-HHmmss>" (with "-2", "-3", ...
/// when that is taken), atomically, leaving `name` as it is. Gives the copy's name, or an empty
/// text with `error` set.
QString keepCopyAside(const QDir& dir, const QString& name, std::string_view bytes, const QString& why,
                      QString* error = nullptr);

/// The whole content of a file, or nothing with `error` set when it cannot be opened or read.
std::optional<std::string> readWholeFile(const QString& path, QString* error = nullptr);

}  // namespace korbix
