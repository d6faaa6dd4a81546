#include "library/library_tab.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <optional>

#include "decks/deck.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "library/code_page.h"
#include "library/library_file.h"
#include "library/library_location.h"
#include "lookup/disc_id.h"
#include "lookup/lookup_box.h"
#include "lookup/names_lookup.h"
#include "runtime/atomic_write.h"
#include "runtime/dialogs.h"
#include "runtime/rescue_copy.h"
#include "runtime/translated_text.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

const TranslatedText kLibErrorCaption{"korbix::LibraryTab",
                                      QT_TRANSLATE_NOOP("korbix::LibraryTab", "CDLib error")};
const TranslatedText kAlreadyInLibText{"korbix::LibraryTab",
                                       QT_TRANSLATE_NOOP("korbix::LibraryTab", "Already in CDLib")};
const TranslatedText kDeleteQuestion{
    "korbix::LibraryTab", QT_TRANSLATE_NOOP("korbix::LibraryTab", "Sure of deleting selected CD?")};
const TranslatedText kDeleteCaption{"korbix::LibraryTab", QT_TRANSLATE_NOOP("korbix::LibraryTab", "CDLib")};
const TranslatedText kWriteErrorText{"korbix::LibraryTab",
                                     QT_TRANSLATE_NOOP("korbix::LibraryTab", "Error writing CD-Lib file!")};
const TranslatedText kWriteErrorCaption{"korbix::LibraryTab",
                                        QT_TRANSLATE_NOOP("korbix::LibraryTab", "Oops...")};
// Names given to library files that are moved out of the way rather than written over.
const QString kAsideUnreadable = QStringLiteral("unreadable");
const QString kAsideUnused = QStringLiteral("unused");

const TranslatedText kLookupCaption{"korbix::LibraryTab",
                                    QT_TRANSLATE_NOOP("korbix::LibraryTab", "Look up names")};
const TranslatedText kNotInDriveText{
    "korbix::LibraryTab",
    QT_TRANSLATE_NOOP("korbix::LibraryTab",
                      "Put the disc of this disk into CD1 or CD2 to look up its names.")};
const TranslatedText kNoDiscIdText{
    "korbix::LibraryTab",
    QT_TRANSLATE_NOOP("korbix::LibraryTab",
                      "The table of contents of this disc gives no MusicBrainz disc ID.")};
// Names of a release the file's code page cannot keep: %1 the characters, %2 the code page.
const TranslatedText kReleaseUnheldText{
    "korbix::LibraryTab",
    QT_TRANSLATE_NOOP(
        "korbix::LibraryTab",
        "The names MusicBrainz gives hold characters that cannot be kept in %2: %1\nThe names were left as "
        "they were; start Korbix with --codepage UTF-8 to keep them.")};

// Names taken from a disc that the file's code page cannot keep, stored with '?' all the same: %1
// the code page, %2 a line per name with the characters it lost.
const TranslatedText kDiscNamesUnheldText{
    "korbix::LibraryTab",
    QT_TRANSLATE_NOOP(
        "korbix::LibraryTab",
        "Some of the disc's names hold characters that cannot be kept in %1; they were stored with \"?\" in "
        "their place:\n%2\nStart Korbix with --codepage UTF-8 to keep names in every script.")};
// More names than this are counted, not listed: the box must fit the screen for a disc of 99 tracks.
constexpr qsizetype kMaxListedNames = 8;

constexpr char16_t kEnter = 13;
// A typed name with characters the file's code page cannot keep: %1 the characters, %2 the code page.
const TranslatedText kUnheldText{
    "korbix::LibraryTab",
    QT_TRANSLATE_NOOP(
        "korbix::LibraryTab",
        "These characters cannot be kept in %2: %1\nSpell the name another way, or start Korbix with "
        "--codepage UTF-8.")};
// The default name of an added disk, before its identity: 'D', 'i', 's', 'k', ' ', 0xB9, ' '. The
// byte 0xB9 is a character of the code page (the numero sign in windows-1251).
constexpr std::string_view kDefaultNamePrefix{"Disk \xB9 ", 7};
// Sizes of a disk and a track record in the file with names of usual length (about 25 characters),
// to reserve the save's buffer once.
constexpr size_t kTypicalDiskRecord = 48;
constexpr size_t kTypicalTrackRecord = 32;

/// The selected line of a list, -1 for none.
int itemIndex(const QListWidget* list) {
  const int row = list->currentRow();
  return row >= 0 && list->item(row)->isSelected() ? row : -1;
}

void setItemIndex(QListWidget* list, int index) {
  if (index < 0) {
    list->setCurrentRow(-1);
    list->clearSelection();
  } else {
    list->setCurrentRow(index);
  }
}

const CodePage& codePageNamed(const QString& name) {
  const CodePage* page = CodePage::named(name);
  return page != nullptr ? *page : CodePage::windows1251();
}

}  // namespace

/// Hands Enter in the two edit boxes to their key handlers, and is the context of the tab's
/// connections, so that none outlives the tab.
class LibraryTab::KeyFilter final : public QObject {
 public:
  explicit KeyFilter(LibraryTab& tab) : tab_(tab) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    QChar key;
    if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
      key = QChar(kEnter);
    } else if (!press->text().isEmpty()) {
      key = press->text().front();
    } else {
      return false;
    }
    if (watched == tab_.context_.eLDisk) {
      tab_.eLDiskKeyPress(key);
    } else if (watched == tab_.context_.eLTrack) {
      tab_.eLTrackKeyPress(key);
    } else {
      return false;
    }
    return key.isNull();  // a key the handler used goes no further
  }

 private:
  LibraryTab& tab_;
};

namespace {

/// Fills the library while the file is read, then hands the names to the disk list in one go.
class LibraryLoader final : public LibrarySink {
 public:
  LibraryLoader(const CodePage& codePage, std::shared_ptr<const std::string> file,
                std::vector<std::unique_ptr<tCDL>>& disks)
      : codePage_(codePage), file_(std::move(file)), disks_(disks) {}

  void disk(std::string_view diskId, std::string_view name) override {
    keepTracks();
    auto disk = std::make_unique<tCDL>();
    disk->diskId = std::string(diskId);
    disks_.push_back(std::move(disk));
    names_ << codePage_.decode(name);
  }

  void tracksFollow(size_t atMost) override { tracks_.reserve(atMost); }

  // The names stay the file's bytes (views into it) until the disk's tracks are asked for.
  void track(std::string_view name, uint32_t lengthMsf) override { tracks_.push_back({name, lengthMsf}); }

  void finish(QListWidget& list) {
    keepTracks();
    list.addItems(names_);
  }

 private:
  void keepTracks() {
    if (disks_.empty() || tracks_.empty()) return;
    disks_.back()->keepStoredTracks(file_, std::move(tracks_), codePage_);
    tracks_ = {};
  }

  const CodePage& codePage_;
  std::shared_ptr<const std::string> file_;
  std::vector<std::unique_ptr<tCDL>>& disks_;
  std::vector<tCDL::StoredTrack> tracks_;
  QStringList names_;
};

}  // namespace

LibraryTab::LibraryTab(const LibraryTabContext& context)
    : context_(context),
      codePage_(codePageNamed(context.codePage)),
      keyFilter_(std::make_unique<KeyFilter>(*this)) {
  QObject* connections = keyFilter_.get();
  QObject::connect(context_.Add1, &QAction::triggered, connections, [this] { Add1Click(context_.Add1); });
  QObject::connect(context_.getCD21, &QAction::triggered, connections,
                   [this] { Add1Click(context_.getCD21); });
  QObject::connect(context_.Delete1, &QAction::triggered, connections, [this] { Delete1Click(); });
  QObject::connect(context_.lbLDisks, &ListBox::mouseDown, connections,
                   [this](const MouseArgs& args) { lbLMouseDown(context_.lbLDisks, args); });
  QObject::connect(context_.lbLTracks, &ListBox::mouseDown, connections,
                   [this](const MouseArgs& args) { lbLMouseDown(context_.lbLTracks, args); });
  QObject::connect(context_.lbLDisks, &ListBox::doubleClicked, connections, [this] { lbLDisksDblClick(); });
  QObject::connect(context_.lbLTracks, &ListBox::doubleClicked, connections, [this] { lbLTracksDblClick(); });
  QObject::connect(context_.pmLPlay, &QMenu::aboutToShow, connections, [this] { pmLPlayPopup(); });
  QObject::connect(context_.miLPlay1, &QAction::triggered, connections, [this] { miLPlay1Click(); });
  if (context_.LookUp1 != nullptr) {
    QObject::connect(context_.LookUp1, &QAction::triggered, connections, [this] { LookUp1Click(); });
    context_.LookUp1->setEnabled(false);
  }
  if (context_.pmCDs != nullptr)
    QObject::connect(context_.pmCDs, &QMenu::aboutToShow, connections, [this] { pmCDsPopup(); });
  context_.eLDisk->installEventFilter(connections);
  context_.eLTrack->installEventFilter(connections);
  // The file keeps 127 characters of a name; the boxes take no more, so that what the user typed is
  // what the next start shows.
  context_.eLDisk->setMaxLength(static_cast<int>(kLibraryMaxText));
  context_.eLTrack->setMaxLength(static_cast<int>(kLibraryMaxText));
  // Nothing to play until the track menu has looked at the drives.
  setTag(context_.miLPlay1, -1);
  context_.miLPlay1->setEnabled(false);
}

LibraryTab::~LibraryTab() {
  // A look-up still under way would answer to a tab that is gone.
  if (context_.namesLookup != nullptr && lookupBox_ != nullptr) context_.namesLookup->cancel();
  context_.eLDisk->removeEventFilter(keyFilter_.get());
  context_.eLTrack->removeEventFilter(keyFilter_.get());
}

// ---- the model

int LibraryTab::findDiskInLib(const std::string& diskId) const {
  // An index rather than a walk through the disks: a walk takes some 50 to 80 microseconds at
  // 10,000 disks (the library benchmark), which a set of many songs would pay once per song.
  const auto it = firstIndex_.find(diskId);
  return it != firstIndex_.end() ? it->second : -1;
}

std::optional<CatalogDisk> LibraryTab::findDisk(const std::string& diskId) const {
  const int k = findDiskInLib(diskId);
  if (k < 0) return std::nullopt;
  return CatalogDisk{diskName(k), disk(k).slTracks()};
}

void LibraryTab::reindex() {
  firstIndex_.clear();
  firstIndex_.reserve(disks_.size());
  // emplace keeps the first disk of an identity that occurs more than once.
  for (size_t i = 0; i < disks_.size(); ++i) firstIndex_.emplace(disks_[i]->diskId, static_cast<int>(i));
}

int LibraryTab::diskCount() const {
  return static_cast<int>(disks_.size());
}

QString LibraryTab::diskName(int index) const {
  const QListWidgetItem* item = context_.lbLDisks->item(index);
  return item != nullptr ? item->text() : QString();
}

const tCDL& LibraryTab::disk(int index) const {
  return *disks_.at(static_cast<size_t>(index));
}

QString LibraryTab::defaultDiskName(const std::string& diskId) const {
  // The prefix's 0xB9 is the numero sign of windows-1251; a file of UTF-8 names gets the same sign.
  if (!codePage_.singleByte())
    return QStringLiteral("Disk \u2116 ") + codePage_.decode(diskId.substr(0, kLibraryMaxDiskId));
  std::string bytes(kDefaultNamePrefix);
  bytes += diskId.substr(0, kLibraryMaxDiskId);
  return codePage_.decode(bytes);
}

void LibraryTab::showTracksOf(tCDL& disk) {
  context_.lbLTracks->setLines(disk.slTracks());
  shownDisk_ = &disk;
}

void LibraryTab::clear() {
  context_.lbLDisks->clear();
  context_.lbLTracks->clear();
  shownDisk_ = nullptr;
  disks_.clear();
  firstIndex_.clear();
  loadedFile_.clear();
  unreadableFile_.clear();
}

QString LibraryTab::storedForm(const QString& typed) const {
  return codePage_.fit(typed, kLibraryMaxText);
}

bool LibraryTab::codePageHolds(const QString& typed) {
  const QStringList missing = codePage_.unheld(typed);
  if (missing.isEmpty()) return true;
  // Refused rather than stored with question marks: the text stays in the box to be spelt anew.
  context_.dialogs.warn(kUnheldText.text().arg(missing.join(QLatin1Char(' ')), codePage_.name()),
                        kLibErrorCaption);
  return false;
}

// ---- the file

void LibraryTab::loadLibrary() {
  clear();
  const QDir dir(QDir::currentPath());
  const QStringList files = libraryFileNames(dir);
  if (!files.isEmpty()) {
    const QString& name = files.front();
    QString ioError;
    std::optional<std::string> bytes = readWholeFile(dir.filePath(name), &ioError);
    if (!bytes) {
      reportUnreadable(
          name,
          QCoreApplication::translate("korbix::LibraryTab", "Cannot open file %1: %2").arg(name, ioError));
    } else {
      auto file = std::make_shared<const std::string>(std::move(*bytes));
      LibraryLoader loader(codePage_, file, disks_);
      const LibraryReadError error = readLibraryBytes(*file, loader);
      loader.finish(*context_.lbLDisks);
      reindex();
      if (error == LibraryReadError::None) {
        loadedFile_ = name;
      } else {
        reportUnreadable(name, libraryReadErrorText(error));
      }
    }
  }
  if (!disks_.empty()) {
    setItemIndex(context_.lbLDisks, 0);
    showTracksOf(*disks_.front());
  }
  // The file the library is saved into at exit: when a folder stands there, the user hears it now,
  // not after a whole session's changes.
  const QString target = loadedFile_.isEmpty() ? QString::fromLatin1(kLibraryWriteName) : loadedFile_;
  if (QFileInfo(dir.filePath(target)).isDir()) {
    context_.dialogs.warn(
        QCoreApplication::translate("korbix::LibraryTab",
                                    "%1 is a folder, not a file: the library cannot be saved there. Rename "
                                    "or move the folder %2 before Korbix closes, or the library of this "
                                    "session is kept in a rescue copy.")
            .arg(target, dir.filePath(target)),
        kLibErrorCaption);
  }
}

void LibraryTab::reportUnreadable(const QString& fileName, const QString& failure) {
  // What could not be read is never written over: the file goes aside under a new name, and the
  // library written at exit starts a new file.
  const QDir dir(QDir::currentPath());
  QString error;
  const QString aside = setFileAside(dir, fileName, kAsideUnreadable, &error);
  QString text = failure;
  if (!aside.isEmpty()) {
    text +=
        QCoreApplication::translate("korbix::LibraryTab", "\n\nThe library file %1 was kept unchanged as %2.")
            .arg(fileName, aside);
  } else {
    unreadableFile_ = fileName;
    text += QCoreApplication::translate(
                "korbix::LibraryTab",
                "\n\nThe library file %1 could not be set aside (%2); it will not be written over.")
                .arg(fileName, error);
  }
  context_.dialogs.warn(text, kLibErrorCaption);
}

void LibraryTab::saveLibrary() {
  const QDir dir(QDir::currentPath());
  QListWidget& names = *context_.lbLDisks;

  // Room for typical names, so the buffer rarely grows; reading every name to size it exactly
  // would cost more than the growing does.
  size_t expected = disks_.size() * kTypicalDiskRecord;
  for (const auto& disk : disks_) expected += disk->trackCount() * kTypicalTrackRecord;
  LibraryWriter writer(static_cast<int32_t>(disks_.size()), expected);
  std::string name;
  for (size_t i = 0; i < disks_.size(); ++i) {
    const tCDL& disk = *disks_[i];
    name.clear();
    codePage_.encodeAppend(names.item(static_cast<int>(i))->text(), name);
    writer.disk(disk.diskId, name, static_cast<int32_t>(disk.trackCount()));
    if (const auto* stored = disk.storedTracks()) {
      for (const tCDL::StoredTrack& track : *stored) writer.track(track.name, track.lengthMsf);
      continue;
    }
    for (const StringItem& track : disk.slTracks()) {
      name.clear();
      codePage_.encodeAppend(track.text, name);
      writer.track(name, track.value);
    }
  }

  bool ok = true;
  QString reason;
  auto setAside = [&](const QString& name, const QString& why) {
    QString error;
    if (!setFileAside(dir, name, why, &error).isEmpty()) return true;
    reason = QCoreApplication::translate("korbix::LibraryTab", "Cannot move %1 out of the way: %2")
                 .arg(dir.filePath(name), error);
    return false;
  };
  if (!unreadableFile_.isEmpty()) {
    const QFileInfo unreadable(dir.filePath(unreadableFile_));
    if (unreadable.exists() || unreadable.isSymLink()) ok = setAside(unreadableFile_, kAsideUnreadable);
    if (ok) unreadableFile_.clear();
  }
  // The library goes back into the file it came from; without one, into a new "Korbix.CDL". A file
  // that was not read at start is never written over: one that is in the way is set aside first.
  const QStringList existing = libraryFileNames(dir);
  const bool backIntoLoaded = !loadedFile_.isEmpty() && existing.contains(loadedFile_);
  const QString target = backIntoLoaded ? loadedFile_ : QString::fromLatin1(kLibraryWriteName);
  if (ok && !backIntoLoaded && existing.contains(target)) ok = setAside(target, kAsideUnused);
  if (ok) ok = writeFileAtomically(dir.filePath(target), writer.bytes(), &reason);
  if (!ok) {
    // The session's library is in memory only: it goes to the user's own folder rather than away.
    const RescueCopy copy = keepRescueCopy(context_.rescueDirectory, target, writer.bytes());
    context_.dialogs.warn(
        failedSaveText(kWriteErrorText, reason,
                       QCoreApplication::translate("korbix::LibraryTab", "the library"), copy),
        kWriteErrorCaption);
    return;
  }
  // One library file stays: others of the same name but for letter case were never read, so they
  // are kept aside rather than deleted.
  for (const QString& other : existing) {
    if (other != target) setFileAside(dir, other, kAsideUnused);
  }
  loadedFile_ = target;
}

// ---- the tab's handlers

void LibraryTab::Add1Click(QObject* sender) {
  const tDeck& deck = context_.decks[tagOf(sender) & 1];
  CDDrive& drives = context_.drives;
  auto disk = std::make_unique<tCDL>();
  disk->diskId = drives.cdDiskId(deck.deviceId).substr(0, kLibraryMaxDiskId);
  if (findDiskInLib(disk->diskId) >= 0) {
    context_.dialogs.warn(kAlreadyInLibText, kLibErrorCaption);
    return;
  }
  drives.cdListNamedTracks(deck.deviceId, disk->slTracks());
  if (disk->slTracks().empty()) return;  // no disk in the drive, or no tracks on it
  // The disc's own names, where it has them, as the file will keep them; the default elsewhere.
  // Unlike a typed name, a name from the disc cannot be spelt anew: it is kept as well as the code
  // page can, and the user is told once what was lost.
  QStringList lost;
  const auto kept = [&](const QString& fromDisc) {
    const QStringList missing = codePage_.unheld(fromDisc);
    if (!missing.isEmpty()) lost << fromDisc + QStringLiteral(": ") + missing.join(QLatin1Char(' '));
    return storedForm(fromDisc);
  };
  const std::string title = drives.cdDiskTitle(deck.deviceId);
  const QString name = title.empty() ? defaultDiskName(disk->diskId) : kept(QString::fromStdString(title));
  for (StringItem& track : disk->slTracks()) track.text = kept(track.text);
  context_.lbLDisks->addItem(name);
  firstIndex_.emplace(disk->diskId, diskCount());
  disks_.push_back(std::move(disk));
  setItemIndex(context_.lbLDisks, static_cast<int>(disks_.size()) - 1);
  context_.eLDisk->setText(name);
  context_.eLTrack->clear();
  context_.lLTrack->clear();
  showTracksOf(*disks_.back());
  if (!lost.isEmpty()) reportLostCharacters(lost);
}

void LibraryTab::reportLostCharacters(const QStringList& lost) {
  QStringList lines = lost.mid(0, kMaxListedNames);
  if (lost.size() > kMaxListedNames)
    lines << QCoreApplication::translate("korbix::LibraryTab", "and %1 more names")
                 .arg(lost.size() - kMaxListedNames);
  context_.dialogs.warn(kDiscNamesUnheldText.text().arg(codePage_.name(), lines.join(QLatin1Char('\n'))),
                        kLibErrorCaption);
}

void LibraryTab::Delete1Click() {
  const int index = itemIndex(context_.lbLDisks);
  if (index < 0) return;
  const DialogAnswer answer =
      context_.dialogs.ask({kDeleteQuestion, kDeleteCaption, DialogIcon::Question, DialogButtons::OkCancel});
  if (answer != DialogAnswer::Ok) return;
  if (index >= diskCount()) return;
  delete context_.lbLDisks->takeItem(index);
  // The deleted disk's tracks go with it, and so does the track picked among them.
  if (shownDisk_ == disks_[static_cast<size_t>(index)].get()) {
    shownDisk_ = nullptr;
    context_.lbLTracks->clear();
    context_.eLTrack->clear();
    context_.lLTrack->clear();
  }
  disks_.erase(disks_.begin() + index);
  reindex();  // every later disk moved up by one
  setItemIndex(context_.lbLDisks, -1);
}

void LibraryTab::eLDiskKeyPress(QChar& key) {
  if (key != QChar(kEnter)) return;
  key = QChar();
  const int index = itemIndex(context_.lbLDisks);
  if (index < 0 || !codePageHolds(context_.eLDisk->text())) return;
  // The name as the file will keep it, shown at once, so that no character is lost unseen at exit.
  const QString name = storedForm(context_.eLDisk->text());
  if (context_.eLDisk->text() != name) context_.eLDisk->setText(name);
  const QString before = diskName(index);
  context_.lbLDisks->item(index)->setText(name);
  setItemIndex(context_.lbLDisks, index);
  refreshDeckName(0, index, before);
  refreshDeckName(1, index, before);
  const std::string& diskId = disks_[static_cast<size_t>(index)]->diskId;
  if (context_.diskRenamed && findDiskInLib(diskId) == index) context_.diskRenamed(diskId, name);
}

void LibraryTab::refreshDeckName(int deck, int index, const QString& before) {
  const tDeck& d = context_.decks[deck & 1];
  // Only the disk a deck looks up by its identity is that deck's disk: a later one with the same
  // identity is never shown.
  if (d.lDiskName == nullptr || d.diskId.empty() || findDiskInLib(d.diskId) != index) return;
  const QString name = diskName(index);
  d.lDiskName->setText(name);
  // The title shows the name too, except while a click on it shows the disc's identity instead.
  if (d.lDiskTitle != nullptr && d.lDiskTitle->text() == before) d.lDiskTitle->setText(name);
}

void LibraryTab::eLTrackKeyPress(QChar& key) {
  if (key != QChar(kEnter)) return;
  key = QChar();
  const int index = itemIndex(context_.lbLTracks);
  if (index < 0 || !codePageHolds(context_.eLTrack->text())) return;
  const QString name = storedForm(context_.eLTrack->text());
  if (context_.eLTrack->text() != name) context_.eLTrack->setText(name);
  context_.lbLTracks->item(index)->setText(name);
  setItemIndex(context_.lbLTracks, index);
  // The name goes into the disk whose tracks the list shows, never into another disk that the disk
  // list's selection may have moved to with the keys.
  if (shownDisk_ == nullptr || index >= static_cast<int>(shownDisk_->slTracks().size())) return;
  shownDisk_->slTracks()[static_cast<size_t>(index)].text = name;
  refreshDeckTracks(0, *shownDisk_);
  refreshDeckTracks(1, *shownDisk_);
  // A later disk of the same identity is never the one the set's entries name.
  const int disk = findDiskInLib(shownDisk_->diskId);
  if (context_.trackRenamed && disk >= 0 && disks_[static_cast<size_t>(disk)].get() == shownDisk_)
    context_.trackRenamed(shownDisk_->diskId, index + 1, name);
}

void LibraryTab::refreshDeckTracks(int deck, const tCDL& disk) {
  const tDeck& d = context_.decks[deck & 1];
  // An empty identity is a deck that has read none yet, never a disk.
  if (d.lbTracks == nullptr || d.diskId.empty() || d.diskId != disk.diskId) return;
  ListBox& list = *d.lbTracks;
  if (list.count() != static_cast<int>(disk.slTracks().size())) {
    list.setLines(disk.slTracks());
    return;
  }
  // The same lines but for a name: changed in place, so the deck's selection stays where it is.
  for (int i = 0; i < list.count(); ++i) {
    const StringItem& track = disk.slTracks()[static_cast<size_t>(i)];
    QListWidgetItem* item = list.item(i);
    if (item->text() != track.text) item->setText(track.text);
    if (list.lineValue(i) != track.value) item->setData(Qt::UserRole, QVariant::fromValue<uint>(track.value));
  }
}

void LibraryTab::lbLMouseDown(QObject* sender, const MouseArgs& args) {
  ListBox* list = nullptr;
  if (sender == context_.lbLDisks) list = context_.lbLDisks;
  if (sender == context_.lbLTracks) list = context_.lbLTracks;
  if (list == nullptr) return;
  const int index = list->itemAtPoint(args.x, args.y);
  setItemIndex(list, index);
  if (index < 0) return;
  if (list == context_.lbLTracks) {
    context_.eLTrack->setText(list->lineText(index));
    context_.lLTrack->setText(msfToText(list->lineValue(index)));
    return;
  }
  tCDL& disk = *disks_[static_cast<size_t>(index)];
  showTracksOf(disk);
  context_.eLDisk->setText(diskName(index));
  context_.lLDisk->setText(codePage_.decode(disk.diskId));
  // No track of this disk is picked yet: no name and no length of another disk's track.
  context_.eLTrack->clear();
  context_.lLTrack->clear();
}

void LibraryTab::lbLDisksDblClick() {
  context_.eLDisk->setFocus();
}

void LibraryTab::lbLTracksDblClick() {
  context_.eLTrack->setFocus();
}

void LibraryTab::pmLPlayPopup() {
  setTag(context_.miLPlay1, -1);
  context_.miLPlay1->setEnabled(false);
  if (itemIndex(context_.lbLTracks) < 0 || shownDisk_ == nullptr) return;
  CDDrive& drives = context_.drives;
  // CD1 first: when both drives hold the disk, it plays on CD1.
  for (int deck = 0; deck < 2; ++deck) {
    if (drives.cdDiskId(context_.decks[deck].deviceId) == shownDisk_->diskId) {
      setTag(context_.miLPlay1, deck);
      context_.miLPlay1->setEnabled(true);
      return;
    }
  }
}

void LibraryTab::miLPlay1Click() {
  const int deck = tagOf(context_.miLPlay1);
  const int track = itemIndex(context_.lbLTracks);
  if (deck < 0 || track < 0) return;
  // The start of the track as packed TMSF: the track number in byte 0, minutes, seconds, frames 0.
  context_.drives.cdPlay(context_.decks[deck & 1].deviceId, static_cast<uint32_t>(track + 1), 0);
}

}  // namespace korbix

namespace korbix {

// ---- names from the web service

int LibraryTab::deckHolding(const std::string& diskId) {
  for (int deck = 0; deck < 2; ++deck) {
    if (context_.drives.cdDiskId(context_.decks[deck].deviceId) == diskId) return deck;
  }
  return -1;
}

void LibraryTab::pmCDsPopup() {
  if (context_.LookUp1 == nullptr) return;
  const int index = itemIndex(context_.lbLDisks);
  context_.LookUp1->setEnabled(context_.namesLookup != nullptr && index >= 0 &&
                               deckHolding(disks_[static_cast<size_t>(index)]->diskId) >= 0);
}

void LibraryTab::LookUp1Click() {
  NamesLookup* lookup = context_.namesLookup;
  const int index = itemIndex(context_.lbLDisks);
  if (lookup == nullptr || index < 0) return;
  const std::string diskId = disks_[static_cast<size_t>(index)]->diskId;
  if (lookupBox_ == nullptr) lookupBox_ = std::make_unique<LookupBox>(context_.lbLDisks->window());
  const int deck = deckHolding(diskId);
  if (deck < 0) {
    lookupBox_->showFailure(kNotInDriveText);
    return;
  }
  // The disc ID comes from the drive's table of contents: nothing is read from the disc.
  const std::optional<DiscToc> toc = context_.drives.cdTableOfContents(context_.decks[deck].deviceId);
  const std::string discId = toc ? musicBrainzDiscId(*toc) : std::string();
  if (discId.empty()) {
    lookupBox_->showFailure(kNoDiscIdText);
    return;
  }
  lookupBox_->showAsking([lookup] { lookup->cancel(); });
  lookup->lookUp(QString::fromLatin1(discId),
                 [this, diskId](const LookupOutcome& outcome) { lookedUp(diskId, outcome); });
}

void LibraryTab::lookedUp(const std::string& diskId, const LookupOutcome& outcome) {
  if (!outcome.error.isEmpty()) {
    lookupBox_->showFailure(outcome.error);
    return;
  }
  if (outcome.releases.size() == 1) {
    lookupBox_->closeQuietly();
    nameFromRelease(diskId, outcome.releases.front());
    return;
  }
  // The box holds no reference into the outcome: the pick takes its own copy of the releases.
  lookupBox_->showChoice(outcome.releases, [this, diskId, releases = outcome.releases](size_t picked) {
    nameFromRelease(diskId, releases[picked]);
  });
}

void LibraryTab::nameFromRelease(const std::string& diskId, const Release& release) {
  // The disk may have been deleted, or others added, while the service was asked.
  const int index = findDiskInLib(diskId);
  if (index < 0) return;
  tCDL& disk = *disks_[static_cast<size_t>(index)];
  const std::vector<QString> trackNames = release.trackNames();
  const size_t named = std::min(trackNames.size(), disk.slTracks().size());

  // All the names or none: a disk half named from the release and half not would be worse than
  // either.
  QString every = release.diskName();
  for (size_t i = 0; i < named; ++i) every += trackNames[i];
  const QStringList missing = codePage_.unheld(every);
  if (!missing.isEmpty()) {
    if (lookupBox_ != nullptr)
      lookupBox_->showFailure(
          kReleaseUnheldText.text().arg(missing.join(QLatin1Char(' ')), codePage_.name()));
    return;
  }

  const QString before = diskName(index);
  if (!release.diskName().isEmpty()) {
    const QString name = storedForm(release.diskName());
    context_.lbLDisks->item(index)->setText(name);
    if (itemIndex(context_.lbLDisks) == index) context_.eLDisk->setText(name);
  }
  for (size_t i = 0; i < named; ++i) {
    // A track the release leaves without a title keeps the name it has.
    if (!trackNames[i].isEmpty()) disk.slTracks()[i].text = storedForm(trackNames[i]);
  }
  if (shownDisk_ == &disk) {
    const int track = itemIndex(context_.lbLTracks);
    context_.lbLTracks->setLines(disk.slTracks());
    setItemIndex(context_.lbLTracks, track);
    if (track >= 0) context_.eLTrack->setText(context_.lbLTracks->lineText(track));
  }
  for (int deck = 0; deck < 2; ++deck) {
    refreshDeckName(deck, index, before);
    refreshDeckTracks(deck, disk);
  }
  if (context_.diskRenamed && !release.diskName().isEmpty()) context_.diskRenamed(diskId, diskName(index));
  for (size_t i = 0; i < named && context_.trackRenamed; ++i) {
    if (!trackNames[i].isEmpty()) context_.trackRenamed(diskId, static_cast<int32_t>(i + 1), disk.slTracks()[i].text);
  }
}

}  // namespace korbix
