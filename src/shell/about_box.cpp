#include "shell/about_box.h"

#include <QKeyEvent>
#include <QLabel>

namespace korbix {

TfAbout::TfAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fAbout"));
  setWindowTitle(tr("About"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(210, 80);
  move(373, 181);
  Label1 = new QLabel(tr("Hello, DJ! Mix your CDs."), this);
  Label1->setGeometry(8, 8, 194, 13);
  Label2 = new QLabel(tr("Korbix developers"), this);
  Label2->setGeometry(60, 34, 142, 13);
  Label4 = new QLabel(tr("Esc to close"), this);
  Label4->setGeometry(112, 59, 96, 13);
  QFont bold = Label4->font();
  bold.setBold(true);
  Label4->setFont(bold);
}

void TfAbout::FormKeyPress(QChar key) {
  if (key.unicode() == 27) done(1);
}

void TfAbout::keyPressEvent(QKeyEvent* event) {
  // QDialog's own key handling would close on Escape with "rejected" and press the default button on
  // Enter; only Escape may close this box.
  if (event->key() == Qt::Key_Escape) {
    FormKeyPress(QChar(27));
    return;
  }
  if (!event->text().isEmpty()) FormKeyPress(event->text().at(0));
  event->accept();
}

}  // namespace korbix
