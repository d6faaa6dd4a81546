#pragma once

#include <QString>
#include <string_view>

namespace korbix {

/// Where the bytes of a save that failed went instead: `path` when they were kept, else `error`.
struct RescueCopy {
  QString path;
  QString error;
  bool kept() const { return !path.isEmpty(); }
};

/// Keeps `bytes`, which could not be saved as `fileName`, in "<directory>/<fileName>-<yyyyMMdd-HHmmss>"
/// ("-2", "-3", ... when that name is taken), creating the folder if need be. A copy never replaces
/// another one. An empty `directory` keeps nothing.
RescueCopy keepRescueCopy(const QString& directory, const QString& fileName, std::string_view bytes);

/// The box of a save that failed: `firstLine` (the program's own message), the reason (which names
/// the file that could not be written and the system's error text), and where the rescue copy of
/// `what` (such as "the library") is, or that it could not be kept.
QString failedSaveText(const QString& firstLine, const QString& reason, const QString& what,
                       const RescueCopy& copy);

}  // namespace korbix
