#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace korbix {

enum class DialogIcon { None, Information, Warning, Question, Error };
enum class DialogButtons { Ok, OkCancel, YesNo };
/// `None` is the answer of a box that closed without a button: after the application has been told
/// to quit, every modal box returns at once with it. Code that asks a question treats it as "no".
enum class DialogAnswer { None, Ok, Cancel, Yes, No };

struct DialogRequest {
  QString text;
  QString caption;
  DialogIcon icon = DialogIcon::None;
  DialogButtons buttons = DialogButtons::Ok;
};

/// Every message box, question and modal window of the program goes through here, so that tests can
/// see what was asked and answer it from a script.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  /// Shows a message box and waits for the user's answer. The event loop runs meanwhile.
  virtual DialogAnswer ask(const DialogRequest& request) = 0;

  /// Shows a window modally until it closes; returns its result code.
  virtual int showModal(QDialog& dialog) = 0;

  /// Asks for a file to open; an empty result means the user cancelled.
  virtual QString openFileName(const QString& caption, const QString& filter) = 0;
  /// Asks for a file to write, starting at `suggested`; an empty result means the user cancelled.
  virtual QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) = 0;

  /// Sets the window that boxes are centred on and owned by; none (nullptr) before it exists.
  virtual void setOwner(QWidget* owner) = 0;

  DialogAnswer warn(const QString& text, const QString& caption) {
    return ask({text, caption, DialogIcon::Warning, DialogButtons::Ok});
  }
};

/// The real boxes, with QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
 public:
  DialogAnswer ask(const DialogRequest& request) override;
  int showModal(QDialog& dialog) override;
  QString openFileName(const QString& caption, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override;
  void setOwner(QWidget* owner) override { owner_ = owner; }

 private:
  QWidget* owner_ = nullptr;
};

}  // namespace korbix
