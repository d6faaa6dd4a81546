#include "shell/waveform_sources.h"

#include <QCoreApplication>

#include "device/cd_drive.h"
#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "discs/disc_shelf.h"
#include "drives/physical_disc.h"
#include "drives/physical_drive.h"
#include "drives/virtual_drive.h"
#include "playback/set_player.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/drive_setup.h"
#include "shell/main_form.h"

namespace korbix {

namespace {

// Often enough that a deck started by hand takes its machine drive back within a read of a second.
constexpr int kWatchMs = 100;
// How often entries whose disc could not be read are asked for again; with images alone in the
// drives (read a second time for the analysis, never through the drive) the watch looks only so often.
constexpr int kRetryMs = 2000;

bool holds(const DiscSource* disc, const std::string& diskId) {
  return disc != nullptr && discIdentityText(discIdentityNumber(disc->toc())) == diskId;
}

DiscOrigin imageAt(std::string path) {
  return DiscOrigin{[path = std::move(path)] { return openDiscImage(path); }, -1};
}

uint32_t deckDevice(const CDDrive& drives, int deck) {
  return deck == 0 ? drives.cd1DeviceId : drives.cd2DeviceId;
}

// The drive of the deck plays now; the software drive answers at once, where a machine drive would
// be asked for a look.
bool deckPlaying(CDDrive& drives, int deck) {
  CdDevice* device = drives.device(deckDevice(drives, deck));
  if (device == nullptr) return false;
  SoftwareDrive* playback = device->softwareDrive();
  return (playback != nullptr ? playback->mode() : device->mode()) == kModePlay;
}

}  // namespace

DiscResolver waveformSources(const DriveSetup& setup, const CDDrive& drives) {
  return [&setup, &drives](const std::string& diskId) -> std::optional<DiscOrigin> {
    for (int deck = 0; deck < 2; ++deck) {
      const VirtualDrive* drive = setup.virtualDrive(deck);
      if (drive != nullptr && holds(drive->disc(), diskId)) return imageAt(drive->disc()->describe());
    }
    if (setup.shelf() != nullptr) {
      const std::string path = setup.shelf()->find(diskId);
      if (!path.empty()) return imageAt(path);
    }
    for (int deck = 0; deck < 2; ++deck) {
      const auto* drive = dynamic_cast<const PhysicalDrive*>(drives.device(deckDevice(drives, deck)));
      if (drive == nullptr || !holds(drive->disc(), diskId)) continue;
      // A reader of its own for the same disc, through the same worker: it reads silence once the
      // disc has gone, and its identity is checked again on the worker.
      const PhysicalDisc reader = *drive->disc();
      return DiscOrigin{
          [reader] { return std::unique_ptr<DiscSource>(std::make_unique<PhysicalDisc>(reader)); }, deck};
    }
    return std::nullopt;
  };
}

WaveformDriveWatch::WaveformDriveWatch(TmainForm& form, WaveformLibrary& library)
    : form_(form), library_(library) {
  connect(&timer_, &QTimer::timeout, this, &WaveformDriveWatch::check);
  sinceRetry_.start();
  check();
  timer_.start();
}

void WaveformDriveWatch::check() {
  const bool setPlaying = form_.player && form_.player->playing();
  CDDrive& drives = form_.services.drives;
  bool machineDrive = false;
  for (int deck = 0; deck < 2; ++deck) {
    // Every deck, whatever its drive: only a machine drive's disc is read through its drive, and
    // asking an image's drive costs nothing. Told only when it changes: each telling wakes the
    // analysis.
    const bool needed = setPlaying || deckPlaying(drives, deck);
    if (told_[size_t(deck)] != needed) library_.setDriveNeeded(deck, needed);
    told_[size_t(deck)] = needed;
    machineDrive =
        machineDrive || dynamic_cast<const PhysicalDrive*>(drives.device(deckDevice(drives, deck)));
  }
  timer_.setInterval(machineDrive ? kWatchMs : kRetryMs);
  if (sinceRetry_.elapsed() < kRetryMs || !form_.mix) return;
  sinceRetry_.restart();
  for (int i = 0; i < form_.mix->count(); ++i) {
    const tSongShape* e = form_.mix->entry(i);
    if (!library_.find(e->diskId.str(), e->trackNo)) library_.want(e->diskId.str());
  }
}

}  // namespace korbix

namespace korbix {

PreviewDiscOpener preListenSources(const DriveSetup& setup, CDDrive& drives,
                                   std::function<bool()> setPlaying) {
  DiscResolver resolve = waveformSources(setup, drives);
  return [&drives, resolve, setPlaying = std::move(setPlaying)](
             const std::string& diskId, QString& whyNot) -> std::unique_ptr<DiscSource> {
    const std::optional<DiscOrigin> origin = resolve(diskId);
    if (!origin) {
      whyNot = QCoreApplication::translate(
          "korbix::WaveformSources", "An entry's disc is in no drive and on no shelf: nothing to pre-listen");
      return nullptr;
    }
    // A machine drive reads one place at a time: its disc is heard on the headphones only while
    // the drive plays nothing on the master.
    if (origin->drive >= 0 && (setPlaying() || deckPlaying(drives, origin->drive))) {
      whyNot = QCoreApplication::translate(
                   "korbix::WaveformSources",
                   "CD%1 is playing: its disc can be pre-listened only while the drive is idle")
                   .arg(origin->drive + 1);
      return nullptr;
    }
    std::unique_ptr<DiscSource> disc = origin->open();
    if (!disc)
      whyNot = QCoreApplication::translate("korbix::WaveformSources",
                                           "An entry's disc cannot be read for the pre-listen");
    return disc;
  };
}

}  // namespace korbix
