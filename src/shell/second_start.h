#pragma once

#include <QStringList>

namespace korbix {

class Dialogs;
class FolderLock;

/// A start on a folder that another Korbix holds (`lock` failed to take it): the images go to that
/// Korbix, or the user is asked whether to bring its window to the front; either way this start
/// ends before it has read or written anything in the folder. Returns the exit code: 0 when the
/// running Korbix took the request, 1 when this start was refused.
int startBesideHolder(const FolderLock& lock, const QStringList& images, Dialogs& dialogs);

/// The refusal's words for a run without a window (a library conversion).
QString heldFolderText(const FolderLock& lock);

}  // namespace korbix
