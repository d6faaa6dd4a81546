#include "set/set_mix.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "beats/track_beats.h"
#include "decks/deck.h"
#include "decks/disk_catalog.h"
#include "device/time_values.h"
#include "library/code_page.h"
#include "runtime/atomic_write.h"
#include "runtime/dialogs.h"
#include "runtime/regular_file.h"
#include "runtime/rescue_copy.h"
#include "set/entry_span.h"
#include "set/set_file.h"
#include "set/set_playback.h"
#include "set/song_shape.h"
#include "set/step_marks.h"
#include "set/sync_file.h"
#include "set/volumes_dots.h"
#include "set/wave_strip.h"
#include "waveform/waveform_library.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// Short strings hold at most 255 characters.
constexpr int kMaxShortText = 255;
// The two rows of the timeline: even entries (CD1) above, odd entries (CD2) below.
constexpr int kUpperRowTop = 2;
constexpr int kLowerRowTop = 86;
// A new entry's envelope: ten points at full volume, evenly from its left edge to its right edge.
constexpr int kNewEntryLevel = 25;
// Points a saved entry lacks are written at x 20 * j, full volume (j counted from 1).
constexpr int kMissingDotStep = 20;
constexpr int kMissingDotLevel = 25;
// Left edges are summed in 64 bits and kept within this many pixels (about 11 days) of the origin,
// so that marks from a hostile set file cannot overflow the layout or the widget geometry.
constexpr int64_t kMaxTimelineX = 1'000'000;
// How many kept-aside names are tried for an unreadable backup set before giving up.
constexpr int kMaxKeptAsideNames = 100;

const QString kUnknownDisk = QStringLiteral("<unknown>");
const QString kBackupSetName = QStringLiteral("backup.cds");
const QString kLoadErrorCaption = QStringLiteral("Set load error");
const QString kWriteError = QStringLiteral("Error writing CD-Set file!");
const QString kWriteErrorCaption = QStringLiteral("Oops...");

/// Entry `e` at position `position` as the set file holds it.
/// What loading `r` changes of its values (see placedDot), for the user; empty when nothing.
QString correctionsOf(const SetFileRecord& r) {
  QStringList changes;
  for (size_t i = 0; i < r.dots.size(); ++i) {
    const SetFileDot& dot = r.dots[i];
    const DotPlace placed = placedDot(dot.x, dot.level);
    if (placed == DotPlace{dot.x, dot.level}) continue;
    changes << QStringLiteral("point %1 at (%2, %3) is now at (%4, %5)")
                   .arg(i + 1)
                   .arg(dot.x)
                   .arg(dot.level)
                   .arg(placed.x)
                   .arg(placed.level);
  }
  return changes.join(QStringLiteral("; "));
}

SetFileRecord recordOf(const tSongShape& e, int position, const CodePage& codePage) {
  SetFileRecord r;
  r.position = position;
  r.diskId = e.diskId;
  r.trackNo = e.trackNo;
  r.trackName = QByteArray::fromStdString(codePage.encode(e.trackName));
  r.lengthFrames = e.lengthFrames;
  r.startFrame = e.startFrame;
  r.endFrame = e.endFrame;
  r.mixFrame = e.mixFrame;
  const tVolumesDots* dot = e.firstDot;
  for (int j = 1; j <= kDotsPerEntry; ++j) {
    SetFileDot& out = r.dots[static_cast<size_t>(j - 1)];
    if (dot != nullptr) {
      out = {dot->centreX(), dot->level()};
      dot = dot->lNext;
    } else {
      out = {kMissingDotStep * j, kMissingDotLevel};
    }
  }
  return r;
}

/// What jumps at the mix from the track of `before` into the track of `after`.
EntryStep stepBetween(const TrackWaveform& before, const TrackWaveform& after) {
  EntryStep step;
  if (loudnessJump(before.loudness, after.loudness)) step.loudness = after.loudness - before.loudness;
  const std::optional<double> tempo = tempoStep(before.beats.bpm, after.beats.bpm);
  if (tempo && tempoJump(*tempo)) step.tempo = EntryStep::Tempo{*tempo, before.beats.bpm, after.beats.bpm};
  if (before.beats.key && after.beats.key && keysClash(*before.beats.key, *after.beats.key))
    step.keys = EntryStep::Keys{*before.beats.key, *after.beats.key};
  return step;
}

/// Writes the set file and, when the set has any, its sync file, each replaced only once complete:
/// the sync file first, so that a set file is never new beside a sync file of an older set. A set
/// without sync data is written as it always was, and a sync file left from before is removed.
bool writeSetFiles(const QString& name, std::string_view set, const std::optional<std::string>& sync,
                   QString* reason) {
  const QString syncName = syncFileOf(name);
  if (!sync) {
    if (!writeFileAtomically(name, set, reason)) return false;
    if (QFileInfo::exists(syncName) && !QFile::remove(syncName)) {
      *reason =
          QStringLiteral("Cannot remove the old sync file %1").arg(QFileInfo(syncName).absoluteFilePath());
      return false;
    }
    return true;
  }
  StagedFile setFile;
  StagedFile syncFile;
  return setFile.stage(name, set, reason) && syncFile.stage(syncName, *sync, reason) &&
         syncFile.commit(reason) && setFile.commit(reason);
}

/// Pixels a second of its track takes on the timeline: a synced entry's box is as long as it plays,
/// by the average of its tempo over what it plays.
double playScaleOf(const EntryPlan& plan) {
  const double discFrames = static_cast<double>((samplesOf(plan.span.stop) - plan.start).count());
  if (!plan.synced || discFrames <= 0) return 1.0;
  return plan.framesToStop / discFrames;
}

void letGo(tSongShape* entry) {
  // The set's owning pointer is gone. The widget may still be on the stack of one of its own
  // handlers; release() knows.
  entry->release();
}

}  // namespace

QString setTimeText(int64_t seconds) {
  return QString::asprintf("%.3lld:%.2lld", static_cast<long long>(seconds / 60),
                           static_cast<long long>(seconds % 60));
}

tSetMix::tSetMix(SetMixContext context) : context_(std::move(context)) {
  // Room for both marks a line may carry, beside its text.
  context_.lbSet->setIconSize(entryStepMarksSize());
  if (context_.Label15 != nullptr) strip_ = new WaveStrip(*this, *context_.Label15);
  if (context_.waveforms != nullptr) {
    // The timeline is the receiver: it lives as long as the set does, and it is on this thread.
    waveformWatch_ = QObject::connect(
        context_.waveforms, &WaveformLibrary::trackChanged, context_.sbSet,
        [this](const QString& diskId, int track) { waveformChanged(diskId.toStdString(), track); });
  }
}

void tSetMix::waveformChanged(const std::string& diskId, int track) {
  bool synced = false;
  for (const auto& e : entries_) {
    if (e->trackNo == track && e->diskId.str() == diskId) e->update();
    synced = synced || e->sync;
  }
  // A track's beats arrived: the synced transitions are planned anew, and laid out as they play.
  if (synced && context_.waveforms->find(diskId, track)) posValidate();
  if (strip_) strip_->update();
  showEntrySteps();
}

void tSetMix::showEntrySteps() {
  if (context_.waveforms == nullptr) return;
  std::shared_ptr<const TrackWaveform> before;
  for (int i = 0; i < count() && i < context_.lbSet->count(); ++i) {
    const tSongShape* e = entries_[static_cast<size_t>(i)].get();
    std::shared_ptr<const TrackWaveform> waveform = context_.waveforms->find(e->diskId.str(), e->trackNo);
    showEntryStep(*context_.lbSet->item(i), before && waveform ? stepBetween(*before, *waveform) : EntryStep{});
    before = std::move(waveform);
  }
}

WaveStrip* tSetMix::strip() const {
  return strip_.data();
}

void tSetMix::showPlaying(const tSongShape* entry, int32_t frame) {
  if (strip_) strip_->showPlaying(entry, frame);
}

void tSetMix::showPreListen(const tSongShape* entry, int32_t frame) {
  if (strip_) strip_->showPreListen(entry, frame);
}

tSetMix::~tSetMix() {
  QObject::disconnect(waveformWatch_);
  delete strip_.data();
  for (const auto& e : entries_) e->inSet_ = false;
  entries_.clear();
}

tSongShape* tSetMix::entry(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return entries_[static_cast<size_t>(index)].get();
}

std::weak_ptr<tSongShape> tSetMix::handle(int index) const {
  if (index < 0 || index >= count()) return {};
  return entries_[static_cast<size_t>(index)];
}

int tSetMix::indexOf(const tSongShape* entry) const {
  if (entry == nullptr || !entry->inSet_) return -1;
  for (int i = 0; i < count(); ++i) {
    if (entries_[static_cast<size_t>(i)].get() == entry) return i;
  }
  return -1;
}

QString tSetMix::diskNameFor(const std::string& diskId) const {
  if (context_.diskNames == nullptr) return kUnknownDisk;
  const std::optional<CatalogDisk> disk = context_.diskNames->findDisk(diskId);
  return (disk ? disk->name : kUnknownDisk).left(kMaxShortText);
}

tSongShape* tSetMix::addTrack(int deck, int k) {
  if (deck < 0 || deck > 1) return nullptr;
  const tDeck& d = context_.decks[static_cast<size_t>(deck)];
  const ListBox* tracks = d.lbTracks;
  if (tracks == nullptr || k < 0 || k >= tracks->count()) return nullptr;
  auto made = std::make_unique<tSongShape>(*this);
  tSongShape* e = made.get();
  e->diskId.assign(d.diskId);
  e->trackNo = k + 1;
  e->trackName = tracks->lineText(k).left(kMaxShortText);
  e->setLengthFrames(msfToFrames(tracks->lineValue(k)));
  e->startFrame = 0;
  e->endFrame = e->lengthFrames;
  e->mixFrame = e->lengthFrames;
  for (int i = 0; i < kDotsPerEntry; ++i)
    addDot(e, e, (e->width() * i) / (kDotsPerEntry - 1), kNewEntryLevel);
  return Add(deck, std::move(made));
}

tSongShape* tSetMix::Add(int deck, std::unique_ptr<tSongShape> made) {
  if (!made) {
    if (deck < 0 || deck > 1) return nullptr;
    const ListBox* tracks = context_.decks[static_cast<size_t>(deck)].lbTracks;
    return tracks != nullptr ? addTrack(deck, tracks->currentRow()) : nullptr;
  }
  made->diskName = diskNameFor(made->diskId.str());
  std::shared_ptr<tSongShape> e(made.release(), letGo);
  e->inSet_ = true;
  e->show();
  context_.lbSet->addLine(e->trackName);
  entries_.push_back(e);
  if (context_.waveforms != nullptr) context_.waveforms->want(e->diskId.str());
  if (!loading_) posValidate();
  return e.get();
}

void tSetMix::Remove(int index) {
  if (index < 0 || index >= count()) return;
  std::shared_ptr<tSongShape> e = entries_[static_cast<size_t>(index)];
  const bool wasSelected = selectedIndex() == index;
  entries_.erase(entries_.begin() + index);
  e->inSet_ = false;
  e->hide();
  delete context_.lbSet->takeItem(index);
  // Qt would select a neighbour in its place; the user selected none of them.
  if (wasSelected) selectNone();
  e.reset();
  posValidate();
}

void tSetMix::posValidate() {
  const std::vector<EntryPlan> plan = planOfSet(*this);
  int64_t left = 0;
  for (int i = 0; i < count(); ++i) {
    tSongShape* e = entries_[static_cast<size_t>(i)].get();
    e->setPlayed(plan[static_cast<size_t>(i)].synced, playScaleOf(plan[static_cast<size_t>(i)]),
                 plan[static_cast<size_t>(i)].startShift);
    if (i > 0) {
      const tSongShape* prev = entries_[static_cast<size_t>(i - 1)].get();
      // The start mark stands under the previous entry's mix point, to the whole second; a synced
      // entry's where it starts playing, in the seconds its set plays them.
      if (prev->playScale() == 1.0 && !plan[static_cast<size_t>(i)].synced) {
        left += prev->mixFrame / kFramesPerSecond - e->startFrame / kFramesPerSecond;
      } else {
        left += std::llround(prev->mixFrame / kFramesPerSecond * prev->playScale() - e->playedStartX());
      }
      left = std::clamp(left, -kMaxTimelineX, kMaxTimelineX);
    }
    e->move(static_cast<int>(left), i % 2 == 0 ? kUpperRowTop : kLowerRowTop);
    e->update();
    e->updateAccessibleText();
  }
  context_.sbSet->updateExtent();
  context_.lSetLen->setText(setTimeText(setLength(*this, plan).shownSeconds));
  context_.Label16->setText(setTimeText(context_.sbSet->scrollPos()));
  // Every change of the set or of a mark ends here: a mark moved by a drag on the next entry, an
  // entry removed, a set cleared or loaded.
  showMarks();
  showEntrySteps();
  if (layoutWatcher_) layoutWatcher_();
}

void tSetMix::setSBPos(int index) {
  const tSongShape* e = entry(index);
  if (e == nullptr) return;
  const int pos = context_.sbSet->scrollPos() + context_.sbSet->viewLeft(e);
  context_.sbSet->setScrollPos(std::clamp(pos, 0, context_.sbSet->scrollRange()));
}

void tSetMix::clearSet() {
  for (const auto& e : entries_) {
    e->inSet_ = false;
    e->hide();
  }
  entries_.clear();
  context_.lbSet->clear();
  context_.sbSet->setScrollPos(0);
  // Not asked for by the layout rules, but an emptied set should not go on showing the old length.
  posValidate();
}

void tSetMix::exchange(int a, int b) {
  if (entry(a) == nullptr || entry(b) == nullptr || a == b) return;
  std::swap(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
  QListWidgetItem* lineA = context_.lbSet->item(a);
  QListWidgetItem* lineB = context_.lbSet->item(b);
  const QString text = lineA->text();
  const QVariant value = lineA->data(Qt::UserRole);
  lineA->setText(lineB->text());
  lineA->setData(Qt::UserRole, lineB->data(Qt::UserRole));
  lineB->setText(text);
  lineB->setData(Qt::UserRole, value);
}

void tSetMix::selectEntry(int index) {
  const std::weak_ptr<tSongShape> h = handle(index);
  const std::shared_ptr<tSongShape> e = h.lock();
  if (!e) return;
  context_.lMETrack->setText(e->trackName);
  context_.lbSet->setCurrentRow(index);
  markers_[kMarkStart] = {h, &tSongShape::startFrame, e->startFrame};
  markers_[kMarkMix] = {h, &tSongShape::mixFrame, e->mixFrame};
  markers_[kMarkEnd] = {h, &tSongShape::endFrame, e->endFrame};
  for (int marker = kMarkStart; marker <= kMarkEnd; ++marker)
    markerBox(marker)->setText(msfToText(framesToMSF(markers_[static_cast<size_t>(marker)].shown)));
  if (strip_) strip_->showEntry(h);
}

void tSetMix::selectNone() {
  context_.lbSet->setCurrentRow(-1);
  context_.lbSet->clearSelection();
  unbindMarks();
}

QLineEdit* tSetMix::markerBox(int marker) const {
  return marker == kMarkStart ? context_.me1 : marker == kMarkMix ? context_.me2 : context_.me3;
}

void tSetMix::unbindMarks() {
  markers_ = {};
  if (strip_) strip_->showEntry({});
  context_.lMETrack->clear();
  for (int marker = kMarkStart; marker <= kMarkEnd; ++marker) markerBox(marker)->clear();
}

void tSetMix::showMarks() {
  const std::shared_ptr<tSongShape> e = markers_[kMarkStart].entry.lock();
  if (!e || !e->inSet()) {
    // Gone with a "C", an "L", a delete: its marks must not stay to be written into nothing.
    if (markers_[kMarkStart].field != nullptr) unbindMarks();
    return;
  }
  if (strip_) strip_->update();
  for (int marker = kMarkStart; marker <= kMarkEnd; ++marker) {
    MarkerBinding& b = markers_[static_cast<size_t>(marker)];
    const int32_t mark = e.get()->*b.field;
    if (mark == b.shown) continue;
    b.shown = mark;
    markerBox(marker)->setText(msfToText(framesToMSF(mark)));
  }
}

void tSetMix::renameDisk(const std::string& diskId, const QString& name) {
  for (const std::shared_ptr<tSongShape>& e : entries_) {
    if (e->diskId.str() != diskId) continue;
    e->diskName = name.left(kMaxShortText);
    e->update();
    e->updateAccessibleText();
  }
}

void tSetMix::renameTrack(const std::string& diskId, int32_t trackNo, const QString& name) {
  const int selected = selectedIndex();
  for (int i = 0; i < count(); ++i) {
    tSongShape& e = *entries_[static_cast<size_t>(i)];
    if (e.diskId.str() != diskId || e.trackNo != trackNo) continue;
    e.trackName = name.left(kMaxShortText);
    context_.lbSet->item(i)->setText(e.trackName);
    if (i == selected) context_.lMETrack->setText(e.trackName);
    e.update();
    e.updateAccessibleText();
  }
}

int tSetMix::selectedIndex() const {
  const QListWidgetItem* line = context_.lbSet->currentItem();
  if (line == nullptr || !line->isSelected()) return -1;
  return context_.lbSet->currentRow();
}

int32_t* tSetMix::boundField(int marker) const {
  if (marker < 0 || marker >= static_cast<int>(markers_.size())) return nullptr;
  const MarkerBinding& b = markers_[static_cast<size_t>(marker)];
  const std::shared_ptr<tSongShape> e = b.entry.lock();
  if (!e || !e->inSet() || b.field == nullptr) return nullptr;
  // Still owned by the set, so the field outlives this lock.
  return &(e.get()->*b.field);
}

void tSetMix::playSet(int32_t fromIndex, CdFrames fromFrame) {
  if (context_.playback != nullptr) context_.playback->playSet(fromIndex, fromFrame);
}

// ---- set files

void tSetMix::saveSet(const QString& name) {
  QByteArray bytes;
  QBuffer file(&bytes);
  file.open(QIODevice::WriteOnly);
  bool ok = writeSetHeader(file, count());
  const CodePage& codePage = context_.codePage;
  for (int i = 0; ok && i < count(); ++i)
    ok = writeSetRecord(file, recordOf(*entries_[static_cast<size_t>(i)], i, codePage));
  const std::string_view content(bytes.constData(), static_cast<size_t>(bytes.size()));
  const std::optional<std::string> sync =
      hasSyncData() ? std::optional<std::string>(syncFileText(syncData())) : std::nullopt;
  const QString target = QFileInfo(name).absoluteFilePath();
  QString reason;
  if (!protected_.isEmpty() && name == protected_) {
    ok = false;
    reason = QStringLiteral(
                 "%1 was not replaced: it could not be read when it was loaded, and could "
                 "not be kept aside")
                 .arg(target);
  } else if (ok) {
    // Written to a temporary file that replaces the old one only once it is complete and on the
    // disk: a failed save (a full disk, a lost medium) leaves the previous set file whole.
    ok = writeSetFiles(name, content, sync, &reason);
  } else {
    reason = QStringLiteral("Cannot put the set together for %1").arg(target);
  }
  if (ok) return;
  // The set is in memory only: it goes to the user's own folder rather than away.
  const RescueCopy copy = keepRescueCopy(context_.rescueDirectory, QFileInfo(name).fileName(), content);
  if (sync) keepRescueCopy(context_.rescueDirectory, QFileInfo(syncFileOf(name)).fileName(), *sync);
  context_.dialogs.warn(failedSaveText(kWriteError, reason, QStringLiteral("the set"), copy),
                        kWriteErrorCaption);
}

void tSetMix::saveSetAsked(const QString& name) {
  // The user has just said yes to replacing this very file.
  if (name == protected_) protected_.clear();
  saveSet(name);
}

void tSetMix::loadSet(const QString& name) {
  Dialogs& dialogs = context_.dialogs;
  QFile file;
  // Opened without waiting: a FIFO or a device under the set's name would hold the window.
  std::string openError;
  const int fd = openRegularFile(QFile::encodeName(name).toStdString(), openError);
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    dialogs.warn(QStringLiteral("Cannot open file %1").arg(name), kLoadErrorCaption);
    if (QFileInfo(name).isFile())
      keepAside(name, QStringLiteral("%1 could not be read.").arg(name), QStringLiteral("unreadable"));
    return;
  }
  clearSet();
  const CodePage& codePage = context_.codePage;
  // The set is laid out once at the end, not after every entry: a long set loads in linear time.
  loading_ = true;
  QStringList corrected;  // the entries whose values could not be taken as stored
  const SetFileStatus status = readSetFile(file, [&](const SetFileRecord& r) {
    auto e = std::make_unique<tSongShape>(*this);
    e->diskId = r.diskId;
    e->trackNo = r.trackNo;
    e->trackName =
        codePage.decode(std::string_view(r.trackName.constData(), static_cast<size_t>(r.trackName.size())));
    e->setLengthFrames(r.lengthFrames);
    e->startFrame = r.startFrame;
    e->endFrame = r.endFrame;
    e->mixFrame = r.mixFrame;
    for (const SetFileDot& dot : r.dots) addDot(e.get(), e.get(), dot.x, dot.level);
    const QString changes = correctionsOf(r);
    if (!changes.isEmpty())
      corrected << QStringLiteral("  entry %1 \"%2\": %3").arg(count() + 1).arg(e->trackName, changes);
    Add(0, std::move(e));
  });
  loading_ = false;
  file.close();
  if (status == SetFileStatus::Ok) loadSyncFile(name);
  posValidate();
  if (status == SetFileStatus::Ok && corrected.isEmpty()) {
    if (name == protected_) protected_.clear();
    return;
  }
  if (status != SetFileStatus::Ok) {
    dialogs.warn(
        QString::fromLatin1(status == SetFileStatus::WrongFormat ? kWrongFileFormat : kStreamReadError),
        kLoadErrorCaption);
    keepAside(name, QStringLiteral("%1 could not be read.").arg(name), QStringLiteral("unreadable"));
    return;
  }
  // Loaded, but not as it is on the disk: the user hears which entries changed, and the file is
  // kept as it was, as a damaged one is.
  const QString what = QStringLiteral("%1 holds marks no track can have; they were corrected:\n%2\n")
                           .arg(name, corrected.join('\n'));
  if (!keepAside(name, what, QStringLiteral("corrected")))
    dialogs.warn(what + QStringLiteral("Saving the set writes the corrected marks."), kLoadErrorCaption);
}

// ---- the sync file

void tSetMix::setSyncChoices(const SyncChoices& choices) {
  syncChoices_ = choices;
  posValidate();
}

void tSetMix::setSync(int index, bool sync) {
  tSongShape* e = entry(index);
  if (e == nullptr || e->sync == sync) return;
  e->sync = sync;
  posValidate();
}

void tSetMix::setKeyLock(int deck, bool on) {
  if (deck < 0 || deck > 1) return;
  keyLocks_[static_cast<size_t>(deck)] = on;
}

bool tSetMix::hasSyncData() const {
  if (syncChoices_ != SyncChoices{} || keyLocks_ != std::array<bool, 2>{false, false}) return true;
  return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->sync; });
}

SetSyncData tSetMix::syncData() const {
  SetSyncData data;
  data.entryCount = count();
  data.choices = syncChoices_;
  data.keyLocks = keyLocks_;
  for (int i = 0; i < count(); ++i) {
    const tSongShape& e = *entries_[static_cast<size_t>(i)];
    if (e.sync) data.marks.push_back({i, e.diskId.str(), e.trackNo});
  }
  return data;
}

void tSetMix::loadSyncFile(const QString& name) {
  syncChoices_ = {};
  keyLocks_ = {false, false};
  const QString syncName = syncFileOf(name);
  QFile file(syncName);
  if (!QFileInfo(syncName).isFile()) return;
  std::string why;
  std::optional<SetSyncData> data;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.read(kMaxSyncFileBytes + 1);
    data = parseSyncFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), why);
  } else {
    why = "it cannot be opened";
  }
  if (data && data->entryCount != count()) {
    why = "it was written for a set of another length";
    data.reset();
  }
  for (const SetSyncData::Mark& mark : data ? data->marks : std::vector<SetSyncData::Mark>{}) {
    const tSongShape& e = *entries_[static_cast<size_t>(mark.index)];
    if (e.diskId.str() != mark.diskId || e.trackNo != mark.trackNo) {
      why = "its Sync marks are on other tracks than the set's";
      data.reset();
      break;
    }
  }
  if (!data) {
    context_.dialogs.warn(QStringLiteral("%1 was ignored: %2. The set plays without its Sync marks.")
                              .arg(syncName, QString::fromStdString(why)),
                          kLoadErrorCaption);
    return;
  }
  syncChoices_ = data->choices;
  keyLocks_ = data->keyLocks;
  for (const SetSyncData::Mark& mark : data->marks) entries_[static_cast<size_t>(mark.index)]->sync = true;
}

bool tSetMix::keepAside(const QString& name, const QString& what, const QString& why) {
  // Only the backup set is written back without a question (at every exit); another set file is
  // replaced only when the user says so.
  if (name != kBackupSetName) return false;
  const QString base = name.chopped(4);  // without ".cds"
  for (int n = 1; n <= kMaxKeptAsideNames; ++n) {
    const QString aside = n == 1 ? QStringLiteral("%1-%2.cds").arg(base, why)
                                 : QStringLiteral("%1-%2-%3.cds").arg(base, why).arg(n);
    if (QFileInfo::exists(aside) || QFileInfo::exists(syncFileOf(aside)))
      continue;  // never over an older one
    if (!QFile::rename(name, aside)) break;
    // Its sync file goes with it: it belongs to that set, not to the one saved at exit.
    if (QFileInfo::exists(syncFileOf(name))) QFile::rename(syncFileOf(name), syncFileOf(aside));
    keptAside_ = aside;
    context_.dialogs.ask(
        {QStringLiteral("%1%2It has been kept as %3, so that the set saved when Korbix closes "
                        "does not replace it.")
             .arg(what, what.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral(" "), aside),
         kLoadErrorCaption, DialogIcon::Information, DialogButtons::Ok});
    return true;
  }
  protected_ = name;
  context_.dialogs.ask({QStringLiteral("%1%2It could not be kept aside either: it will not be replaced when "
                                       "Korbix closes.")
                            .arg(what, what.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral(" ")),
                        kLoadErrorCaption, DialogIcon::Information, DialogButtons::Ok});
  return true;
}

}  // namespace korbix
