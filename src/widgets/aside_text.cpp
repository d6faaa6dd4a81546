/*
 * Paints a list line in two passes: the style draws the line with its own text shortened, then the
 * aside goes over it at the right. Both passes rely on the same margin constants, so the room held
 * back matches where the aside lands. A row with an empty aside gets the ordinary drawing.
 */
#include "widgets/aside_text.h"

#include <QApplication>
#include <QPainter>

namespace korbix {

namespace {
// Between the line's text and the aside text, and between that and the line's right edge.
constexpr int kGap = 6;
constexpr int kRightMargin = 3;
// The style's own margin either side of a line's text.
constexpr int kTextMargins = 2 * 3;

int asideRoom(const QFontMetrics& metrics, const QString& aside) {
  return aside.isEmpty() ? 0 : metrics.horizontalAdvance(aside) + kGap + kRightMargin;
}
}  // namespace

AsideTextDelegate::AsideTextDelegate(AsideText aside, QObject* parent)
    : QStyledItemDelegate(parent), aside_(std::move(aside)) {}

QString AsideTextDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QString aside = aside_ ? aside_(index.row()) : QString();
  if (aside.isEmpty()) return opt.text;
  const int room = opt.rect.width() - asideRoom(opt.fontMetrics, aside) - kTextMargins;
  // A very narrow line makes the room negative, which counts as 0.
  return opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, std::max(0, room));
}

void AsideTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QString aside = aside_ ? aside_(index.row()) : QString();
  if (aside.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // Must come after initStyleOption, which puts the full text into opt.
  opt.text = shownText(option, index);
  const QStyle* style = opt.widget != nullptr ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  const bool selected = opt.state & QStyle::State_Selected;
  // The view draws its other lines with this painter too, so the font and pen must not outlast
  // this one.
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText)
                           : opt.palette.color(QPalette::Disabled, QPalette::Text));
  painter->drawText(opt.rect.adjusted(0, 0, -kRightMargin, 0), Qt::AlignRight | Qt::AlignVCenter, aside);
  painter->restore();
}

}  // namespace korbix
