#pragma once

#include "runtime/dialogs.h"

namespace korbix::fuzz {

/// Answers every box at once, quietly: no message may wait for a user inside a fuzz target.
class QuietDialogs final : public Dialogs {
 public:
  DialogAnswer ask(const DialogRequest&) override { return DialogAnswer::Ok; }
  int showModal(QDialog&) override { return 0; }
  QString openFileName(const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  void setOwner(QWidget*) override {}
};

}  // namespace korbix::fuzz
