/*
 * Answers each request at once, with no event loop: ask() chooses by the buttons alone, and the
 * window and file choosers return what a user's cancel would.
 */
#include "runtime/console_dialogs.h"

#include <cstdio>

namespace korbix {

DialogAnswer ConsoleDialogs::ask(const DialogRequest& request) {
  QString text = request.text;
  // A bare carriage return would send a terminal's cursor back over the line; "a\rb" prints as two
  // lines.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::fprintf(stderr, "[%s] %s\n", qPrintable(request.caption), qPrintable(text));
  switch (request.buttons) {
    case DialogButtons::Ok: return DialogAnswer::Ok;
    case DialogButtons::OkCancel: return DialogAnswer::Cancel;
    case DialogButtons::YesNo: return DialogAnswer::No;
  }
  return DialogAnswer::None;
}

int ConsoleDialogs::showModal(QDialog&) { return 0; }

QString ConsoleDialogs::openFileName(const QString&, const QString&) { return {}; }
QString ConsoleDialogs::saveFileName(const QString&, const QString&, const QString&) { return {}; }

}  // namespace korbix
