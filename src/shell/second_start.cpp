/*
 * Ends a start whose folder is already held: it hands a request to the running instance or tells
 * the user why it cannot. The same held-folder sentence opens every box, and 0 is returned only
 * once the request went through.
 */
#include "shell/second_start.h"

#include <QCoreApplication>

#include "runtime/dialogs.h"
#include "shell/folder_lock.h"
#include "shell/instance_channel.h"

namespace korbix {

namespace {
const QString kCaption = QStringLiteral("Korbix");
QString elsewhere() {
  return QCoreApplication::translate("korbix::SecondStart",
                                     "Close it first, or start this one with --dir on another folder.");
}
}  // namespace

// Both values go in through one `arg` call, so a folder name that contains "%2" is not itself
// filled in.
QString heldFolderText(const FolderLock& lock) {
  return QCoreApplication::translate("korbix::SecondStart", "Korbix already runs on the folder %1 (%2).")
      .arg(lock.folder(), lock.holderText());
}

// Needs a lock that has a holder, since it is dereferenced at once; runProgram tests this before
// calling.
int startBesideHolder(const FolderLock& lock, const QStringList& images, Dialogs& dialogs) {
  const QString held = heldFolderText(lock);
  if (!lock.holder()->here) {
    dialogs.ask({held + QLatin1Char(' ') + elsewhere(), kCaption, DialogIcon::Warning, DialogButtons::Ok});
    return 1;
  }
  // A file manager that opens an image wants it played there: no question first.
  if (images.isEmpty()) {
    const DialogAnswer answer = dialogs.ask(
        {held + QCoreApplication::translate(
                    "korbix::SecondStart",
                    "\nA second Korbix on it would write its library and sets over the first one's.\n\n"
                    "Bring that window to the front? (No quits this start.)"),
         kCaption, DialogIcon::Question, DialogButtons::YesNo});
    if (answer != DialogAnswer::Yes) return 1;
  }
  // Empty `images` are sent too: the receiving window comes to the front and opens nothing.
  QString error;
  if (sendToRunningInstance(lock.folder(), {true, images}, error)) return 0;
  dialogs.ask({QCoreApplication::translate("korbix::SecondStart", "%1 Its window does not answer (%2). %3")
                   .arg(held, error, elsewhere()),
               kCaption, DialogIcon::Warning, DialogButtons::Ok});
  return 1;
}

}  // namespace korbix
