#include "decks/deck_refresh.h"

#include <QLineEdit>

#include "cdtime/cd_time.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "library/library_tab.h"
#include "runtime/ticker.h"
#include "shell/main_form.h"

namespace korbix {

namespace {

const QString kNoDiskLine = QStringLiteral("No disk");
const QString kNoDiskTitle = QStringLiteral("<no disk>");
const QString kNoDiskPosition = QStringLiteral("00:00:00");

// The thumb's glyph has its point three pixels into the label: at bar left - 3 it points at the
// bar's start.
constexpr int kThumbOffset = 3;
// A refresh that finds a drive empty puts both idle counters well past the follow threshold, so
// both lists follow their current tracks from the next position on.
constexpr int32_t kIdleAfterNoDisk = 100;
// A list follows the playing track once the user has left it alone for more than this many ticks.
constexpr int32_t kIdleTicksBeforeFollow = 5;
// The status panels are cleared on the ticks whose new Tag has this bit clear (four of every eight),
// and only while the timer runs at its one-second interval (the set player paces them otherwise).
constexpr int32_t kClearPanelsBit = 4;
constexpr int kNormalIntervalMs = 1000;

// Clears the refresh flag however the refresh ends, so that later refreshes always run.
class RefreshScope {
 public:
  explicit RefreshScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RefreshScope() { flag_ = false; }
  RefreshScope(const RefreshScope&) = delete;
  RefreshScope& operator=(const RefreshScope&) = delete;

 private:
  bool& flag_;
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

DeckRefresh::DeckRefresh(TmainForm& form) : form_(form) {
  for (ListBox* list : {form_.lbCD1, form_.ListBox2}) {
    QObject::connect(list, &ListBox::clickedLine, &form_, [this, list] { lbCD1Click(list); });
  }
}

void DeckRefresh::wireDecks() {
  struct Controls {
    QLabel* diskName;
    QLabel* trackNoLen;
    Label* thumb;
    QLabel* trackName;
    Label* diskTitle;
    QLineEdit* position;
    ListBox* tracks;
    Bevel* bar;
  };
  const Controls controls[2] = {
      {form_.Label1, form_.Label2, form_.Label7, form_.Label3, form_.Label12, form_.Edit1, form_.lbCD1,
       form_.Bevel1},
      {form_.Label4, form_.Label5, form_.Label8, form_.Label6, form_.Label13, form_.Edit2, form_.ListBox2,
       form_.Bevel2},
  };
  const uint32_t ids[2] = {form_.services.drives.cd1DeviceId, form_.services.drives.cd2DeviceId};
  for (int i = 0; i < 2; ++i) {
    tDeck& d = form_.decks[i];
    const Controls& c = controls[i];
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
  if (form_.refreshing) return;
  RefreshScope scope(form_.refreshing);
  tDeck& d = form_.decks[deck & 1];
  CDDrive& drives = form_.services.drives;
  if (!drives.cdMediaPresent(d.deviceId)) {
    showNoDisk(d);
    return;
  }
  if (d.diskId.empty()) readDisk(d);
  d.playing = drives.cdMode(d.deviceId) == kModePlay;
  showPosition(deck & 1, drives.cdPosition(d.deviceId));
}

void DeckRefresh::showNoDisk(tDeck& d) {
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
  form_.idleTicks = {kIdleAfterNoDisk, kIdleAfterNoDisk};
}

void DeckRefresh::readDisk(tDeck& d) {
  CDDrive& drives = form_.services.drives;
  d.diskId = drives.cdDiskId(d.deviceId);
  const LibraryTab& library = *form_.libraryTab;
  const int k = library.findDiskInLib(d.diskId);
  if (k >= 0) {
    d.lDiskName->setText(library.diskName(k));
    d.lbTracks->setLines(library.disk(k).slTracks);
  } else {
    d.lDiskName->setText(QString::fromStdString(d.diskId));
    StringList tracks;
    drives.cdListTracks(d.deviceId, tracks);
    d.lbTracks->setLines(tracks);
  }
}

void DeckRefresh::showPosition(int deck, uint32_t position) {
  tDeck& d = form_.decks[deck & 1];
  CDDrive& drives = form_.services.drives;
  if (position == 0) position = drives.cdPosition(d.deviceId);
  if (position == kNoPosition) return;

  const int32_t track = static_cast<int32_t>(tmsfTrack(position));
  if (track != d.curTrack) {
    d.curTrack = track;
    d.trackLenMSF = drives.cdTrackLength(d.deviceId, 0);
    d.trackLenFrames = msfToFrames(d.trackLenMSF);
  }
  if (d.curTrack == 0) return;
  if (form_.idleTicks[deck & 1] > kIdleTicksBeforeFollow) showTrack(deck & 1, d.curTrack);
  if (d.dragging) return;

  const int32_t inTrack = msfToFrames(tmsfMsf(position));
  if (d.trackLenFrames != 0) {
    // In 64 bits so that no position of a damaged table of contents can overflow; every real
    // position gives the same result as in 32 bits.
    const int64_t offset = int64_t{d.positionBar->width()} * inTrack / d.trackLenFrames;
    d.thumb->move(static_cast<int>(offset) + d.positionBar->x() - kThumbOffset, d.thumb->y());
  }
  d.ePosition->setText(msfToText(tmsfMsf(position)));
  d.lastPosition = position;
  // A library entry may name fewer tracks than the disc has: such a track goes by its number, the
  // way a disc outside the library lists it.
  const int line = d.curTrack - 1;
  d.lTrackName->setText(line < d.lbTracks->count() ? d.lbTracks->lineText(line)
                                                   : QStringLiteral("Track %1").arg(d.curTrack));
  d.lDiskTitle->setText(d.lDiskName->text());
}

void DeckRefresh::showTrack(int deck, int track) {
  tDeck& d = form_.decks[deck & 1];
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
  form_.idleTicks[deck] = 0;
}

void DeckRefresh::Timer1Timer() {
  refreshDeck(0);
  refreshDeck(1);
  ++form_.idleTicks[0];
  ++form_.idleTicks[1];
  Ticker& timer = form_.Timer1;
  // The Tag is a signed counter that the set player also sets; it wraps rather than overflows.
  const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(timer.tag()) + 1u);
  timer.setTag(tag);
  if (timer.interval() == kNormalIntervalMs && (tag & kClearPanelsBit) == 0) {
    form_.StatusBar->setPanelText(0, QString());
    form_.StatusBar->setPanelText(1, QString());
  }
}

}  // namespace korbix
