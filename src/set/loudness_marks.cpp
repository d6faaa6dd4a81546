#include "set/loudness_marks.h"

#include <QIcon>
#include <QListWidgetItem>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace korbix {

namespace {

// The arrows are as high as a line of the set list's text.
constexpr int kArrowSize = 10;
// Which mark a line carries, kept with it so that an unchanged line is not touched.
constexpr int kStepRole = Qt::UserRole + 16;
enum Step { kLevel = 0, kLouder = 1, kQuieter = 2 };

QIcon arrow(bool up) {
  QPixmap pixmap(kArrowSize, kArrowSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(up ? QColor(214, 90, 0) : QColor(0, 110, 190));
  const int s = kArrowSize - 1;
  const QPointF points[3] = {up ? QPointF(s / 2.0, 0) : QPointF(s / 2.0, s),
                             up ? QPointF(0, s) : QPointF(0, 0), up ? QPointF(s, s) : QPointF(s, 0)};
  painter.drawPolygon(points, 3);
  return QIcon(pixmap);
}

}  // namespace

QString loudnessStepText(double step) {
  return QString::asprintf("%+.1f LU against the entry before", step);
}

void showLoudnessStep(QListWidgetItem& line, std::optional<double> step) {
  const bool marked = step && std::abs(*step) > 3.0;
  const Step kind = !marked ? kLevel : *step > 0 ? kLouder : kQuieter;
  const QString tip = marked ? loudnessStepText(*step) : QString();
  if (line.data(kStepRole).toInt() == kind && line.toolTip() == tip) return;
  line.setData(kStepRole, int(kind));
  line.setIcon(kind == kLevel ? QIcon() : arrow(kind == kLouder));
  line.setToolTip(tip);
}

}  // namespace korbix
