/*
 * Puts disc images into the virtual drives of the two decks: when a drive asks for a disc, when
 * files are dropped on a deck's list or panel, and when a list of paths is opened at once. The
 * last two go through loadInto, while a drive's own request gets the opened disc handed back. The
 * form and the drive setup are held by reference and must outlive this object, whose destructor
 * still reaches the drives.
 */
#include "shell/virtual_disc_loading.h"

#include <QFileInfo>

#include "device/cd_drive.h"
#include "discs/disc_image.h"
#include "drives/virtual_drive.h"
#include "playback/set_player.h"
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
    // A cancelled file box and an image that fails to open both give the drive nullptr; only the
    // failure shows a warning.
    drive->setAskForDisc([this, deck]() -> std::unique_ptr<DiscSource> {
      const QString path =
          form_.services.dialogs.openFileName(tr("Put a disc image into CD%1").arg(deck + 1), kImageFilter);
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
    // With `this` as the context object, Qt drops these connections when this object is destroyed.
    connect(lists[deck], &ListBox::filesDropped, this, [this, deck](const QStringList& p) { loadInto(deck, p); });
    connect(strips[deck], &Panel::filesDropped, this, [this, deck](const QStringList& p) { loadInto(deck, p); });
  }
}

// The drives' callbacks capture `this` and, unlike the signal connections, do not end by
// themselves, so they are cleared here.
VirtualDiscLoading::~VirtualDiscLoading() {
  for (int deck = 0; deck < 2; ++deck) {
    if (VirtualDrive* drive = setup_.virtualDrive(deck)) drive->setAskForDisc({});
  }
}

// Only the first path counts: three files dropped on one deck load the first. A failed load has
// already been reported when this returns false, so callers need not warn again.
bool VirtualDiscLoading::loadInto(int deck, const QStringList& paths) {
  VirtualDrive* drive = setup_.virtualDrive(deck);
  if (drive == nullptr || paths.isEmpty()) return false;
  std::string error;
  if (!drive->loadImage(paths.front().toStdString(), error)) {
    form_.services.dialogs.warn(QString::fromStdString(error), kCaption);
    return false;
  }
  return true;
}

bool VirtualDiscLoading::drivePlays(int deck) const {
  VirtualDrive* drive = setup_.virtualDrive(deck);
  return drive != nullptr && drive->mode() == kModePlay;
}

// The first pass accepts only empty drives, the second any idle one, so a loaded disc is replaced
// only when there is no empty drive. With a stopped disc in deck 0 and nothing in deck 1, the
// answer is 1; once deck 1 is taken, it is 0, then -1.
int VirtualDiscLoading::idleDeck(const std::array<bool, 2>& taken) const {
  for (const bool wantEmpty : {true, false}) {
    for (int deck = 0; deck < 2; ++deck) {
      VirtualDrive* drive = setup_.virtualDrive(deck);
      if (drive == nullptr || taken[deck] || drivePlays(deck)) continue;
      if (!wantEmpty || drive->disc() == nullptr) return deck;
    }
  }
  return -1;
}

void VirtualDiscLoading::openImages(const QStringList& paths) {
  const bool setPlays = form_.player != nullptr && form_.player->playing();
  // Noted before any image is loaded, so that playback starts below only if both decks were silent
  // at the outset.
  const bool nothingPlays = !setPlays && !drivePlays(0) && !drivePlays(1);
  // A drive filled in this call is not playing yet and would still look idle; without this mark a
  // later image could push out an earlier one.
  std::array<bool, 2> taken{false, false};
  int first = -1;
  QStringList refused;
  for (const QString& path : paths) {
    const int deck = setPlays || setup_.virtualDrive(0) == nullptr ? -1 : idleDeck(taken);
    if (deck < 0) {
      refused << QFileInfo(path).fileName();
      continue;
    }
    // A failed image leaves its deck free for the next path and stays out of `refused`, since
    // loadInto has shown its error.
    if (!loadInto(deck, {path})) continue;
    taken[deck] = true;
    if (first < 0) first = deck;
  }
  if (first >= 0 && nothingPlays) playFromStart(first);
  if (refused.isEmpty()) return;
  const QString why = setup_.virtualDrive(0) == nullptr
                          ? tr("Korbix plays the machine's CD drives; start it with --virtual to play "
                               "disc images.")
                      : setPlays ? tr("The set is playing on both drives.")
                                 : tr("No drive is idle: both are playing.");
  form_.services.dialogs.warn(tr("%1\n%2 was not opened.").arg(why, refused.join(QStringLiteral(", "))),
                              kCaption);
}

void VirtualDiscLoading::playFromStart(int deck) {
  form_.services.drives.cdPlay(form_.decks[deck & 1].deviceId, 1, 0);
}

}  // namespace korbix
