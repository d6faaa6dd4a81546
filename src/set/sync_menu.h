#pragma once

#include <QObject>
#include <array>
#include <memory>

class QAction;
class QMenu;

namespace korbix {

class tSetMix;

/// The set list's popup menu items for beat-matched transitions: "Sync" marks the selected entry
/// (it then plays to the beat of the entry before it), and the set's own choices: how many bars a
/// synced entry glides back to its own tempo over, or "Hold tempo", and each deck's key lock.
class SyncMenu : public QObject {
  Q_OBJECT
 public:
  /// Adds the items to `menu`, at its end; `set` is the window's set, null until it is made.
  SyncMenu(QMenu& menu, const std::unique_ptr<tSetMix>& set);

  /// The glides a DJ picks from, in bars.
  static constexpr std::array<int, 5> kGlideBars{1, 2, 4, 8, 16};

  QAction* syncItem() const { return sync_; }
  QAction* holdTempoItem() const { return holdTempo_; }
  QAction* glideItem(int bars) const;
  QAction* keyLockItem(int deck) const { return keyLocks_[static_cast<size_t>(deck)]; }

  /// Brings the items in step with the set and its selected entry: the menu is about to show.
  void showState();

 private:
  const std::unique_ptr<tSetMix>& set_;
  QAction* sync_ = nullptr;
  QAction* holdTempo_ = nullptr;
  std::array<QAction*, kGlideBars.size()> glides_{};
  std::array<QAction*, 2> keyLocks_{};
};

}  // namespace korbix
