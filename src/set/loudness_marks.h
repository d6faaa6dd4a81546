#pragma once

#include <QString>
#include <optional>

class QIcon;
class QListWidgetItem;

namespace korbix {

/// The mark on a set-list line whose entry is louder or quieter than the entry before by more
/// than a listener lets pass at a mix (3 LU): an arrow up or down, and the step as its tooltip.
/// `step` empty (or within 3 LU) takes a mark away; a line is touched only when its mark changes.
void showLoudnessStep(QListWidgetItem& line, std::optional<double> step);

/// The tooltip of a mark: "+4.5 LU against the entry before".
QString loudnessStepText(double step);

}  // namespace korbix
