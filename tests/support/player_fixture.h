#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cd_time_helpers.h"
#include "clocked_cd_drive.h"
#include "deck_fixture.h"
#include "named_disks.h"
#include "platform_fixture.h"
#include "playback/disk_prompt.h"
#include "playback/set_player.h"
#include "qt_printers.h"
#include "set_fixture.h"
#include "stand_in_form.h"
#include "test_discs.h"

namespace korbix {
class HeadphonePreListen;
class TransitionPreview;
}  // namespace korbix

namespace korbix::test {

// The player's texts and glyphs.
inline const QString kSeeking = QStringLiteral("Seeking CD...");
inline const QString kTransiting = QStringLiteral("Transiting come...");
inline const QString kDone = QStringLiteral("PlaySet done.");
inline const QString kStopped = QStringLiteral("Breaked...");
inline const QString kLate = QStringLiteral("TOO LATE! PlaySet breaked.");
inline const QString kLeftSet = QStringLiteral("Playing entry left the set. PlaySet breaked.");
inline const QString kThanx = QStringLiteral("Thanx.");
inline const QString kMarkerUp = QString(QChar(0xD9));
inline const QString kMarkerDown = QString(QChar(0xDA));

/// Drive commands as the scripted drive logs them.
inline std::string play(uint32_t from, uint32_t to) {
  return "play " + ScriptedCdDevice::hex(from) + " " + ScriptedCdDevice::hex(to);
}
inline std::string seek(uint32_t to) {
  return "seek " + ScriptedCdDevice::hex(to);
}
/// Packed TMSF of a position in a track.
inline uint32_t at(int32_t track, int32_t frames) {
  return ClockedCdDrive::tmsf(track, frames);
}
/// Frames into the track of a packed TMSF.
inline int32_t inTrack(uint32_t tmsf) {
  return framesOfMsf(tmsfMsf(tmsf));
}

/// An envelope point: centre x in seconds of the track, level 0 to 25.
struct Dot {
  int32_t x;
  int32_t level;
};

/// What the player left behind at one pass of its loops (taken as the pass begins, so it shows what
/// the code since the previous pass did and the deck records it used).
struct PassRecord {
  int64_t ms = 0;
  size_t writes = 0;   // mixer writes so far
  int row = -1;        // the set list's current row: the entry being played
  QString marker;      // lSetPos's caption
  int markerLeft = 0;  // lSetPos's left edge in view coordinates
  int scrollPos = 0;
  bool timerOn = false;
  int interval = 0;
  int32_t tag = 0;
  QString panel0;
  QString panel1;
  uint32_t lastPosition[2] = {0, 0};
  int32_t driveFrame[2] = {0, 0};  // the drives' own positions, frames from the start of the disc
  size_t commands[2] = {0, 0};     // drive commands so far
};

/// Where the parts a set plays through are: made by a PlayerFixture on controls of its own, or the
/// window's (the window's test support).
struct PlayerParts {
  WindowControls ui;
  std::array<tDeck, 2>* decks = nullptr;
  std::array<tVolumeChannel, 3>* volumeChannels = nullptr;
  LoopState* loops = nullptr;
  std::unique_ptr<tSetMix>* set = nullptr;
  SetEditor* editor = nullptr;
  SetPlayer* player = nullptr;
  VolumeChannels* volumes = nullptr;
};

/// How the set player's tests build a set and watch it play, on two drives whose positions follow
/// the simulated clock, whichever parts it plays through: three discs with a few long tracks each,
/// the names a library gives them, and records of what the player shows at each pass.
class PlayerScenario {
 protected:
  PlayerScenario(SimClock& clock, SimPump& pump, Ticker& timer1, FakeAuxMixer& mixer);
  virtual ~PlayerScenario();

  /// From now on the helpers below work on these parts.
  void attach(const PlayerParts& parts);
  /// And from now on on none: the parts are going.
  void detach() { attached_ = false; }
  /// A loop that never ends would hang the test binary: it is stopped, and the test fails.
  void stopHangingLoops();

  tSetMix& mix() { return **parts_.set; }
  std::array<tDeck, 2>& decks() { return *parts_.decks; }
  std::array<tVolumeChannel, 3>& volumeChannels() { return *parts_.volumeChannels; }
  LoopState& loops() { return *parts_.loops; }
  SetEditor& editor() { return *parts_.editor; }
  SetPlayer& player() { return *parts_.player; }
  VolumeChannels& volumes() { return *parts_.volumes; }

  /// Appends an entry for track `track` (from 1) of `disc` with the given marks and envelope.
  tSongShape* addEntry(const FakeDisc& disc, int32_t track, int32_t startFrame, int32_t endFrame,
                       int32_t mixFrame, const std::vector<Dot>& dots);
  /// A flat envelope at full volume across the whole track.
  std::vector<Dot> flat(const FakeDisc& disc, int32_t track, int32_t level = 25) const;

  /// Plays from line `line` of the set list as its double-click does.
  void doubleClickLine(int line);

  /// Status panel `i`'s text.
  QString panel(int i) const;
  ClockedCdDrive& drive(int deck) { return deck == 0 ? *cd1 : *cd2; }
  /// The drive's commands (no queries) from index `from` on.
  std::vector<std::string> commandsFrom(int deck, size_t from);

  /// Records every text status panel 1 shows, with the time it appeared (consecutive repeats once).
  void recordPanel1();
  struct TimedText {
    int64_t ms;
    QString text;
  };
  std::vector<TimedText> panel1Texts;
  /// Just the texts of panel1Texts.
  std::vector<QString> panel1Sequence() const;
  /// Index of the first recorded text equal to `text` from index `from` on, -1 when none.
  int findText(const QString& text, size_t from = 0) const;
  int findTextStarting(const QString& prefix, size_t from = 0) const;

  /// Takes a PassRecord at every pass of a long loop, keeps those in which a counted value changed
  /// (writes, commands, row, marker, timer, panel 1), and calls `onPass` (if set) with each.
  void recordPasses();
  std::vector<PassRecord> passes;
  std::function<void(const PassRecord&)> onPass;

  /// The first stored pass at which deck `deck`'s drive had got more than `count` commands (its
  /// "open" counted): the pass right after that command, at the very millisecond it was given.
  const PassRecord* passAfterCommand(int deck, size_t count) const;
  /// True when `expected` appear in `texts` in this order (others may come between).
  static bool inOrder(const std::vector<QString>& texts, const std::vector<QString>& expected);
  /// What every end of the player leaves: no marker, no start time, Timer1 back at 1000 ms and on
  /// with the Tag at -2, no loop running.
  void expectIdleAfterTheEnd();

  /// The channel level of a mixer write.
  static int levelOf(uint32_t word) { return static_cast<int>((word >> 8) & 0xFFu); }

  /// The controls, once attached.
  WindowControls ui;

  /// Three discs with a few long tracks each.
  FakeDisc discA{TocBuilder::sectors({4 * kMinute, 5 * kMinute, 3 * kMinute})};
  FakeDisc discB{TocBuilder::sectors({6 * kMinute, 4 * kMinute})};
  FakeDisc discC{TocBuilder::sectors({5 * kMinute, 5 * kMinute, 5 * kMinute})};
  /// The names the library gives them.
  NamedDisks library;
  /// Who the set plays through: the set player, unless the test records the set's starts instead.
  SetPlayback* setPlayback = nullptr;

  ClockedCdDrive* cd1 = nullptr;
  ClockedCdDrive* cd2 = nullptr;

 private:
  SimClock& clock_;
  SimPump& pump_;
  Ticker& timer1_;
  FakeAuxMixer& mixer_;
  PlayerParts parts_;
  bool attached_ = false;
  int recorder_ = 0;
};

/// The set, the decks, the volume channels and the set player on controls of their own, wired as
/// the window wires them, on two clocked drives cd1 and cd2 (CD1 and CD2).
class PlayerFixture : public PlatformFixture, protected PlayerScenario {
 protected:
  PlayerFixture();
  ~PlayerFixture() override;

  /// Starts the parts as the window's creation does, with cd1 and cd2 as CD1 and CD2 (put discs in
  /// first to have them read), and a set whose disk names come from the test's library.
  void start();
  /// Ends what start() made, before the test's own parts go.
  void dismantle();

  /// The wait for a disc, with what the window would give it.
  DiskPromptContext diskPromptContext();

  /// The marker boxes' transition on the headphones, as when the program has headphones; none: none.
  TransitionPreview* preview = nullptr;
  /// The disc changer, as when the program has a shelf; none: none.
  DiscChanger* discChanger = nullptr;

  // Made first, so that it goes last: the subsystems' handlers are bound to its controls.
  StandInForm standIn;

 private:
  SetPlayerContext setPlayerContext();

  LoopState loops_;
  std::array<tDeck, 2> decks_{};
  std::array<int32_t, 2> idleTicks_{0, 0};
  std::array<tVolumeChannel, 3> volumeChannels_{};
  /// The decks' catalog: an empty library, so the decks show what the drives tell.
  NamedDisks emptyLibrary_;
  std::unique_ptr<tSetMix> set_;
  std::unique_ptr<DeckRefresh> refresh_;
  std::unique_ptr<DeckControls> controls_;
  std::unique_ptr<VolumeChannels> volumes_;
  std::unique_ptr<SetPlayer> player_;
  std::unique_ptr<HeadphonePreListen> preListen_;
  std::unique_ptr<SetEditor> editor_;
  std::unique_ptr<DeckStart> started_;
};

}  // namespace korbix::test
