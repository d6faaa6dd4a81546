#pragma once

#include "runtime/dialogs.h"

namespace korbix {

/// Boxes for runs without a user (a screenshot, a rendering): each box is printed on standard
/// error and answered with its safe default (OK for a message, No and Cancel for questions).
class ConsoleDialogs final : public Dialogs {
 public:
  DialogAnswer ask(const DialogRequest& request) override;
  int showModal(QDialog& dialog) override;
  QString openFileName(const QString& caption, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override;
  void setOwner(QWidget*) override {}
};

}  // namespace korbix
