#include "drives/media_tracker.h"

namespace korbix {

const MediaSnapshot& MediaTracker::poll(DriveDevice& device) {
  const bool loaded = current_.state == MediaState::ready;
  switch (device.status()) {
    case DriveStatus::gone:
      letGo(device, MediaState::gone);
      break;
    case DriveStatus::trayOpen:
      letGo(device, MediaState::trayOpen);
      break;
    case DriveStatus::noDisc:
      letGo(device, MediaState::noDisc);
      break;
    case DriveStatus::notReady:
      if (!loaded || device.mediaChanged()) letGo(device, MediaState::notReady);
      break;
    case DriveStatus::discOk:
      // Asked in every case, so that a change seen while nothing was loaded does not make the
      // disc that is then loaded look changed at the next poll.
      if (device.mediaChanged() || !loaded) load(device);
      break;
  }
  return current_;
}

const MediaSnapshot& MediaTracker::trayOpening(DriveDevice& device) {
  letGo(device, MediaState::trayOpen);
  return current_;
}

void MediaTracker::letGo(DriveDevice& device, MediaState state) {
  if (current_.disc) device.unloadDisc();
  current_.disc.reset();
  current_.state = state;
}

void MediaTracker::load(DriveDevice& device) {
  letGo(device, MediaState::notReady);
  std::optional<LoadedDisc> disc = device.loadDisc();
  if (!disc || disc->toc.tracks.empty()) {
    if (disc) device.unloadDisc();
    return;
  }
  current_.disc = std::make_shared<const LoadedDisc>(std::move(*disc));
  current_.state = MediaState::ready;
  ++current_.generation;
}

}  // namespace korbix
