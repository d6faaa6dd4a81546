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
class QTabWidget;
class QWidget;

namespace korbix {

class Dialogs;
class LoopState;
class TransitionPreListen;
class ListBox;
class ScrollBox;
class SpeedButton;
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
  /// The set list and its popup menu: move up, move down, delete.
  ListBox* lbSet = nullptr;
  QMenu* pmSet = nullptr;
  QAction* Up1 = nullptr;
  QAction* Down1 = nullptr;
  QAction* Delete2 = nullptr;
  /// The timeline, and the time under the pointer over it.
  ScrollBox* sbSet = nullptr;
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
  /// Where the marker boxes' Enter plays the transition on the headphones alone; null without
  /// headphones, and Enter plays the set.
  TransitionPreListen* preListen = nullptr;
};

/// The handlers of the set list, its popup menu, the timeline's background, the set buttons, the set
/// name and the marker boxes. Bound to their widgets when it is made; they act on the set once it
/// exists.
class SetEditor : public QObject {
  Q_OBJECT
 public:
  explicit SetEditor(SetEditorContext context);

  /// A drop of lines dragged from `source` onto the set list: adds the source deck's track that the
  /// drag started on (the selected track when no drag is under way) when the source is a deck's
  /// track list with more than one line.
  void lbSetDragDrop(ListBox* source);
  void lbSetDblClick();
  void lbSetMouseDown(const MouseArgs& args);
  void pmSetPopup();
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ask(const QString& text, const QString& caption);
  void moveSelected(int by);

  const SetEditorContext context_;
};

}  // namespace korbix
