/*
 * Reduces a waveform's columns to at most one peak bar and one RMS bar per pixel column, collects
 * both as rectangles and paints them in two batches, peaks first so that the RMS bars lie on top.
 */
#include "set/waveform_drawing.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <vector>

#include "waveform/track_waveform.h"

namespace korbix {

void drawWaveform(QPainter& painter, const TrackWaveform& waveform, const QRect& area, int fromX, int toX,
                  const WaveformShades& shades) {
  const int n = waveform.columns();
  const int w = area.width();
  if (n == 0 || w <= 0 || area.height() <= 0) return;
  fromX = std::max(fromX, area.left());
  toX = std::min(toX, area.right());
  if (fromX > toX) return;
  const int middle = area.top() + area.height() / 2;
  const int reach = area.height() / 2;
  std::vector<QRect> peaks;
  std::vector<QRect> levels;
  peaks.reserve(size_t(toX - fromX + 1));
  levels.reserve(size_t(toX - fromX + 1));
  for (int x = fromX; x <= toX; ++x) {
    const int64_t offset = x - area.left();
    // With 1000 columns on 300 pixels, offset 1 takes columns 3 to 5 (1000 / 300 = 3, 2000 / 300 =
    // 6, exclusive). With fewer columns than pixels both quotients can be equal, and first + 1
    // then keeps one column in the range.
    const int first = int(offset * n / w);
    const int last = std::max(first + 1, int((offset + 1) * n / w));
    uint8_t peak = 0;
    uint8_t rms = 0;
    for (int c = first; c < std::min(last, n); ++c) {
      peak = std::max(peak, waveform.peak[size_t(c)]);
      rms = std::max(rms, waveform.rms[size_t(c)]);
    }
    if (peak == 0) continue;
    // At least one pixel, so that a quiet but not silent column still shows.
    const int p = std::max(1, peak * reach / TrackWaveform::kFullScale);
    peaks.emplace_back(x, middle - p, 1, 2 * p);
    if (rms == 0) continue;
    const int r = std::max(1, rms * reach / TrackWaveform::kFullScale);
    levels.emplace_back(x, middle - r, 1, 2 * r);
  }
  // Filled one-pixel rectangles rather than lines: the raster engine fills them on its fastest path.
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(shades.peak);
  painter.drawRects(peaks.data(), int(peaks.size()));
  painter.setBrush(shades.rms);
  painter.drawRects(levels.data(), int(levels.size()));
  painter.restore();
}

}  // namespace korbix
