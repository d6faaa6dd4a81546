/*
 * Carries requests to Qt's modal boxes and the results back: ask() maps icon and buttons through
 * the toQt() overloads, then fromQt() turns the button pressed into a DialogAnswer. The file
 * choosers share owner_ as parent with it; a window given to showModal() keeps its own.
 */
#include "runtime/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace korbix {

namespace {

QMessageBox::Icon toQt(DialogIcon icon) {
  // With no default case, compiler switch warnings can point out an enumerator added but not
  // mapped.
  switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(DialogButtons buttons) {
  switch (buttons) {
    case DialogButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case DialogButtons::Ok: break;
  }
  return QMessageBox::Ok;
}

DialogAnswer fromQt(int button) {
  switch (button) {
    case QMessageBox::Ok: return DialogAnswer::Ok;
    case QMessageBox::Cancel: return DialogAnswer::Cancel;
    case QMessageBox::Yes: return DialogAnswer::Yes;
    case QMessageBox::No: return DialogAnswer::No;
    // An exec() that ended without a button gives 0, which matches no case above and so becomes
    // None.
    default: return DialogAnswer::None;
  }
}

}  // namespace

DialogAnswer QtDialogs::ask(const DialogRequest& request) {
  QMessageBox box(toQt(request.icon), request.caption.isEmpty() ? QStringLiteral("Korbix") : request.caption,
                  request.text, toQt(request.buttons), owner_);
  return fromQt(box.exec());
}

int QtDialogs::showModal(QDialog& dialog) { return dialog.exec(); }

QString QtDialogs::openFileName(const QString& caption, const QString& filter) {
  return QFileDialog::getOpenFileName(owner_, caption, QString(), filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& filter, const QString& suggested) {
  // Qt takes the starting path before the filter; both are strings, so a swap would still compile.
  return QFileDialog::getSaveFileName(owner_, caption, suggested, filter);
}

}  // namespace korbix
