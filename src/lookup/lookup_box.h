#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "lookup/release_answer.h"

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QTreeWidget;

namespace korbix {

/// The one small box of a look-up: first a busy indication with Cancel, then either the message of a
/// look-up that failed, or the releases to choose from (artist, title, year, track count) with OK and
/// Cancel. It is never modal: no loop waits on it, so the window, the decks and a playing set go on
/// while it is shown.
class LookupBox final : public QDialog {
  Q_OBJECT
 public:
  enum class Stage { Closed, Asking, Failed, Choosing };

  explicit LookupBox(QWidget* parent);

  /// Shows the busy indication; `onCancel` runs when the user cancels or closes the box.
  void showAsking(std::function<void()> onCancel);
  /// Shows why the look-up found no names, with a Close button.
  void showFailure(const QString& text);
  /// Shows the releases, the first one picked; `onPick` hears the index taken with OK.
  void showChoice(const std::vector<Release>& releases, std::function<void(size_t)> onPick);
  /// Closes the box without a word to anybody: the look-up ended by itself.
  void closeQuietly();

  Stage stage() const { return stage_; }
  /// The text the box shows.
  QString message() const;
  QTreeWidget* releaseList() const { return list_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 protected:
  void accept() override;
  void reject() override;

 private:
  void setStage(Stage stage);

  Stage stage_ = Stage::Closed;
  QLabel* message_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  std::function<void()> onCancel_;
  std::function<void(size_t)> onPick_;
  size_t choices_ = 0;
};

}  // namespace korbix
