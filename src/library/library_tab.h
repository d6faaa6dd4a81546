#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "decks/disk_catalog.h"
#include "library/library_disk.h"
#include "widgets/string_list.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;

namespace korbix {

class CDDrive;
class CodePage;
class Dialogs;
class ListBox;
class LookupBox;
class NamesLookup;
struct LookupOutcome;
struct Release;
struct MouseArgs;
struct tDeck;


/// What the library tab works with: the CDLib page's controls and menus, the decks it adds disks
/// from and shows renamed tracks on, and the platform's drives and boxes. The window hands it over;
/// all of it outlives the tab. User-interface thread only.
struct LibraryTabContext {
  // ---- the CDLib page
  ListBox* lbLDisks = nullptr;
  ListBox* lbLTracks = nullptr;
  QLineEdit* eLDisk = nullptr;
  QLineEdit* eLTrack = nullptr;
  QLabel* lLDisk = nullptr;
  QLabel* lLTrack = nullptr;
  // ---- the disk list's menu: add from CD1 (Tag 0), add from CD2 (Tag 1), delete, look up names
  QMenu* pmCDs = nullptr;
  QAction* Add1 = nullptr;
  QAction* getCD21 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* LookUp1 = nullptr;
  // ---- the track list's menu: play the track on the deck that holds its disk
  QMenu* pmLPlay = nullptr;
  QAction* miLPlay1 = nullptr;

  /// CD1 and CD2, as the deck refresh keeps them.
  const std::array<tDeck, 2>& decks;
  CDDrive& drives;
  Dialogs& dialogs;
  /// The name of the code page of names in the library file (a single-byte one, or UTF-8).
  QString codePage;
  /// Where a library that cannot be saved at exit is kept instead; empty: nowhere.
  QString rescueDirectory;
  /// Asks the web service for a disc's names; nullptr: "Look up names…" stays disabled.
  NamesLookup* namesLookup = nullptr;
  /// Told of each new name of a disk, and of a track (numbered from 1), whether typed in the tab or
  /// taken from a look-up, for the disk the library finds by that identity; what shows the disk
  /// elsewhere (the set's entries) follows it. Empty: nobody is told.
  std::function<void(const std::string& diskId, const QString& name)> diskRenamed{};
  std::function<void(const std::string& diskId, int32_t trackNo, const QString& name)> trackRenamed{};
};

/// The CD library, held by the disk list `lbLDisks` of the library tab (item i's text is disk i's
/// name; the tCDL records are owned here, in the same order), its file, and the tab's handlers.
/// It is also the decks' catalog of disc names. User-interface thread only.
class LibraryTab final : public DiskCatalog {
 public:
  /// Binds the handlers to the tab's widgets.
  explicit LibraryTab(const LibraryTabContext& context);
  ~LibraryTab() override;
  LibraryTab(const LibraryTab&) = delete;
  LibraryTab& operator=(const LibraryTab&) = delete;

  /// Reads the library file into the library and the tab's lists; replaces what was loaded before.
  void loadLibrary();
  /// Writes the library file.
  void saveLibrary();
  /// Index of the first library disk whose identity equals `diskId` exactly (length included), or -1.
  int findDiskInLib(const std::string& diskId) const;
  /// The name and tracks of the disk findDiskInLib finds.
  std::optional<CatalogDisk> findDisk(const std::string& diskId) const override;

  /// The library is the item list of the disk list: item i's text is disk i's name.
  int diskCount() const;
  QString diskName(int index) const;
  const tCDL& disk(int index) const;

  /// The identity of the disk whose tracks the track list shows; empty when it shows none.
  std::string shownDiskId() const { return shownDisk_ != nullptr ? shownDisk_->diskId : std::string(); }

  /// How names are stored in the file.
  const CodePage& codePage() const { return codePage_; }
  /// The name a disk gets when it is added: "Disk ", the code page's character 0xB9 (the numero
  /// sign in UTF-8), " ", identity.
  QString defaultDiskName(const std::string& diskId) const;

  // ---- the tab's handlers
  /// "Add from CD1" (Tag 0) and "Add from CD2" (Tag 1).
  void Add1Click(QObject* sender);
  void Delete1Click();
  /// Enter renames the selected disk; `key` becomes 0 when the key was used.
  void eLDiskKeyPress(QChar& key);
  /// Enter renames the selected track; `key` becomes 0 when the key was used.
  void eLTrackKeyPress(QChar& key);
  /// A press of any button in `lbLDisks` or `lbLTracks` (`sender`) picks the line under it, or none.
  void lbLMouseDown(QObject* sender, const MouseArgs& args);
  void lbLDisksDblClick();
  void lbLTracksDblClick();
  void pmLPlayPopup();
  void miLPlay1Click();
  /// Opening the disk list's menu: "Look up names…" is enabled for a selected disk whose disc is in
  /// CD1 or CD2.
  void pmCDsPopup();
  /// "Look up names…": asks the web service for the names of the selected disk's disc, without
  /// waiting; the names change only when a release is taken (at once when there is only one).
  void LookUp1Click();
  /// The box of the running or last look-up; nullptr before the first.
  LookupBox* lookupBox() const { return lookupBox_.get(); }
  /// Shows a disk's tracks anew on deck `deck` when the deck holds that disk.
  void refreshDeckTracks(int deck, const tCDL& disk);
  /// Shows the name of library disk `index` on deck `deck` at once when the deck holds that disk;
  /// `before` is the name the deck may still show.
  void refreshDeckName(int deck, int index, const QString& before);

 private:
  class KeyFilter;
  void showTracksOf(tCDL& disk);
  /// A typed name as the file will keep it: in the code page, at most 127 bytes of it, cut before a
  /// whole character.
  QString storedForm(const QString& typed) const;
  /// True when the code page holds every character of a typed name; else says which it cannot.
  bool codePageHolds(const QString& typed);
  /// Says in one box which names taken from a disc lost which characters (a line each).
  void reportLostCharacters(const QStringList& lost);
  void reportUnreadable(const QString& fileName, const QString& failure);
  /// The deck whose drive holds the disk of this identity, CD1 first; -1 for neither.
  int deckHolding(const std::string& diskId);
  void lookedUp(const std::string& diskId, const LookupOutcome& outcome);
  /// Names the library disk of this identity (if it is still there) by the release.
  void nameFromRelease(const std::string& diskId, const Release& release);
  void clear();
  /// Builds the identity index anew from the disks.
  void reindex();

  LibraryTabContext context_;
  const CodePage& codePage_;
  std::vector<std::unique_ptr<tCDL>> disks_;  // in the order of the disk list's items
  // Identity -> index of the first disk with it: the lookup of every inserted disk and added song.
  std::unordered_map<std::string, int> firstIndex_;
  // The disk whose tracks the track list shows: the track list's actions (renaming a track, playing
  // one) act on it. Null when nothing was shown yet or when that disk was deleted.
  tCDL* shownDisk_ = nullptr;
  // The library file that was read whole at start; the save writes into it.
  QString loadedFile_;
  // A library file that could not be read and could not be set aside at start: the save must never
  // write over it.
  QString unreadableFile_;
  std::unique_ptr<LookupBox> lookupBox_;
  std::unique_ptr<KeyFilter> keyFilter_;  // also the context of every connection made here
};

}  // namespace korbix
