#include "playback/disk_prompt.h"

#include <QCoreApplication>

#include "decks/deck.h"
#include "decks/deck_refresh.h"
#include "decks/status_pacing.h"
#include "device/cd_drive.h"
#include "drives/disc_changer.h"
#include "runtime/loop_state.h"
#include "runtime/pump.h"
#include "runtime/ticker.h"
#include "widgets/controls.h"

namespace korbix {

namespace {
// Status texts are short strings: a length byte and at most 255 characters.
constexpr qsizetype kMaxStatusText = 255;
constexpr bool kOpenDoor = false;
}  // namespace

QString insertDiskText(const QString& diskName) {
  return QCoreApplication::translate("korbix::SetPlayer", "Insert disk \"%1\"")
      .arg(diskName)
      .left(kMaxStatusText);
}

void waitForDisk(const DiskPromptContext& context, int deck, const std::string& diskId,
                 const QString& diskName, const std::function<bool()>& stillWanted) {
  const CountedScope loop = context.loops.enterLoop();
  // Copies: a handler that runs inside the wait may destroy the entry these came from.
  const std::string wanted = diskId;
  const QString text = insertDiskText(diskName);
  const int d = deck & 1;
  CDDrive& drives = context.drives;
  tDeck& record = context.decks[d];

  if (record.diskId.empty()) drives.cdSetDoor(record.deviceId, kOpenDoor);
  context.deckRefresh.refreshDeck(d);
  do {
    if (stillWanted && !stillWanted()) break;
    // While Timer1 runs its ticks refresh both decks; otherwise the wait has to look itself.
    if (!context.Timer1.enabled()) context.deckRefresh.refreshDeck(d);
    if (!record.diskId.empty()) {
      if (record.diskId == wanted) break;
      // Another disc: out with it, on every pass until a refresh has seen the drive empty.
      drives.cdSetDoor(record.deviceId, kOpenDoor);
    } else if (context.discChanger != nullptr) {
      // The drive is seen empty: a disc changer that has the wanted disc puts it in now, as a
      // person would; the next refresh then finds it like a disc the user inserted.
      context.discChanger->offer(d, wanted);
    }
    context.StatusBar->setPanelText(1, text);
    context.pump.letEventsRun();
  } while (!context.loops.stopRequested());

  context.StatusBar->setPanelText(1, QCoreApplication::translate("korbix::SetPlayer", "Thanx."));
  status_pacing::restartCount(context.Timer1);
}

}  // namespace korbix
