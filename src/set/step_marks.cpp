/*
 * Turns the step from one set entry to the next into painted marks and a tool tip on the entry's
 * list line. showEntryStep drives it: each filled part of the EntryStep adds a mark bit and a line
 * of tip text, and marksIcon paints the icon from the bits. No threshold is tested here, so
 * whoever fills the EntryStep decides what counts as a jump. The bits stay on the line as item
 * data, which lets a later call see that nothing changed.
 */
#include "set/step_marks.h"

#include <QCoreApplication>
#include <QIcon>
#include <QListWidgetItem>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace korbix {

namespace {

// The marks are as high as a line of the set list's text; the loudness arrow stands first, the
// tempo-or-key mark beside it.
constexpr int kMarkSize = 10;
constexpr int kMarkGap = 2;
// Which marks a line carries, kept with it so that an unchanged line is not touched.
constexpr int kMarksRole = Qt::UserRole + 16;
// Bits, so that an arrow and a mix mark can stand together. Tempo and key share kMixJump: the icon
// looks the same for both, and only the tool tip tells them apart.
enum Marks { kLouder = 1, kQuieter = 2, kMixJump = 4 };

void drawArrow(QPainter& painter, bool up) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(up ? QColor(214, 90, 0) : QColor(0, 110, 190));
  // The far corner lies at 9, not 10, to stay inside the mark: pointing up, the tip is at (4.5, 0)
  // and the base runs from x 0 to 9 at y 9.
  const double s = kMarkSize - 1;
  const QPointF points[3] = {up ? QPointF(s / 2, 0) : QPointF(s / 2, s), up ? QPointF(0, s) : QPointF(0, 0),
                             up ? QPointF(s, s) : QPointF(s, 0)};
  painter.drawPolygon(points, 3);
}

/// A ring with a bar across it: these two do not mix cleanly.
void drawMixJump(QPainter& painter) {
  const QColor colour(150, 40, 160);
  painter.setPen(QPen(colour, 1.6));
  painter.setBrush(Qt::NoBrush);
  // The ring spans 1 to 8.5, which leaves room for half the 1.6 pen on each side within the 10
  // pixels.
  const QRectF ring(1, 1, kMarkSize - 2.5, kMarkSize - 2.5);
  painter.drawEllipse(ring);
  painter.drawLine(ring.bottomLeft() + QPointF(1.2, -1.2), ring.topRight() + QPointF(-1.2, 1.2));
}

QIcon marksIcon(int marks) {
  QPixmap pixmap(entryStepMarksSize());
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (marks & (kLouder | kQuieter)) drawArrow(painter, marks & kLouder);
  // Moved by 12 pixels even when no arrow was drawn, so the mix mark stands in the same column on
  // every line.
  painter.translate(kMarkSize + kMarkGap, 0);
  if (marks & kMixJump) drawMixJump(painter);
  return QIcon(pixmap);
}

}  // namespace

QSize entryStepMarksSize() {
  return {2 * kMarkSize + kMarkGap, kMarkSize};
}

QString loudnessStepText(double step) {
  return QCoreApplication::translate("korbix::StepMarks", "%1 LU against the entry before")
      .arg(QString::asprintf("%+.1f", step));
}

// The step comes in as a share and is shown in percent with its sign: 0.081 reads "+8.1".
QString tempoStepText(double step, double fromBpm, double toBpm) {
  return QCoreApplication::translate("korbix::StepMarks",
                                     "%1 % in tempo against the entry before (%2 to %3 BPM)")
      .arg(QString::asprintf("%+.1f", step * 100), QString::asprintf("%.2f", fromBpm),
           QString::asprintf("%.2f", toBpm));
}

QString keyClashText(const MusicalKey& from, const MusicalKey& to) {
  const WheelStep step = wheelStep(from, to);
  QString apart =
      step.hours == 1
          ? QCoreApplication::translate("korbix::StepMarks", "1 hour round the wheel")
          : QCoreApplication::translate("korbix::StepMarks", "%1 hours round the wheel").arg(step.hours);
  // There are only two modes, so once they differ the first key alone tells the direction.
  if (step.modeChanges)
    apart += from.minor ? QCoreApplication::translate("korbix::StepMarks", ", minor to major")
                        : QCoreApplication::translate("korbix::StepMarks", ", major to minor");
  return QCoreApplication::translate("korbix::StepMarks",
                                     "Keys clash with the entry before: %1 %2 to %3 %4 (%5)")
      .arg(QString::fromStdString(from.camelot()), QString::fromStdString(from.name()),
           QString::fromStdString(to.camelot()), QString::fromStdString(to.name()), apart);
}

void showEntryStep(QListWidgetItem& line, const EntryStep& step) {
  int marks = 0;
  QStringList tips;
  if (step.loudness) {
    marks |= *step.loudness > 0 ? kLouder : kQuieter;
    tips << loudnessStepText(*step.loudness);
  }
  if (step.tempo) {
    marks |= kMixJump;
    tips << tempoStepText(step.tempo->step, step.tempo->fromBpm, step.tempo->toBpm);
  }
  if (step.keys) {
    marks |= kMixJump;
    tips << keyClashText(step.keys->from, step.keys->to);
  }
  const QString tip = tips.join(QLatin1Char('\n'));
  // The tip is compared too, since the same marks can stand for other numbers. A new line has no
  // data, which reads as 0, so an empty step leaves it alone.
  if (line.data(kMarksRole).toInt() == marks && line.toolTip() == tip) return;
  line.setData(kMarksRole, marks);
  line.setIcon(marks == 0 ? QIcon() : marksIcon(marks));
  line.setToolTip(tip);
}

}  // namespace korbix
