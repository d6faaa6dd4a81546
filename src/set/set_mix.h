#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cdtime/positions.h"
#include "set/entry_span.h"

class QLabel;
class QLineEdit;

namespace korbix {

class CodePage;
class Dialogs;
class DiskCatalog;
class ListBox;
class ScrollBox;
class SetPlayback;
struct SetSyncData;
class tSongShape;
struct tDeck;
class WaveformLibrary;
class WaveStrip;

/// What the set works with, each named as the window names it. Everything here outlives the set.
struct SetMixContext {
  /// The decks whose selected track Add takes.
  const std::array<tDeck, 2>& decks;
  /// The code page of the track names in set files.
  const CodePage& codePage;
  /// The boxes of a failed load or save.
  Dialogs& dialogs;
  /// Where the disk name of each entry added comes from (the library in the program); null: none.
  const DiskCatalog* diskNames = nullptr;
  /// Who plays the set (the set player in the program); null: nobody.
  SetPlayback* playback = nullptr;
  /// Where a set that cannot be saved is kept instead; empty: nowhere.
  QString rescueDirectory;
  /// Where the entries' waveforms come from; nullptr: the entries show none.
  WaveformLibrary* waveforms = nullptr;

  /// The set list: one line per entry, in the set's order.
  ListBox* lbSet = nullptr;
  /// The timeline: the entries' boxes, laid out by posValidate.
  ScrollBox* sbSet = nullptr;
  /// The set's length, and the timeline's scroll position, as times.
  QLabel* lSetLen = nullptr;
  QLabel* Label16 = nullptr;
  /// The selected entry's track name and its start, mix and end marks.
  QLabel* lMETrack = nullptr;
  QLineEdit* me1 = nullptr;
  QLineEdit* me2 = nullptr;
  QLineEdit* me3 = nullptr;
  /// The strip under the timeline that shows the selected entry's track; nullptr: none.
  QLabel* Label15 = nullptr;
};

/// The set: the ordered song entries, bound to the set list (one line per entry, same order) and the
/// timeline (each entry a child laid out by posValidate).
///
/// Ownership: the set holds each entry through a shared pointer and is the only long-term owner.
/// Others (the set player, the marker boxes) keep a `std::weak_ptr` handle: it expires the moment
/// the entry leaves the set (Remove, clearSet, a reload), so nothing ever uses an entry that has
/// left the set, and a caller that locked a handle for the length of one pass keeps the memory valid
/// until it lets go. `tSongShape::inSet()` says the same for a raw pointer that is known to be alive.
class tSetMix {
 public:
  explicit tSetMix(SetMixContext context);
  ~tSetMix();
  tSetMix(const tSetMix&) = delete;
  tSetMix& operator=(const tSetMix&) = delete;

  int count() const { return static_cast<int>(entries_.size()); }
  /// The timeline the entries are shown on: their parent.
  ScrollBox* timeline() const { return context_.sbSet; }
  /// The entries' waveforms, nullptr when there are none.
  WaveformLibrary* waveforms() const { return context_.waveforms; }
  /// Entry `index`, or nullptr when there is none at that index.
  tSongShape* entry(int index) const;
  /// A handle on entry `index` (empty when there is none) that expires when the entry leaves the set.
  std::weak_ptr<tSongShape> handle(int index) const;
  /// The entry's position in the set, -1 when it is not in the set.
  int indexOf(const tSongShape* entry) const;

  /// Appends an entry: with `entry` null, a new one from the selected track of deck `deck`; else
  /// `entry` itself (from a set file). Returns the entry added, or nullptr when the deck had no
  /// selected track.
  tSongShape* Add(int deck, std::unique_ptr<tSongShape> entry = nullptr);
  /// Appends a new entry from line `line` of deck `deck`'s track list. Returns it, or nullptr when
  /// the list has no such line.
  tSongShape* addTrack(int deck, int line);
  /// Destroys entry `index` (nothing when there is none) and its line, then lays out again.
  void Remove(int index);
  /// Lays out the timeline, shows the set length in lSetLen and the scroll position in Label16.
  /// Every edit of the set ends with it; then the layout watcher runs.
  void posValidate();
  /// Called at the end of every posValidate, so after each edit (entries added, removed, moved,
  /// marks changed, the set cleared or loaded); empty for none. The set player watches with it
  /// while it runs.
  void setLayoutWatcher(std::function<void()> watcher) { layoutWatcher_ = std::move(watcher); }
  /// Scrolls the timeline so that entry `index` begins at the left edge of the view.
  void setSBPos(int index);
  /// Empties the set and the set list; the timeline's scroll position becomes 0.
  void clearSet();
  /// Exchanges entries a and b (and their lines) without laying out.
  void exchange(int a, int b);

  /// Makes entry `index` the selected entry: its track name, its line, the marker boxes bound to it.
  void selectEntry(int index);
  /// No entry is selected: no line, the marker boxes and the track name empty and bound to nothing.
  void selectNone();
  /// The library named disk `diskId` anew: every entry of that disk shows the name.
  void renameDisk(const std::string& diskId, const QString& name);
  /// The library named track `trackNo` of disk `diskId` anew: every entry of that track takes the
  /// name, in its box, its line and the track name above the marker boxes; the set file keeps it
  /// from the next save on, as any change of the set.
  void renameTrack(const std::string& diskId, int32_t trackNo, const QString& name);
  /// The selected line of the set list, -1 for none.
  int selectedIndex() const;
  /// The set player says which entry plays and where in its track (frames); nullptr: none plays.
  void showPlaying(const tSongShape* entry, int32_t frame);
  /// The entry the headphones' pre-listen plays and where in its track; nullptr: none.
  void showPreListen(const tSongShape* entry, int32_t frame);
  /// The strip that shows the selected entry's track, nullptr when there is none.
  WaveStrip* strip() const;

  /// The marker boxes me1, me2, me3 and the entry fields they write on Enter.
  enum Marker { kMarkStart = 0, kMarkMix = 1, kMarkEnd = 2 };
  /// The field that marker box `marker` is bound to, or nullptr when it is bound to nothing or its
  /// entry has left the set.
  int32_t* boundField(int marker) const;

  /// Writes the set to file `name`, replacing it only once the new file is complete.
  void saveSet(const QString& name);
  /// The save the user confirmed with the "S" button.
  void saveSetAsked(const QString& name);
  /// Replaces the set with the one in file `name`. An unreadable "backup.cds" (the file the exit
  /// writes without asking) is renamed aside, so that the user's old set is never lost silently.
  void loadSet(const QString& name);
  /// Plays the set from entry `fromIndex`, the first entry from `fromFrame` (0: from its start mark),
  /// through the player the set was given.
  void playSet(int32_t fromIndex, CdFrames fromFrame);

  /// Where a set file that could not be read was kept aside, empty when none was (see loadSet).
  QString keptAsideAs() const { return keptAside_; }

  /// How the set's synced transitions glide back (see EntryPlan); saved in its sync file.
  const SyncChoices& syncChoices() const { return syncChoices_; }
  void setSyncChoices(const SyncChoices& choices);
  /// Marks entry `index` "Sync" or takes the mark away, then lays out again.
  void setSync(int index, bool sync);
  /// Whether each deck keeps its key while the set changes its tempo; saved in its sync file.
  const std::array<bool, 2>& keyLocks() const { return keyLocks_; }
  void setKeyLock(int deck, bool on);
  /// The set holds something its sync file keeps: a mark, or a choice other than the default.
  bool hasSyncData() const;

  int32_t playStartSecs = 0;

 private:
  std::function<void()> layoutWatcher_;
  struct MarkerBinding {
    std::weak_ptr<tSongShape> entry;
    int32_t tSongShape::*field = nullptr;
    /// The mark the box shows: the box is written again only when the mark has moved since, so a
    /// time being typed stays until the mark it would replace changes.
    int32_t shown = 0;
  };

  /// Brings the marker boxes in step with the selected entry's marks, or empties them when that
  /// entry has left the set.
  void showMarks();
  void unbindMarks();
  QLineEdit* markerBox(int marker) const;

  QString diskNameFor(const std::string& diskId) const;
  /// A waveform of track `track` of disk `diskId` arrived or moved on: its entries are drawn anew.
  void waveformChanged(const std::string& diskId, int track);
  /// Marks each line of the set list whose entry's loudness, tempo or key jumps against the entry
  /// before.
  void showEntrySteps();
  /// Keeps "backup.cds", which `what` says is unreadable or was corrected, out of the way of the
  /// save at exit as "backup-<why>.cds" ("-2", ... when taken), and tells the user; false (nothing
  /// done) for another set file, which is replaced only when the user says so.
  bool keepAside(const QString& name, const QString& what, const QString& why);
  /// What the sync file keeps of the set now.
  SetSyncData syncData() const;
  /// Takes up the sync file beside set file `name`, once its entries are loaded: none, and the set
  /// has no sync data; one that cannot be read, or does not fit the set, is ignored with a message.
  void loadSyncFile(const QString& name);

  const SetMixContext context_;
  QMetaObject::Connection waveformWatch_;
  QPointer<WaveStrip> strip_;
  std::vector<std::shared_ptr<tSongShape>> entries_;
  std::array<MarkerBinding, 3> markers_{};
  QString keptAside_;
  SyncChoices syncChoices_;
  std::array<bool, 2> keyLocks_{false, false};
  bool loading_ = false;
  /// A set file that could not be read and not be kept aside either: never replaced silently.
  QString protected_;
};

/// The text of "%.3d:%.2d" for a count of whole seconds: minutes (three digits at least) and seconds.
QString setTimeText(int64_t seconds);

}  // namespace korbix
