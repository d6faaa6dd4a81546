#pragma once

#include <QString>
#include <array>

class QFontMetrics;

namespace korbix {

/// The header of an entry's box as it fits `width` pixels: whole, cut at its end with an ellipsis
/// ("1: [Night Dri…"), or empty when not even the entry's number and the ellipsis fit. A caption is
/// never cut through a character.
QString fittedHeader(const QFontMetrics& metrics, const QString& header, int width);

/// Where the box's three times (start, mix, end) go, each `widths[i]` wide, in a box `boxWidth`
/// wide: at `columns[i]`, or as far right as the time before it needs in a font wider than the
/// columns were made for. A time that would not fit whole inside the box is left out (-1), and
/// so are those after it: no time is ever cut or drawn over another.
std::array<int, 3> placedTimes(const std::array<int, 3>& columns, const std::array<int, 3>& widths,
                               int boxWidth);

}  // namespace korbix
