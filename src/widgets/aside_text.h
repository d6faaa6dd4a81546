#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace korbix {

/// Draws a list's lines as the list would, with a short text of the program's right-aligned in each
/// (a track's tempo and key beside its name). The line's own text gives that text its room: it is
/// cut short with an ellipsis where both would not fit, never drawn under it. The line's text and
/// value stay what they are; only what is drawn changes.
class AsideTextDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  /// The text beside line `row`; empty for none.
  using AsideText = std::function<QString(int row)>;
  AsideTextDelegate(AsideText aside, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  /// The text beside line `row`.
  QString asideText(int row) const { return aside_(row); }
  /// The line's own text as drawn in a line of `option`'s width beside its aside text.
  QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 private:
  AsideText aside_;
};

}  // namespace korbix
