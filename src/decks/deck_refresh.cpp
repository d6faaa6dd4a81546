#include "decks/deck_refresh.h"

#include "device/cd_drive.h"
#include "shell/main_form.h"

namespace korbix {

// Placeholder until the decks are built.
DeckRefresh::DeckRefresh(TmainForm& form) : form_(form) {}
void DeckRefresh::wireDecks() {
  form_.decks[0].deviceId = form_.services.drives.cd1DeviceId;
  form_.decks[1].deviceId = form_.services.drives.cd2DeviceId;
}
void DeckRefresh::refreshDeck(int) {}
void DeckRefresh::showPosition(int, uint32_t) {}
void DeckRefresh::showTrack(int, int) {}
void DeckRefresh::Timer1Timer() {}
void DeckRefresh::lbCD1Click(QObject*) {}

}  // namespace korbix
