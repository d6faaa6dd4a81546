/*
 * Gives each deck that has a virtual drive two ways to receive an image. The drive calls back for
 * a disc and gets an opened one or null, while files dropped on the deck's widgets go through
 * loadInto, which hands a path to the drive. Either way, a refusal is shown in a warning box.
 */
#include "shell/virtual_disc_loading.h"

#include "discs/disc_image.h"
#include "drives/virtual_drive.h"
#include "runtime/dialogs.h"
#include "shell/drive_setup.h"
#include "shell/main_form.h"

namespace korbix {

namespace {
const QString kImageFilter =
    QStringLiteral("Disc images (*.cue *.toc *.nrg *.wav *.flac *.ogg *.aiff *.aif *.mp3);;All files (*)");
const QString kCaption = QStringLiteral("Korbix");
}  // namespace

VirtualDiscLoading::VirtualDiscLoading(TmainForm& form, DriveSetup& setup) : form_(form), setup_(setup) {
  for (int deck = 0; deck < 2; ++deck) {
    VirtualDrive* drive = setup_.virtualDrive(deck);
    if (drive == nullptr) continue;
    // Null covers both a cancelled file box and an image that failed to open; only the failure
    // warns. Deck 0 is shown as CD1.
    drive->setAskForDisc([this, deck]() -> std::unique_ptr<DiscSource> {
      const QString path = form_.services.dialogs.openFileName(
          QStringLiteral("Put a disc image into CD%1").arg(deck + 1), kImageFilter);
      if (path.isEmpty()) return nullptr;
      std::string error;
      std::unique_ptr<DiscSource> disc = openDiscImage(path.toStdString(), error);
      if (!disc) form_.services.dialogs.warn(QString::fromStdString(error), kCaption);
      return disc;
    });
  }
  ListBox* lists[2] = {form_.lbCD1, form_.ListBox2};
  Panel* strips[2] = {form_.Panel1, form_.Panel3};
  for (int deck = 0; deck < 2; ++deck) {
    if (setup_.virtualDrive(deck) == nullptr) continue;
    lists[deck]->setAcceptFiles(true);
    strips[deck]->setAcceptFiles(true);
    connect(lists[deck], &ListBox::filesDropped, this, [this, deck](const QStringList& p) { loadInto(deck, p); });
    connect(strips[deck], &Panel::filesDropped, this, [this, deck](const QStringList& p) { loadInto(deck, p); });
  }
}

VirtualDiscLoading::~VirtualDiscLoading() {
  for (int deck = 0; deck < 2; ++deck) {
    // The callback captures this object, so it is emptied before the object goes; the setup must
    // therefore outlive it.
    if (VirtualDrive* drive = setup_.virtualDrive(deck)) drive->setAskForDisc({});
  }
}

bool VirtualDiscLoading::loadInto(int deck, const QStringList& paths) {
  VirtualDrive* drive = setup_.virtualDrive(deck);
  if (drive == nullptr || paths.isEmpty()) return false;
  std::string error;
  // Of three dropped files, the first is loaded and the other two are ignored without a message.
  if (!drive->loadImage(paths.front().toStdString(), error)) {
    form_.services.dialogs.warn(QString::fromStdString(error), kCaption);
    return false;
  }
  return true;
}

}  // namespace korbix
