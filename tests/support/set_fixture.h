#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cd_time_helpers.h"
#include "decks/deck.h"
#include "known_analyses.h"
#include "named_disks.h"
#include "platform_fixture.h"
#include "qt_printers.h"
#include "runtime/loop_state.h"
#include "set/set_editor.h"
#include "set/set_mix.h"
#include "set/set_playback.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "stand_in_form.h"
#include "waveform/waveform_library.h"

namespace korbix::test {

// What the set and its editor are made with, from the stand-in's controls, as the window's wiring
// gives them its own. The set's entries show no waveforms unless the test gives the context some.
SetMixContext setMixContext(const WindowControls& ui, const std::array<tDeck, 2>& decks,
                            const CodePage& codePage, Dialogs& dialogs, const DiskCatalog* diskNames,
                            SetPlayback* playback, const QString& rescueDirectory);
SetEditorContext setEditorContext(const WindowControls& ui, const std::unique_ptr<tSetMix>& set,
                                  const std::array<tDeck, 2>& decks, Dialogs& dialogs, LoopState& loops,
                                  TransitionPreListen* preListen);

/// Records each start of the set instead of playing it: the player of a set of the test's.
class RecordedStarts final : public SetPlayback {
 public:
  void playSet(int32_t fromIndex, CdFrames fromFrame) override {
    played.emplace_back(fromIndex, fromFrame.count());
    if (whilePlaying) whilePlaying();
  }

  /// Each start: the entry and the frame it was asked to play from.
  std::vector<std::pair<int32_t, int32_t>> played;
  /// What the user does while a recorded call into the set player plays (none when empty).
  std::function<void()> whilePlaying;
};

/// The marks of one entry, in frames.
struct Marks {
  int32_t start = 0;
  int32_t end = 0;
  int32_t mix = 0;
  int32_t length = 0;  // 0: the larger of end and mix
};

/// The set and its editor on controls of their own (shown, as the window is): the deck records
/// have only their track lists, the entries' disk names come from a library the test fills, and
/// the set's calls into the set player are recorded instead of played.
class SetFixture : public PlatformFixture {
 protected:
  void SetUp() override;

  tSetMix& mix() { return *set; }
  SetEditor& editor() { return *editor_; }

  /// The set's context as the window gives it, with the test's library, code page and recorder.
  SetMixContext mixContext();

  /// Puts a disc with these tracks into deck d's list and selects track `selected` (from 0).
  void deckTracks(int d, const std::string& diskId, const std::vector<uint32_t>& lengths, int selected);
  /// Appends an entry with the given marks and a flat full-volume envelope, as a set file would,
  /// of track 1 of disk `diskId`.
  tSongShape* addEntry(const Marks& m, const QString& name = QStringLiteral("song"),
                       const std::string& diskId = "0012-ABCD");

  // Made first, so that it goes last: the editor's handlers are bound to its controls.
  StandInForm standIn;
  const WindowControls& ui = standIn.ui;
  LoopState loops;
  std::array<tDeck, 2> decks{};
  NamedDisks library;
  /// The code page of the names in set files, as --codepage gives it.
  QString codePage = QStringLiteral("windows-1251");
  RecordedStarts recorder;
  std::vector<std::pair<int32_t, int32_t>>& played = recorder.played;
  std::function<void()>& whilePlaying = recorder.whilePlaying;
  /// The set; a test may replace it with one of another context (the editor follows).
  std::unique_ptr<tSetMix> set;

 private:
  std::unique_ptr<SetEditor> editor_;
};

/// The set of SetFixture with waveforms: of made-up discs whose analyses (waveform, loudness, beats,
/// key) wait in a cache folder of the test's, so that they arrive as soon as the set asks.
class KnownAnalysesSetFixture : public SetFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  QTemporaryDir cache;
  KnownAnalyses known{cache.path().toStdString()};
  std::unique_ptr<WaveformLibrary> waveforms;
};

}  // namespace korbix::test
