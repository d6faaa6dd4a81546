#include "set/entry_captions.h"

#include <QFontMetrics>
#include <algorithm>

namespace korbix {

namespace {
// Between two times that had to move apart.
constexpr int kTimeGap = 4;
const QString kEllipsis = QStringLiteral("…");
}  // namespace

QString fittedHeader(const QFontMetrics& metrics, const QString& header, int width) {
  if (metrics.horizontalAdvance(header) <= width) return header;
  const QString elided = metrics.elidedText(header, Qt::ElideRight, width);
  // An ellipsis alone, or one where not even the number is left, says nothing.
  const QString number = header.section(QLatin1Char(':'), 0, 0);
  return elided.startsWith(number) && elided != kEllipsis ? elided : QString();
}

std::array<int, 3> placedTimes(const std::array<int, 3>& columns, const std::array<int, 3>& widths,
                               int boxWidth) {
  std::array<int, 3> placed{-1, -1, -1};
  int freeFrom = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const int x = std::max(columns[i], freeFrom);
    // The box's frame is its last column.
    if (x + widths[i] > boxWidth - 1) break;
    placed[i] = x;
    freeFrom = x + widths[i] + kTimeGap;
  }
  return placed;
}

}  // namespace korbix
