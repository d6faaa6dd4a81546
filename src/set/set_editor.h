#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QTabWidget;
class QWidget;

namespace korbix {

class Dialogs;
class LoopState;
class TransitionPreListen;
class ListBox;
class ScrollBox;
class SpeedButton;
class SyncMenu;
class tSetMix;
struct MouseArgs;
struct tDeck;

/// What the set editor works with, each named as the window names it. Everything here outlives the
/// editor.
struct SetEditorContext {
  /// The window's set: null until the window's creation has made it, and then the same set for
  /// the window's life.
  const std::unique_ptr<tSetMix>& set;
  /// The decks: only a deck's own track list adds to the set.
  const std::array<tDeck, 2>& decks;
  /// The questions of the set buttons, and a time the marker boxes cannot read.
  Dialogs& dialogs;
  /// Every key typed into a marker box requests a stop: it ends a running set.
  LoopState& loops;

  /// The pages, and the MixUp page that a press on the set list brings forward.
  QTabWidget* pcGlobal = nullptr;
  QWidget* MixUp = nullptr;
  /// The set list and its popup menu: move up, move down, delete, and pre-listen the transition.
  ListBox* lbSet = nullptr;
  QMenu* pmSet = nullptr;
  QAction* Up1 = nullptr;
  QAction* Down1 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* PreListen1 = nullptr;
  /// The timeline, and the time under the pointer over it.
  ScrollBox* sbSet = nullptr;
  /// The popup menu of an entry on the timeline: pre-listen the transition.
  QMenu* pmTimeline = nullptr;
  QAction* PreListen2 = nullptr;
  QLabel* Label16 = nullptr;
  /// The set buttons (clear, save, load) and the set name they use.
  SpeedButton* sbSetClear = nullptr;
  SpeedButton* sbSetSave = nullptr;
  SpeedButton* sbSetLoad = nullptr;
  QLineEdit* eSetName = nullptr;
  /// The marker boxes: the selected entry's start, mix and end marks.
  QLineEdit* me1 = nullptr;
  QLineEdit* me2 = nullptr;
  QLineEdit* me3 = nullptr;
  /// Where the marker boxes' Enter and the popup menus' pre-listen play the transition on the
  /// headphones alone; null without headphones: Enter plays the set, the menus offer no pre-listen.
  TransitionPreListen* preListen = nullptr;
};

/// The handlers of the set list, its popup menu, the timeline's background, the set buttons, the set
/// name and the marker boxes. Bound to their widgets when it is made; they act on the set once it
/// exists.
class SetEditor : public QObject {
  Q_OBJECT
 public:
  explicit SetEditor(SetEditorContext context);

  /// The set list's popup menu items for synced transitions.
  SyncMenu& syncMenu() const { return *syncMenu_; }

  /// A drop of lines dragged from `source` onto the set list: adds the source deck's track that the
  /// drag started on (the selected track when no drag is under way) when the source is a deck's
  /// track list with more than one line.
  void lbSetDragDrop(ListBox* source);
  void lbSetDblClick();
  void lbSetMouseDown(const MouseArgs& args);
  void pmSetPopup();
  /// A right click at `at` on the timeline (its content's pixels): on an entry, which the press
  /// has selected, the entry's popup menu.
  void pmTimelinePopup(const QPoint& at);
  void Up1Click();
  void Down1Click();
  void Delete2Click();
  /// The pointer at view x over the timeline's background.
  void sbSetMouseMove(int x);

  void sbSetClearClick();
  void sbSetSaveClick();
  void sbSetLoadClick();
  void eSetNameChange();
  /// The set file of the set name: the name plus ".cds", cut to 255 characters.
  QString setFileName() const;

  /// A key typed into a marker box: every one stops a running set; Enter writes the box's time into
  /// the field it is bound to, lays out, and plays from five seconds before the selected mix point:
  /// on the headphones alone when there are any, else the set on the drives.
  void me3KeyPress(QLineEdit* box, int key);

  /// The selected entry's transition on the headphones alone, from five seconds before its mix
  /// point, as Enter in a marker box plays it, but without a stop request: a running set plays on,
  /// and its drives are not touched. Nothing without headphones or a selected entry.
  void preListenSelected();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ask(const QString& text, const QString& caption);
  void moveSelected(int by);
  /// Entry `index`'s transition on the headphones, from five seconds before its mix point.
  void preListenEntry(int index);

  const SetEditorContext context_;
  SyncMenu* syncMenu_ = nullptr;
};

}  // namespace korbix
