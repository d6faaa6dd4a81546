/*
 * Compares each deck's disc and notes with those last shown, once a second, and touches the tool
 * tip and the status bar only when they differ.
 */
#include "shell/disc_notes_display.h"

#include "discs/disc_source.h"
#include "drives/virtual_drive.h"
#include "shell/main_form.h"
#include "shell/status_notice.h"

namespace korbix {

namespace {
constexpr int kCheckIntervalMs = 1000;  // as often as the decks look at their drives
}  // namespace

DiscNotesDisplay::DiscNotesDisplay(TmainForm& form, DiscOf discOf) : form_(form), discOf_(std::move(discOf)) {
  if (!discOf_) {
    // The device is looked up at each check, so a deck given another drive is followed. A drive
    // that is not virtual counts as holding no disc.
    discOf_ = [this](int deck) -> const DiscSource* {
      const auto* drive =
          dynamic_cast<const VirtualDrive*>(form_.services.drives.device(form_.decks[deck].deviceId));
      return drive != nullptr ? drive->disc() : nullptr;
    };
  }
  connect(&timer_, &QTimer::timeout, this, [this] { check(); });
  timer_.start(kCheckIntervalMs);
}

void DiscNotesDisplay::check() {
  ListBox* trackLists[2] = {form_.lbCD1, form_.ListBox2};
  for (int deck = 0; deck < 2; ++deck) {
    const DiscSource* disc = discOf_(deck);
    std::vector<std::string> notes = disc != nullptr ? disc->notes() : std::vector<std::string>{};
    Shown& shown = shown_[static_cast<size_t>(deck)];
    // The remembered pointer is only compared, never followed, so the old disc may be gone by now.
    // A change to a disc without notes, or to none, still goes on to clear the tool tip.
    if (disc == shown.disc && notes == shown.notes) continue;
    shown = {disc, notes};
    QStringList lines;
    for (const std::string& note : notes) lines << QString::fromStdString(note);
    trackLists[deck]->setToolTip(
        lines.isEmpty() ? QString() : tr("CD%1's disc:\n%2").arg(deck + 1).arg(lines.join('\n')));
    if (lines.isEmpty()) continue;
    const QString more =
        lines.size() > 1 ? tr(" (%1 more in the track list's tool tip)").arg(lines.size() - 1) : QString();
    showDriveNotice(form_, tr("CD%1: %2").arg(deck + 1).arg(lines.first()) + more);
  }
}

}  // namespace korbix
