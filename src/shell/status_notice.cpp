#include "shell/status_notice.h"

#include "shell/main_form.h"

namespace korbix {

void showDriveNotice(TmainForm& form, const QString& text) {
  if (form.loops.loopRunning()) {
    form.StatusBar->setNotice(text);
  } else {
    form.StatusBar->setPanelText(1, text);
    form.StatusBar->setNotice({});
  }
}

}  // namespace korbix
