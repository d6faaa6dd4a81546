#include "decks/deck_refresh.h"

#include <QLineEdit>
#include <optional>

#include "cdtime/cd_time.h"
#include "decks/deck.h"
#include "decks/disk_catalog.h"
#include "decks/status_pacing.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "runtime/loop_state.h"
#include "runtime/ticker.h"
#include "runtime/translated_text.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

const TranslatedText kNoDiskLine{"korbix::DeckRefresh", QT_TRANSLATE_NOOP("korbix::DeckRefresh", "No disk")};
const TranslatedText kNoDiskTitle{"korbix::DeckRefresh",
                                  QT_TRANSLATE_NOOP("korbix::DeckRefresh", "<no disk>")};
// Written as every other time of the window is, mm:ss'ff.
const QString kNoDiskPosition = QStringLiteral("00:00'00");

// The thumb's glyph has its point three pixels into the label: at bar left - 3 it points at the
// bar's start.
constexpr int kThumbOffset = 3;
// A refresh that finds a drive empty puts both idle counters well past the follow threshold, so
// both lists follow their current tracks from the next position on.
constexpr int32_t kIdleAfterNoDisk = 100;
// A list follows the playing track once the user has left it alone for more than this many ticks.
constexpr int32_t kIdleTicksBeforeFollow = 5;

// Clears the refresh flag however the refresh ends, so that later refreshes always run.
class RefreshScope {
 public:
  explicit RefreshScope(LoopState& loops) : loops_(loops) { loops_.setRefreshing(true); }
  ~RefreshScope() { loops_.setRefreshing(false); }
  RefreshScope(const RefreshScope&) = delete;
  RefreshScope& operator=(const RefreshScope&) = delete;

 private:
  LoopState& loops_;
};

int deckOf(const QObject* sender) {
  return tagOf(sender) & 1;
}

}  // namespace

int selectedLine(const ListBox* list) {
  const int row = list->currentRow();
  const QListWidgetItem* item = list->item(row);
  return item != nullptr && item->isSelected() ? row : -1;
}

DeckRefresh::DeckRefresh(const DeckRefreshContext& context) : context_(context) {
  for (const DeckDisplay& display : context_.displays) {
    ListBox* list = display.tracks;
    QObject::connect(list, &ListBox::clickedLine, list, [this, list] { lbCD1Click(list); });
  }
}

void DeckRefresh::wireDecks() {
  const uint32_t ids[2] = {context_.drives.cd1DeviceId, context_.drives.cd2DeviceId};
  for (int i = 0; i < 2; ++i) {
    tDeck& d = context_.decks[i];
    const DeckDisplay& c = context_.displays[i];
    d.deviceId = ids[i];
    d.lDiskName = c.diskName;
    d.lTrackNoLen = c.trackNoLen;
    d.thumb = c.thumb;
    d.lTrackName = c.trackName;
    d.lDiskTitle = c.diskTitle;
    d.ePosition = c.position;
    d.lbTracks = c.tracks;
    d.positionBar = c.bar;
    d.trackLenMSF = 0;
    d.dragX = 0;
    d.dragging = false;
  }
}

void DeckRefresh::refreshDeck(int deck) {
  if (context_.loops.refreshing()) return;
  RefreshScope scope(context_.loops);
  tDeck& d = context_.decks[deck & 1];
  CDDrive& drives = context_.drives;
  if (!drives.cdMediaPresent(d.deviceId)) {
    showNoDisk(d);
    return;
  }
  if (d.diskId.empty()) readDisk(d);
  d.playing = drives.cdMode(d.deviceId) == kModePlay;
  showPosition(deck & 1, drives.cdPosition(d.deviceId));
}

void DeckRefresh::showNoDisk(tDeck& d) {
  // The last disc's track and length go with it, the moment the deck finds itself empty (at start
  // too). Only then: a click on the "No disk" line afterwards shows its own line as any click does.
  if (d.curTrack != -1) d.lTrackNoLen->clear();
  d.lDiskName->clear();
  d.lbTracks->clear();
  d.lbTracks->addLine(kNoDiskLine);
  d.lTrackName->clear();
  d.lDiskTitle->setText(kNoDiskTitle);
  d.ePosition->setText(kNoDiskPosition);
  d.lastPosition = kNoPosition;
  d.curTrack = -1;
  d.thumb->move(d.positionBar->x() - kThumbOffset, d.thumb->y());
  // The next disc may be another one: its identity is read again at the first refresh that finds it.
  d.diskId.clear();
  context_.idleTicks = {kIdleAfterNoDisk, kIdleAfterNoDisk};
}

void DeckRefresh::readDisk(tDeck& d) {
  CDDrive& drives = context_.drives;
  d.diskId = drives.cdDiskId(d.deviceId);
  if (const std::optional<CatalogDisk> known = context_.catalog.findDisk(d.diskId)) {
    d.lDiskName->setText(known->name);
    d.lbTracks->setLines(known->tracks);
  } else {
    // A disc outside the library goes by its own names where it has them, as it would once added.
    const std::string title = drives.cdDiskTitle(d.deviceId);
    d.lDiskName->setText(QString::fromStdString(title.empty() ? d.diskId : title));
    StringList tracks;
    drives.cdListNamedTracks(d.deviceId, tracks);
    d.lbTracks->setLines(tracks);
  }
}

void DeckRefresh::showPosition(int deck, uint32_t position) {
  tDeck& d = context_.decks[deck & 1];
  CDDrive& drives = context_.drives;
  if (position == 0) position = drives.cdPosition(d.deviceId);
  if (position == kNoPosition) return;

  const int32_t track = static_cast<int32_t>(tmsfTrack(position));
  if (track != d.curTrack) {
    d.curTrack = track;
    d.trackLenMSF = drives.cdTrackLength(d.deviceId, 0);
    d.trackLenFrames = msfToFrames(d.trackLenMSF);
  }
  if (d.curTrack == 0) return;
  if (context_.idleTicks[deck & 1] > kIdleTicksBeforeFollow) showTrack(deck & 1, d.curTrack);
  if (d.dragging) return;

  const int32_t inTrack = msfToFrames(tmsfMsf(position));
  if (d.trackLenFrames != 0) {
    // In 64 bits so that no position of a damaged table of contents can overflow; every real
    // position gives the same result as in 32 bits.
    const int64_t offset = int64_t{d.positionBar->width()} * inTrack / d.trackLenFrames;
    d.thumb->move(static_cast<int>(offset) + d.positionBar->x() - kThumbOffset, d.thumb->y());
  }
  // Only a new text: an edit box given its own text again lays it out and paints it anew, twice a
  // second for a deck that stands still.
  if (const QString text = msfToText(tmsfMsf(position)); d.ePosition->text() != text)
    d.ePosition->setText(text);
  d.lastPosition = position;
  // A library entry may name fewer tracks than the disc has: such a track goes by its number, the
  // way a disc outside the library lists it.
  const int line = d.curTrack - 1;
  d.lTrackName->setText(line < d.lbTracks->count()
                            ? d.lbTracks->lineText(line)
                            : QCoreApplication::translate("korbix::DeckRefresh", "Track %1").arg(d.curTrack));
  d.lDiskTitle->setText(d.lDiskName->text());
}

void DeckRefresh::showTrack(int deck, int track) {
  tDeck& d = context_.decks[deck & 1];
  ListBox* list = d.lbTracks;
  if (list->count() == 0) return;
  // A track that the list has no line for (a library entry naming fewer tracks than the disc has)
  // leaves the selection as it is.
  if (track > 0 && track <= list->count()) list->setCurrentRow(track - 1);
  if (selectedLine(list) < 0) list->setCurrentRow(0);
  const int s = selectedLine(list);
  d.lTrackNoLen->setText(trackAndLengthText(s + 1, list->lineValue(s)));
}

void DeckRefresh::lbCD1Click(QObject* sender) {
  const int deck = deckOf(sender);
  showTrack(deck, 0);
  context_.idleTicks[deck] = 0;
}

void DeckRefresh::Timer1Timer() {
  refreshDeck(0);
  refreshDeck(1);
  ++context_.idleTicks[0];
  ++context_.idleTicks[1];
  if (status_pacing::countTickBlanksPanels(context_.timer1)) {
    context_.status.setPanelText(0, QString());
    context_.status.setPanelText(1, QString());
  }
}

}  // namespace korbix
