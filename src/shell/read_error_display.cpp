#include "shell/read_error_display.h"

#include <QLabel>

#include "device/cd_drive.h"
#include "drives/physical_drive.h"
#include "drives/virtual_drive.h"
#include "shell/main_form.h"
#include "shell/status_notice.h"

namespace korbix {

namespace {
constexpr int kCheckIntervalMs = 1000;  // as often as the decks look at their drives
// On the strip, right of the middle and above the position bar's line: the thumb passes over it
// (the label lies under the strip's controls and takes no mouse input), the position box and the
// start of the bar stay clear.
const QRect kStripText(214, 0, 180, 11);
constexpr int kStripTextPixels = 10;
const char* const kStripStyle = "color: #b00000; font-weight: bold;";

QLabel* stripLabel(QWidget* strip) {
  auto* label = new QLabel(strip);
  label->setObjectName(QStringLiteral("readErrors"));
  label->setGeometry(kStripText);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QFont font = label->font();
  font.setPixelSize(kStripTextPixels);
  label->setFont(font);
  label->setStyleSheet(QString::fromLatin1(kStripStyle));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->lower();
  label->hide();
  return label;
}
}  // namespace

// A null device fails both casts and so gives 0.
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
  strips_ = {stripLabel(form_.Panel1), stripLabel(form_.Panel3)};
  connect(&timer_, &QTimer::timeout, this, [this] { check(); });
  timer_.start(kCheckIntervalMs);
}

void ReadErrorDisplay::check() {
  Panel* strips[2] = {form_.Panel1, form_.Panel3};
  for (int deck = 0; deck < 2; ++deck) {
    const uint64_t errors = errorsOf_(deck);
    if (errors == shown_[deck]) continue;
    shown_[deck] = errors;
    const QString text = tr("CD%1: %2 unreadable sectors played as silence").arg(deck + 1).arg(errors);
    strips[deck]->setToolTip(text);
    strips_[static_cast<size_t>(deck)]->setText(tr("%1 sectors unreadable").arg(errors));
    strips_[static_cast<size_t>(deck)]->setVisible(errors > 0);
    showDriveNotice(form_, text);
  }
}

}  // namespace korbix
