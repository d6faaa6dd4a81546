#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "beats/musical_key.h"

class QListWidgetItem;

namespace korbix {

/// What jumps at the mix into an entry from the entry before it, as a listener hears it: the
/// loudness (beyond 3 LU), the tempo (beyond 6 %), the key (when the two clash on the Camelot
/// wheel). Each is empty where it does not jump or is not known.
struct EntryStep {
  /// The step in LU.
  std::optional<double> loudness;
  /// The step as a share (+0.08: 8 % faster), and the two tempos.
  struct Tempo {
    double step = 0;
    double fromBpm = 0;
    double toBpm = 0;
  };
  std::optional<Tempo> tempo;
  struct Keys {
    MusicalKey from;
    MusicalKey to;
  };
  std::optional<Keys> keys;
};

/// The marks on a set-list line: the loudness arrow up or down, and beside it a mark where the
/// tempo or the key jumps; the tool tip says which and by how much. A line is touched only when
/// its marks change.
void showEntryStep(QListWidgetItem& line, const EntryStep& step);
/// The size of the marks a line carries: the set list's icon size.
QSize entryStepMarksSize();

/// The tool tip lines: "+4.5 LU against the entry before", "+8.1 % in tempo against the entry
/// before (124.00 to 134.04 BPM)", "Keys clash with the entry before: 9A E minor to 10B D major
/// (1 hour round the wheel, minor to major)".
QString loudnessStepText(double step);
QString tempoStepText(double step, double fromBpm, double toBpm);
QString keyClashText(const MusicalKey& from, const MusicalKey& to);

}  // namespace korbix
