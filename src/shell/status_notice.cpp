#include "shell/status_notice.h"

#include "decks/status_pacing.h"
#include "shell/main_form.h"

namespace korbix {

void showDriveNotice(TmainForm& form, const QString& text) {
  if (form.loops.loopRunning()) {
    form.StatusBar->setNotice(text);
  } else {
    form.StatusBar->setPanelText(1, text);
    form.StatusBar->setNotice({});
    // Else the deck refresh could blank it on the next tick, before anybody read it.
    status_pacing::holdForFourTicks(form.Timer1);
  }
}

}  // namespace korbix
