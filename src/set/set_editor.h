#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace korbix {

class TmainForm;
class ListBox;
struct MouseArgs;

/// The handlers of the set list, its popup menu, the timeline's background, the set buttons, the set
/// name and the marker boxes. Bound to their widgets when the window is built; they act on the set
/// (`form.mix`) once it exists.
class SetEditor : public QObject {
  Q_OBJECT
 public:
  explicit SetEditor(TmainForm& form);

  /// A drop of lines dragged from `source` onto the set list: adds the source deck's selected track
  /// when the source is a deck's track list with more than one line and a selected line.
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
  /// the field it is bound to, lays out, and plays from five seconds before the selected mix point.
  void me3KeyPress(QLineEdit* box, int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ask(const QString& text, const QString& caption);
  void moveSelected(int by);

  TmainForm& form_;
};

}  // namespace korbix
