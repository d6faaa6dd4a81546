#include "playback/set_player.h"

#include "device/cd_drive.h"
#include "shell/controls.h"
#include "shell/main_form.h"

namespace korbix {

// Placeholder until the set player is built.
SetPlayer::SetPlayer(TmainForm& form) : form_(form) {
  QObject::connect(form_.sb5, &SpeedButton::clicked, &form_, [this] { sb5Click(); });
}
void SetPlayer::playSet(int32_t, int32_t) {}
void SetPlayer::sb5Click() {
  CDDrive& drives = form_.services.drives;
  drives.cdStop(form_.decks[0].deviceId);
  drives.cdStop(form_.decks[1].deviceId);
  form_.stopRequested = true;
}

}  // namespace korbix
