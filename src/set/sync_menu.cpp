/*
 * Builds the Sync items of a popup menu and links them to the set in both directions. A click goes
 * through an item's triggered handler into the set, and showState copies the set's state back to
 * the items each time the menu is about to show. The set is looked up through the owner's pointer
 * at every use, so it may be null or replaced between uses.
 */
#include "set/sync_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "set/set_mix.h"
#include "set/song_shape.h"

namespace korbix {

// `set` is kept as a reference to the unique_ptr itself, so that pointer must outlive this object,
// which the menu owns as its QObject parent.
SyncMenu::SyncMenu(QMenu& menu, const std::unique_ptr<tSetMix>& set) : QObject(&menu), set_(set) {
  menu.addSeparator();
  sync_ = menu.addAction(QStringLiteral("Sync"));
  sync_->setObjectName(QStringLiteral("Sync1"));
  sync_->setCheckable(true);
  sync_->setToolTip(QStringLiteral("Plays the entry to the beat of the one before it"));
  // Listens to triggered, not toggled: setChecked in showState does not emit triggered, so
  // refreshing the ticks never writes to the set.
  connect(sync_, &QAction::triggered, this, [this](bool on) {
    if (set_) set_->setSync(set_->selectedIndex(), on);
  });

  QMenu* glide = menu.addMenu(QStringLiteral("Sync settings"));
  glide->setObjectName(QStringLiteral("SyncSettings1"));
  // An action group is exclusive by default, so the glide lengths and "Hold tempo" share one tick.
  auto* choices = new QActionGroup(glide);
  for (size_t i = 0; i < kGlideBars.size(); ++i) {
    const int bars = kGlideBars[i];
    QAction* item =
        glide->addAction(QStringLiteral("Back over %1 bar%2").arg(bars).arg(bars == 1 ? "" : "s"));
    item->setObjectName(QStringLiteral("GlideBars%1").arg(bars));
    item->setCheckable(true);
    choices->addAction(item);
    glides_[i] = item;
    connect(item, &QAction::triggered, this, [this, bars] {
      if (!set_) return;
      // The choices are read, changed and written back whole, so fields not touched here keep
      // their values.
      SyncChoices c = set_->syncChoices();
      c.glideBars = bars;
      c.holdTempo = false;
      set_->setSyncChoices(c);
    });
  }
  holdTempo_ = glide->addAction(QStringLiteral("Hold tempo"));
  holdTempo_->setObjectName(QStringLiteral("HoldTempo1"));
  holdTempo_->setCheckable(true);
  choices->addAction(holdTempo_);
  connect(holdTempo_, &QAction::triggered, this, [this] {
    if (!set_) return;
    // glideBars stays as it was; only the hold is switched on.
    SyncChoices c = set_->syncChoices();
    c.holdTempo = true;
    set_->setSyncChoices(c);
  });

  glide->addSeparator();
  for (int deck = 0; deck < 2; ++deck) {
    QAction* item = glide->addAction(QStringLiteral("Key lock CD%1").arg(deck + 1));
    item->setObjectName(QStringLiteral("SetKeyLock%1").arg(deck + 1));
    item->setCheckable(true);
    keyLocks_[static_cast<size_t>(deck)] = item;
    connect(item, &QAction::triggered, this, [this, deck](bool on) {
      if (set_) set_->setKeyLock(deck, on);
    });
  }
  connect(&menu, &QMenu::aboutToShow, this, [this] { showState(); });
}

// Returns null for a length not on offer, such as 3.
QAction* SyncMenu::glideItem(int bars) const {
  for (size_t i = 0; i < kGlideBars.size(); ++i) {
    if (kGlideBars[i] == bars) return glides_[i];
  }
  return nullptr;
}

void SyncMenu::showState() {
  const tSetMix* set = set_.get();
  const tSongShape* selected = set != nullptr ? set->entry(set->selectedIndex()) : nullptr;
  // The first entry has nothing before it to take a beat from.
  sync_->setEnabled(selected != nullptr && set->selectedIndex() > 0);
  sync_->setChecked(selected != nullptr && selected->sync);
  const SyncChoices choices = set != nullptr ? set->syncChoices() : SyncChoices{};
  holdTempo_->setChecked(choices.holdTempo);
  // While the tempo is held no length is ticked, and neither is one when the set's glide is not
  // among those on offer.
  for (size_t i = 0; i < kGlideBars.size(); ++i)
    glides_[i]->setChecked(!choices.holdTempo && choices.glideBars == kGlideBars[i]);
  for (int deck = 0; deck < 2; ++deck)
    keyLocks_[static_cast<size_t>(deck)]->setChecked(set != nullptr &&
                                                     set->keyLocks()[static_cast<size_t>(deck)]);
}

}  // namespace korbix
