#pragma once

#include <functional>

#include "runtime/dialogs.h"

namespace korbix {

/// The program's boxes on the screen until an exit is asked for by a signal; from then on on
/// standard error, answered at once, because a logout or a service manager waits for nobody to
/// click OK. What a failed save says (with its rescue copy's name) then still reaches the user.
class StopAwareDialogs final : public Dialogs {
 public:
  /// `stopped` tells whether a signal has come; `screen` and `console` outlive this object.
  StopAwareDialogs(Dialogs& screen, Dialogs& console, std::function<bool()> stopped)
      : screen_(screen), console_(console), stopped_(std::move(stopped)) {}

  DialogAnswer ask(const DialogRequest& request) override { return current().ask(request); }
  int showModal(QDialog& dialog) override { return current().showModal(dialog); }
  QString openFileName(const QString& caption, const QString& filter) override {
    return current().openFileName(caption, filter);
  }
  QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override {
    return current().saveFileName(caption, filter, suggested);
  }
  void setOwner(QWidget* owner) override {
    screen_.setOwner(owner);
    console_.setOwner(owner);
  }

 private:
  Dialogs& current() { return stopped_() ? console_ : screen_; }

  Dialogs& screen_;
  Dialogs& console_;
  std::function<bool()> stopped_;
};

}  // namespace korbix
