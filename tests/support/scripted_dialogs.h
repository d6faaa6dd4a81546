#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "runtime/dialogs.h"

namespace korbix::test {

/// Boxes answered from a script, with a record of every box that was shown.
class ScriptedDialogs final : public Dialogs {
 public:
  DialogAnswer ask(const DialogRequest& request) override;
  int showModal(QDialog& dialog) override;
  QString openFileName(const QString& caption, const QString& filter) override;
  /// Answered from the same script as openFileName.
  QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override;
  void setOwner(QWidget* owner) override { owner_ = owner; }

  /// The next questions' answers, in order. A box with only OK is answered OK without using one.
  void answer(DialogAnswer next) { answers_.push_back(next); }
  /// The answer to a question when the script has none left (default: None, as after quit()).
  void setDefaultAnswer(DialogAnswer answer) { defaultAnswer_ = answer; }
  /// Runs while a box "is open", before it is answered: a test lets the event loop run here.
  void setWhileOpen(std::function<void(const DialogRequest&)> whileOpen) { whileOpen_ = std::move(whileOpen); }
  /// Runs while a modal window is shown; its return value is the window's result.
  void setOnModal(std::function<int(QDialog&)> onModal) { onModal_ = std::move(onModal); }
  void answerFileName(const QString& name) { fileNames_.push_back(name); }

  const std::vector<DialogRequest>& shown() const { return shown_; }
  /// Texts of the boxes shown, in order.
  std::vector<QString> texts() const;
  void clear() { shown_.clear(); }
  int modalCount() const { return modalCount_; }
  QWidget* owner() const { return owner_; }

 private:
  std::vector<DialogRequest> shown_;
  std::deque<DialogAnswer> answers_;
  std::deque<QString> fileNames_;
  DialogAnswer defaultAnswer_ = DialogAnswer::None;
  std::function<void(const DialogRequest&)> whileOpen_;
  std::function<int(QDialog&)> onModal_;
  int modalCount_ = 0;
  QWidget* owner_ = nullptr;
};

}  // namespace korbix::test
