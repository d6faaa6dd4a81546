#pragma once

#include <QDialog>

class QLabel;

namespace korbix {

/// The About box: three lines; Escape closes it, and so does the title bar's close box.
class TfAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfAbout(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;

  /// A typed character: Escape (27) closes the box with result 1; any other key does nothing.
  void FormKeyPress(QChar key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korbix
