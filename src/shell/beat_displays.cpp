#include "shell/beat_displays.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "beats/beat_text.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "library/library_tab.h"
#include "shell/main_form.h"
#include "waveform/waveform_library.h"
#include "widgets/aside_text.h"

namespace korbix {

namespace {
// Often enough that a deck's strip follows its track within a blink of the track name.
constexpr int kWatchMs = 250;
// The room kept clear between the deck strip's texts.
constexpr int kStripGap = 8;
}  // namespace

BeatDisplays::BeatDisplays(TmainForm& form, WaveformLibrary& library)
    : form_(form), library_(library), lists_{form.lbCD1, form.ListBox2, form.lbLTracks} {
  for (ListBox* list : lists_) {
    list->setItemDelegate(
        new AsideTextDelegate([this, list](int row) { return lineText(list, row); }, list));
  }
  connect(&library_, &WaveformLibrary::trackChanged, this,
          [this](const QString& diskId, int) { analysisArrived(diskId.toStdString()); });
  connect(&timer_, &QTimer::timeout, this, &BeatDisplays::refresh);
  timer_.start(kWatchMs);
  refresh();
}

std::string BeatDisplays::discOf(const ListBox* list) const {
  if (list == form_.lbLTracks) return form_.libraryTab->shownDiskId();
  const int deck = list == form_.lbCD1 ? 0 : 1;
  return form_.decks[size_t(deck)].diskId;
}

QString BeatDisplays::lineText(const ListBox* list, int row) const {
  const std::string diskId = discOf(list);
  if (diskId.empty()) return {};
  const auto analysis = library_.find(diskId, row + 1);
  return analysis ? QString::fromStdString(beatLineText(analysis->beats)) : QString();
}

void BeatDisplays::askFor(const ListBox* list) {
  const size_t which = size_t(std::find(lists_.begin(), lists_.end(), list) - lists_.begin());
  const std::string diskId = discOf(list);
  if (diskId.empty() || diskId == asked_[which]) return;
  asked_[which] = diskId;
  // The lines carry the tracks' lengths: what a disc in no drive is found by in the cache.
  std::vector<int32_t> lengths;
  for (int row = 0; row < list->count(); ++row) lengths.push_back(msfToFrames(list->lineValue(row)));
  library_.wantKnown(diskId, std::move(lengths));
}

void BeatDisplays::refresh() {
  for (const ListBox* list : lists_) askFor(list);
  showDeckBeat(0);
  showDeckBeat(1);
}

void BeatDisplays::analysisArrived(const std::string& diskId) {
  for (ListBox* list : lists_)
    if (discOf(list) == diskId) list->viewport()->update();
  showDeckBeat(0);
  showDeckBeat(1);
}

void BeatDisplays::showDeckBeat(int deck) {
  const tDeck& d = form_.decks[size_t(deck)];
  QLabel* label = deck == 0 ? form_.lDeckBeat1 : form_.lDeckBeat2;
  std::shared_ptr<const TrackWaveform> analysis;
  if (!d.diskId.empty() && d.curTrack > 0) analysis = library_.find(d.diskId, d.curTrack);
  const double tempo = form_.services.drives.cdTempo(d.deviceId);
  const bool keyLock = form_.services.drives.cdKeyLock(d.deviceId);
  const QLabel* name = d.lTrackName;
  const QLabel* title = d.lDiskTitle;
  // The texts are measured only when something they depend on moved: the watch comes by four
  // times a second, and a track or a tempo changes far less often.
  StripLayout now{analysis, tempo, keyLock, name->text(), title->text(), name->geometry(), title->geometry()};
  std::optional<StripLayout>& shown = shownStrips_[size_t(deck)];
  if (shown == now) return;
  shown = std::move(now);
  const QString text = analysis ? QString::fromStdString(beatLabelText(analysis->beats, tempo, keyLock)) : QString();
  // Between the end of the track name and the start of the disk title, both as drawn; where the
  // two leave no room the tempo gives way, never the names.
  const QFontMetrics metrics(label->font());
  const int nameRight = name->x() + std::min(name->width(), QFontMetrics(name->font()).horizontalAdvance(name->text()));
  const int titleLeft = title->x() + title->width() - QFontMetrics(title->font()).horizontalAdvance(title->text());
  const int width = metrics.horizontalAdvance(text);
  const int left = titleLeft - kStripGap - width;
  const bool fits = !text.isEmpty() && left >= nameRight + kStripGap;
  if (label->text() != text) label->setText(text);
  if (fits) label->setGeometry(left, name->y(), width, name->height());
  label->setVisible(fits);
}

}  // namespace korbix
