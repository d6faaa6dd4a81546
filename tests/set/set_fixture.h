#pragma once

#include <QCoreApplication>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "set/set_editor.h"
#include "set/set_mix.h"
#include "set/set_playback.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/wiring.h"
#include "support/cd_time_helpers.h"
#include "support/named_disks.h"
#include "support/form_fixture.h"
#include "support/qt_printers.h"
#include "support/scripted_cd_device.h"

namespace korbix::test {

/// The marks of one entry, in frames.
struct Marks {
  int32_t start = 0;
  int32_t end = 0;
  int32_t mix = 0;
  int32_t length = 0;  // 0: the larger of end and mix
};

/// The main window with two scripted drives, the decks bound to their track lists, and a set of its
/// own in the window's place: its disk names come from a library the test fills, and its calls into
/// the set player are recorded instead of played.
class SetFixture : public FormFixture {
 protected:
  void SetUp() override {
    addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
    addDrive(std::make_unique<ScriptedCdDevice>("cd2"));
    ASSERT_TRUE(startForm());
    // Shown, so that the timeline's scroll range follows its content as it does on screen.
    form->show();
    QCoreApplication::processEvents();
    // The deck refresh binds these; bound here so the tests need no deck refresh.
    form->decks[0].lbTracks = form->lbCD1;
    form->decks[1].lbTracks = form->ListBox2;
    SetMixContext context = setMixContext(*form);
    context.playback = &recorder;
    context.diskNames = &library;
    form->mix = std::make_unique<tSetMix>(std::move(context));
    dialogs.clear();  // the start-up's "Cannot open file backup.cds"
  }

  tSetMix& mix() { return *form->mix; }
  SetEditor& editor() { return *form->setEditor; }

  /// Puts a disc with these tracks into deck d's list and selects track `selected` (from 0).
  void deckTracks(int d, const std::string& diskId, const std::vector<uint32_t>& lengths, int selected) {
    form->decks[static_cast<size_t>(d)].diskId = diskId;
    StringList lines;
    for (size_t i = 0; i < lengths.size(); ++i)
      lines.push_back({QStringLiteral("Track %1").arg(i + 1), lengths[i]});
    form->decks[static_cast<size_t>(d)].lbTracks->setLines(lines);
    form->decks[static_cast<size_t>(d)].lbTracks->setCurrentRow(selected);
  }

  /// Appends an entry with the given marks and a flat full-volume envelope, as a set file would.
  tSongShape* addEntry(const Marks& m, const QString& name = QStringLiteral("song")) {
    auto e = std::make_unique<tSongShape>(mix());
    e->diskId.assign("0012-ABCD");
    e->trackNo = 1;
    e->trackName = name;
    e->setLengthFrames(m.length != 0 ? m.length : std::max(m.end, m.mix));
    e->startFrame = m.start;
    e->endFrame = m.end;
    e->mixFrame = m.mix;
    for (int i = 0; i < 10; ++i) addDot(e.get(), e.get(), e->width() * i / 9, 25);
    return mix().Add(0, std::move(e));
  }

  NamedDisks library;
  std::vector<std::pair<int32_t, int32_t>> played;
  /// What the user does while a recorded call into the set player plays (none when empty).
  std::function<void()> whilePlaying;

  /// Records each start of the set instead of playing it: the set's player in a set of the test's.
  class RecordingPlayback final : public SetPlayback {
   public:
    explicit RecordingPlayback(SetFixture& fixture) : fixture_(fixture) {}
    void playSet(int32_t fromIndex, CdFrames fromFrame) override {
      fixture_.played.emplace_back(fromIndex, fromFrame.count());
      if (fixture_.whilePlaying) fixture_.whilePlaying();
    }

   private:
    SetFixture& fixture_;
  };
  RecordingPlayback recorder{*this};
};

}  // namespace korbix::test
