#include "shell/read_error_display.h"

#include "device/cd_drive.h"
#include "drives/physical_drive.h"
#include "drives/virtual_drive.h"
#include "shell/main_form.h"

namespace korbix {

namespace {
constexpr int kCheckIntervalMs = 1000;  // as often as the decks look at their drives
}

uint64_t driveReadErrors(const CdDevice* device) {
  if (const auto* drive = dynamic_cast<const PhysicalDrive*>(device)) return drive->readErrors();
  if (const auto* drive = dynamic_cast<const VirtualDrive*>(device)) return drive->readErrors();
  return 0;
}

ReadErrorDisplay::ReadErrorDisplay(TmainForm& form, ErrorCount errorsOf)
    : form_(form), errorsOf_(std::move(errorsOf)) {
  if (!errorsOf_) {
    errorsOf_ = [this](int deck) -> uint64_t {
      return driveReadErrors(form_.services.drives.device(form_.decks[deck].deviceId));
    };
  }
  connect(&timer_, &QTimer::timeout, this, [this] { check(); });
  timer_.start(kCheckIntervalMs);
}

void ReadErrorDisplay::check() {
  Panel* strips[2] = {form_.Panel1, form_.Panel3};
  for (int deck = 0; deck < 2; ++deck) {
    const uint64_t errors = errorsOf_(deck);
    if (errors == shown_[deck]) continue;
    shown_[deck] = errors;
    const QString text =
        QStringLiteral("CD%1: %2 unreadable sectors played as silence").arg(deck + 1).arg(errors);
    strips[deck]->setToolTip(text);
    if (!form_.loops.loopRunning()) form_.StatusBar->setPanelText(1, text);
  }
}

}  // namespace korbix
