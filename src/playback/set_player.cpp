#include "playback/set_player.h"

#include <optional>

#include "cdtime/cd_time.h"
#include "decks/deck.h"
#include "decks/deck_refresh.h"
#include "decks/status_pacing.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "device/volume_channels.h"
#include "drives/disc_changer.h"
#include "engine/envelope.h"
#include "playback/disk_prompt.h"
#include "runtime/clock.h"
#include "runtime/loop_state.h"
#include "runtime/pump.h"
#include "runtime/ticker.h"
#include "set/entry_span.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "waveform/waveform_library.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// Twice a second while a set plays: the main loop reads positions from the deck records, which
// the timer's refresh keeps, so this is the step in which it sees the playing drive move.
constexpr int kPlayingIntervalMs = 500;
// The other drive is sought to the next entry five seconds before the mix point: time for the seek,
// and the main loop sees positions only every half second.
constexpr CdFrames kSeekLeadFrames{5 * kFramesPerSecond};
// More than this many frames past the mix point, starting the next entry would be heard as a gap.
constexpr CdFrames kLateFrames{10};
constexpr CdFrames kOnTime{0};
/// More than kLateFrames past the handover.
bool isLate(CdFrames remaining) {
  return remaining.count() < -kLateFrames.count();
}
// How long the transition waits for the engine to report an armed start it has not reported yet:
// a few render callbacks, even on a large buffer. An arm taken back meanwhile (the user's command
// to that drive) never reports; the loop then starts the entry itself.
constexpr int64_t kArmFireWaitMs = 200;
// `remaining` before the first poll: not yet past any mix point (no accuracy text for the first
// entry), and the least that still counts as "done" when the last entry reaches its seek step.
constexpr CdFrames kRemainingBeforePoll{10};
// The next entry's disc is asked for early only once the playing deck is more than a minute into its
// track: a change of discs right at an entry's start would be heard.
constexpr CdFrames kEarlyFetchAfterFrames{kFramesPerMinute};
// Past this x the marker stays put and the timeline slides under it.
constexpr int kScrollFromX = 170;
// Half the 11-pixel marker glyph, so that its point stands on the position.
constexpr int kMarkerHalfWidth = 5;

constexpr int32_t kSecondsPerDay = 24 * 3600;

const QString kSeekingText = QStringLiteral("Seeking CD...");
const QString kTransitingText = QStringLiteral("Transiting come...");
const QString kAccuracyText = QStringLiteral("playStart accuracy=");
const QString kStoppedText = QStringLiteral("Breaked...");
const QString kDoneText = QStringLiteral("PlaySet done.");
const QString kLateText = QStringLiteral("TOO LATE! PlaySet breaked.");
const QString kLeftSetText = QStringLiteral("Playing entry left the set. PlaySet breaked.");

/// Packed TMSF of a position in a track: the track in bits 0-7, the time above it.
uint32_t trackPosition(int32_t track, CdFrames frames) {
  return packTmsf(static_cast<uint32_t>(track), framesToMSF(frames.count()));
}

/// Frames from the start of the track of a packed TMSF. The no-position value reads as 255:255'255,
/// far past any mix point.
CdFrames framesInTrack(uint32_t tmsf) {
  return CdFrames(msfToFrames(tmsfMsf(tmsf)));
}

/// An entry the player keeps across passes. It never keeps the entry alive; `live` also checks that
/// the entry is still in the set, since a pass may hold the last owner for a moment after it left.
using EntryRef = std::weak_ptr<tSongShape>;
/// An entry held for one pass, so that a handler that removes it meanwhile cannot free it under the
/// pass; `inSet()` still tells whether it may be used.
using Entry = std::shared_ptr<tSongShape>;

enum class Outcome { Next, Stopped, Done, Late, LeftSet };
enum class Start { Started, Stopped, Withdrawn, Empty, Late };

/// One run of playSet, from its first entry to its end.
///
/// Handlers of the set editor run inside every pass (they may remove, move or destroy entries, clear
/// the set or load another one), so the run keeps entries only as EntryRefs and looks them up
/// afresh after everything that lets events run: the entry that plays, the one that follows it in
/// the set now, and the one whose tail fades out on the other deck.
class PlayRun {
 public:
  PlayRun(const SetPlayerContext& context, int32_t fromIndex, CdFrames fromFrame)
      : context_(context), set_(*context.set), fromIndex_(fromIndex), fromFrame_(fromFrame) {}

  void run();

 private:
  Outcome playEntries();
  Start startEntry();
  Start startOnItsDeck();
  Outcome mainLoop();
  Outcome seekStep();
  Outcome transitionLoop();
  Outcome transitionPasses();
  void end(Outcome outcome);

  /// The entry, if it is still in the set.
  static Entry live(const EntryRef& ref) {
    Entry entry = ref.lock();
    return entry && entry->inSet() ? entry : nullptr;
  }
  /// The entry that follows `ref` in the set now, passing over entries that play nothing; expired
  /// when none follows or `ref` has left.
  EntryRef following(const EntryRef& ref) const {
    const Entry entry = live(ref);
    if (!entry) return {};
    const int index = set_.indexOf(entry.get());
    if (index < 0) return {};
    for (int i = index + 1; i < set_.count(); ++i) {
      if (!playsNothing(*set_.entry(i))) return set_.handle(i);
    }
    return {};
  }
  bool isFollowing(const EntryRef& ref, const EntryRef& next) const {
    const Entry a = live(next);
    return a && live(following(ref)) == a;
  }
  CdFrames deckPosition(int deck) const { return framesInTrack(context_.decks[deck].lastPosition); }
  EntrySpan spanOn(const tSongShape& entry, int deck) const;
  /// Where the set's plan starts an entry: the CD frame of its first sample and, for a set with
  /// sync data, how that start is timed (to the sample, and in tempo); a set without any plays as
  /// it always has, on the frame at the disc's speed.
  struct PlannedStart {
    CdFrames frame;
    std::optional<StartTiming> timing;
  };
  /// `from` (0: its planned start) is where a run's first entry was asked to start.
  PlannedStart plannedStart(const tSongShape& entry, CdFrames from = CdFrames()) const;
  /// Tells the deck's drive how its next start, of `start`, is timed, with the key lock the set
  /// keeps for the deck.
  void timeStart(int deck, const PlannedStart& start) {
    std::optional<StartTiming> timing = start.timing;
    if (timing) timing->keyLock = set_.keyLocks()[static_cast<size_t>(deck)];
    context_.drives.cdTimeStart(context_.decks[deck].deviceId, timing);
  }
  void letEventsRun() { context_.pump.letEventsRun(); }
  void status(const QString& text) { context_.StatusBar->setPanelText(1, text); }
  void applyEnvelope(const tSongShape& entry, int channel, CdFrames position) {
    korbix::applyEnvelope(context_.volumes, entry, channel, position.count());
  }
  void applyEnvelopeStart(const tSongShape& entry, int channel, CdFrames position) {
    korbix::applyEnvelopeStart(context_.volumes, entry, channel, position.count());
  }
  /// The envelope's level on the deck's channel: written by the engine as the drive plays when the
  /// drive follows the entry's envelope (then only the slider is brought to it here), else here.
  void followOrApply(const tSongShape& entry, int deck, CdFrames position) {
    if (followed_[deck]) {
      context_.volumes.showChannelLevel(deck);
    } else {
      applyEnvelope(entry, deck, position);
    }
  }
  void follow(int deck, const tSongShape& entry);
  void stopFollowing(int deck);
  void keepAhead();
  void armNextEarly();
  void planAfterNext();
  void placeNext(const EntryRef& nextRef);
  bool trackMissing(const tSongShape& entry, int deck) const;
  void armNext(const tSongShape& next, const EntryRef& nextRef);
  struct Armed;
  std::optional<Armed> armAfterEnd(int deck, const EntryRef& ref, const tSongShape& watched, int watchDeck);
  bool armStillHolds(const tSongShape& entry);
  bool planStillHolds();
  void takeBack(int deck);
  void disarmNext();
  void dropPlan();
  bool nextHasStarted();
  bool wantsEarlyFetch(const tSongShape& next, CdFrames position) const;
  bool armLateStart(const tSongShape& entry, CdFrames first, const EntrySpan& span);
  void waitForArmedStart(int deck);
  void placeMarker(const tSongShape& entry, CdFrames position, bool scroll);
  void showPlayedTime();
  void showRemaining();
  void fadeOutPrevious();

  /// The wait for a disc, on the player's decks, drives and loop.
  DiskPromptContext diskPrompt() const {
    return DiskPromptContext{
        .decks = context_.decks,
        .drives = context_.drives,
        .deckRefresh = context_.deckRefresh,
        .Timer1 = context_.Timer1,
        .pump = context_.pump,
        .loops = context_.loops,
        .discChanger = context_.discChanger,
        .StatusBar = context_.StatusBar,
    };
  }

  const SetPlayerContext& context_;
  tSetMix& set_;
  const int32_t fromIndex_;
  CdFrames fromFrame_;
  // How far the playing entry is from its handover; below 0, past it.
  CdFrames remaining_ = kRemainingBeforePoll;
  int savedInterval_ = 0;
  int d_ = 0;          // the deck of the entry being started or played
  EntryRef current_;   // the entry being started or played
  EntryRef previous_;  // the entry whose tail fades out on the other deck

  /// The start of the next entry armed in the other drive, and the marks it was armed with: an edit
  /// of any of them, or another entry following now, takes the arm back. `handover` is the point of
  /// the entry it starts after.
  struct Armed {
    EntryRef next;
    int32_t track = 0;
    CdFrames from;
    CdFrames endMark;
    CdFrames handover;
    std::optional<StartTiming> timing;
  };
  std::optional<Armed> armed_;
  // The entry after the next one, armed on this deck's drive for when the entry that plays now has
  // ended, on the next entry's point: a box held across both mix points then holds neither back.
  std::optional<Armed> planned_;
  // The early arm of the next entry has been made (or found impossible) for the entry that plays: it
  // is made once; an arm taken back after it is made again by the seek step. Likewise the plan.
  bool earlyArmTried_ = false;
  bool planTried_ = false;
  // While the transition waits for an armed start to be reported: until when (-1: not waiting).
  int64_t lateWaitUntil_ = -1;
  // The decks whose drive follows an entry's envelope by itself.
  std::array<bool, 2> followed_{false, false};
};

void PlayRun::run() {
  const CountedScope loop = context_.loops.enterLoop();
  Ticker& timer = context_.Timer1;
  remaining_ = kRemainingBeforePoll;
  set_.playStartSecs = context_.clock.secondsOfDay();
  timer.setEnabled(false);
  context_.loops.clearStopRequest();
  savedInterval_ = timer.interval();
  timer.setInterval(kPlayingIntervalMs);
  // An edit takes an armed start back at once: the loop may not get its next pass before the mix
  // point (a box opened right after the edit).
  set_.setLayoutWatcher([this] {
    const Entry entry = live(current_);
    if (armed_ && (!entry || !armStillHolds(*entry))) disarmNext();
    if (planned_ && !planStillHolds()) dropPlan();
  });
  end(playEntries());
  set_.setLayoutWatcher({});
}

Outcome PlayRun::playEntries() {
  EntryRef entry = set_.handle(fromIndex_);
  // Before the first entry, the one in front of it fades out if the other deck holds its disc.
  if (fromIndex_ > 0) previous_ = set_.handle(fromIndex_ - 1);
  d_ = fromIndex_ & 1;
  bool firstOfRun = true;
  while (live(entry)) {
    current_ = entry;
    switch (startEntry()) {
      case Start::Stopped:
        return Outcome::Stopped;
      case Start::Withdrawn:
        // The entry left the set while its disc was asked for: go on with whatever now follows the
        // entry that plays on the other deck. The run's first entry has nothing to go on from.
        if (firstOfRun || !live(previous_)) return Outcome::LeftSet;
        entry = following(previous_);
        if (!live(entry)) return Outcome::Done;
        continue;
      case Start::Empty: {
        // Nothing to play: what follows takes its place at once, on this deck while the other one
        // plays; the run's first entry on the deck its place in the set gives, as for any first.
        entry = following(current_);
        const Entry next = live(entry);
        if (!next) return Outcome::Done;
        if (firstOfRun) d_ = set_.indexOf(next.get()) & 1;
        continue;
      }
      case Start::Late:
        return Outcome::Late;
      case Start::Started:
        break;
    }
    firstOfRun = false;
    const Outcome outcome = mainLoop();
    if (outcome != Outcome::Next) return outcome;
    const Outcome seek = seekStep();
    if (seek != Outcome::Next) return seek;
    const Outcome transition = transitionLoop();
    if (transition != Outcome::Next) return transition;
    // The next entry goes onto the deck this one did not use, whatever its place in the set now.
    entry = following(current_);
    previous_ = current_;
    d_ = 1 - d_;
  }
  return Outcome::Done;  // nothing (more) to play from fromIndex on
}

Start PlayRun::startEntry() {
  const Start start = startOnItsDeck();
  // The arm on this deck's drive watched the entry that was to start here: it goes with it.
  if (start != Start::Started) dropPlan();
  return start;
}

Start PlayRun::startOnItsDeck() {
  tDeck& deck = context_.decks[d_];
  Entry entry = live(current_);
  if (playsNothing(*entry)) {
    fromFrame_ = CdFrames();  // a start inside it means nothing for the entry that takes its place
    return Start::Empty;
  }
  bool waitedForItsDisc = false;
  if (deck.diskId != entry->diskId.str()) {
    waitedForItsDisc = true;
    // Whatever the drive was armed for goes out with the disc it holds.
    if (armed_) takeBack(d_);
    armed_.reset();
    const EntryRef wanted = current_;
    const std::string diskId = entry->diskId.str();
    const QString diskName = entry->diskName;
    entry.reset();  // not kept alive through the wait
    waitForDisk(diskPrompt(), d_, diskId, diskName, [wanted] { return live(wanted) != nullptr; });
    if (context_.loops.stopRequested()) return Start::Stopped;
    entry = live(current_);
    if (!entry) return Start::Withdrawn;
  }
  if (trackMissing(*entry, d_)) {  // the drive would refuse the play, and the set wait for ever
    fromFrame_ = CdFrames();
    return Start::Empty;
  }
  const int32_t track = entry->trackNo;
  const EntrySpan span = spanOn(*entry, d_);
  const PlannedStart planned = plannedStart(*entry, fromFrame_);
  const CdFrames first = planned.frame;
  timeStart(d_, planned);
  if (span.cutByTrack && span.emptyFrom(first)) {  // it starts where its track has ended
    fromFrame_ = CdFrames();
    return Start::Empty;
  }
  const bool armedLate =
      waitedForItsDisc && !armed_ && !span.emptyFrom(first) && armLateStart(*entry, first, span);
  if (!entry->inSet()) {  // a failed seek's box let the set be edited
    if (armedLate) takeBack(d_);
    return Start::Withdrawn;
  }
  // The drive plays on to the entry's stop by itself; the player never stops it.
  // After an armed start the drive already plays from `first`: the request finds it so and leaves it.
  context_.drives.cdPlay(deck.deviceId, trackPosition(track, first), trackPosition(track, span.stop));
  if (span.emptyFrom(first)) {
    // A span that ends before it begins (a damaged set file, or a start inside it past its end): the
    // drive refuses to move, so the loops would wait for ever for a position that never comes. Past
    // its mix point it is too late, as any entry started there; otherwise what follows takes its place.
    fromFrame_ = CdFrames();
    if (armed_) {
      context_.drives.cdDisarm(deck.deviceId);
      armed_.reset();
      stopFollowing(d_);
    }
    return CdFrames(entry->mixFrame) < first ? Start::Late : Start::Empty;
  }
  const bool armed = armed_.has_value() || armedLate;
  // The other deck's drive was armed, while this one played, for the entry after this one: the
  // next entry's arm now.
  armed_ = std::exchange(planned_, std::nullopt);
  if (context_.entryStarted) context_.entryStarted(d_, *entry, armed);
  follow(d_, *entry);
  fromFrame_ = CdFrames();
  earlyArmTried_ = false;
  planTried_ = false;
  // Before anything lets events run: a box opened at the very start holds nothing back.
  keepAhead();
  context_.lSetPos->setText(QString(QChar(d_ == 0 ? kGlyphMarkerUp : kGlyphMarkerDown)));
  const int index = set_.indexOf(entry.get());
  context_.lbSet->setCurrentRow(index);
  entry->selectEntry(index);
  if (remaining_ <= kOnTime) {
    // How many frames past the mix point the previous deck was when this entry started.
    status_pacing::afterAccuracy(context_.Timer1);
    status(kAccuracyText + QString::number(remaining_.count()));
  }
  context_.deckRefresh.refreshDeck(d_);
  context_.Timer1.setEnabled(true);
  return Start::Started;
}

Outcome PlayRun::mainLoop() {
  const int other = 1 - d_;
  bool firstPass = true;
  std::array<int, 2> shownLevels{-1, -1};
  do {
    // What this loop reads moves on Timer1's ticks; in between only a fade the engine plays moves
    // what it shows, the faders. While one moves the passes keep the display's pace; else the next
    // event will do.
    const std::array<int, 2> levels{context_.volumes.channelLevel(0), context_.volumes.channelLevel(1)};
    if (levels == shownLevels) {
      context_.pump.letEventsRunAtRest();
    } else {
      letEventsRun();
    }
    shownLevels = levels;
    const Entry entry = live(current_);
    if (!entry) return Outcome::LeftSet;
    // A box held this loop past the mix point while the engine started the next entry by its arm:
    // the transition takes it from there, whatever the drives play by now.
    if (nextHasStarted()) break;
    const CdFrames position = deckPosition(d_);
    remaining_ = framesBetween(spanOn(*entry, d_).handover, position);
    // The first pass sets the level the entry begins at, even at the very start of its track and
    // even when that is silence; later passes follow the envelope as it sends.
    if (firstPass) {
      applyEnvelopeStart(*entry, d_, position);
    } else {
      followOrApply(*entry, d_, position);
    }
    firstPass = false;

    const EntryRef nextRef = following(current_);
    if (const Entry next = live(nextRef)) {
      const tDeck& otherDeck = context_.decks[other];
      if (otherDeck.diskId != next->diskId.str() && !otherDeck.playing && wantsEarlyFetch(*next, position)) {
        const std::string diskId = next->diskId.str();
        const QString diskName = next->diskName;
        // The wait ends as well when that entry is no longer the next one.
        waitForDisk(diskPrompt(), other, diskId, diskName,
                    [this, nextRef] { return isFollowing(current_, nextRef); });
        if (!entry->inSet()) return Outcome::LeftSet;
      }
    }
    if (context_.loops.stopRequested()) break;
    keepAhead();

    placeMarker(*entry, position, true);
    showPlayedTime();
    showRemaining();
    fadeOutPrevious();
  } while (remaining_ >= kSeekLeadFrames && !context_.loops.stopRequested());

  if (context_.loops.stopRequested()) return Outcome::Stopped;
  // Armed early, the next entry may have started on time while this loop was held past the mix point
  // (a box open across it): the transition judges the start by the engine's word.
  if (isLate(remaining_) && !armed_) return Outcome::Late;
  return Outcome::Next;
}

Outcome PlayRun::seekStep() {
  status(kSeekingText);
  letEventsRun();
  if (!live(current_)) return Outcome::LeftSet;
  const EntryRef nextRef = following(current_);
  Entry next = live(nextRef);
  // The last entry plays on to its end point by itself.
  if (!next) return remaining_ >= kRemainingBeforePoll ? Outcome::Done : Outcome::Late;
  const int other = 1 - d_;
  const uint32_t otherId = context_.decks[other].deviceId;
  // A command to that drive since the early arm (the DJ using it by hand) has taken the arm back.
  if (armed_ && !context_.drives.cdArmHolds(otherId)) disarmNext();
  // Still playing what it played when the arm was left to its end, this close to the mix point: it
  // is sought now, as at any seek step, so that the next entry starts on time.
  if (armed_ && context_.drives.cdArmWaitsForEnd(otherId)) disarmNext();
  if (armed_) {
    // Still standing at the entry's start since the early arm, or already started by it: a seek now
    // would restart the entry. Not yet started, its channel gets the preset as at any seek step.
    if (!context_.drives.cdArmedStartLateness(otherId))
      applyEnvelopeStart(*next, other, plannedStart(*next).frame);
  } else if (isLate(remaining_)) {
    return Outcome::Late;  // past the mix point with nothing armed: too late to start it on time
  } else if (context_.decks[other].diskId == next->diskId.str() &&
             !trackMissing(*next, other)) {  // a seek there would only fail with a message box
    // (Another disc in that drive is asked for at the entry's start: seeking it would start the wrong
    // disc's track at the mix point.)
    next.reset();
    placeNext(nextRef);
    if (!live(current_)) return Outcome::LeftSet;
  }
  context_.Timer1.setEnabled(false);
  return Outcome::Next;
}

/// The arms that carry the set on without this loop: the next entry on the other drive, and the one
/// after it on this drive once the entry that plays now has ended. A box opened before the seek step
/// (the About box, a question of the set editor) and held across the mix points then no longer
/// holds the next entries back, nor ends the set too late. Only for drives that can be armed.
void PlayRun::keepAhead() {
  armNextEarly();
  planAfterNext();
}

/// As soon as the next entry's disc is in the other drive, the drive is armed for the entry, long
/// before the seek step: sought to its start now when it is idle, or, while it still plays the tail
/// of the entry before, left to seek there by itself once that tail has ended.
void PlayRun::armNextEarly() {
  const int other = 1 - d_;
  const tDeck& otherDeck = context_.decks[other];
  if (armed_) {
    // Taken back by a command to that drive (the DJ playing it by hand): the drive no longer stands
    // for the next entry, and its channel must not follow that entry's envelope. The seek step seeks
    // and arms it again.
    if (!context_.drives.cdArmHolds(otherDeck.deviceId)) disarmNext();
    return;
  }
  if (earlyArmTried_) return;
  const EntryRef nextRef = following(current_);
  const Entry next = live(nextRef);
  if (!next || otherDeck.diskId != next->diskId.str()) return;
  // A drive still spinning a disc up cannot be armed yet: asked again on a later pass.
  if (!context_.drives.cdCanArm(otherDeck.deviceId, context_.decks[d_].deviceId)) return;
  earlyArmTried_ = true;
  if (trackMissing(*next, other)) return;
  // The deck record is up to half a second old: the drive itself says whether it plays now.
  if (context_.drives.cdMode(otherDeck.deviceId) != kModePlay) {
    placeNext(nextRef);
    return;
  }
  const Entry entry = live(current_);
  if (entry) armed_ = armAfterEnd(other, nextRef, *entry, d_);
}

/// Once the next entry is armed on the other drive, this drive is armed for the entry after it, to
/// be sought there by itself when the entry that plays on it now has ended: nothing of the window
/// needs to run between the two mix points then.
void PlayRun::planAfterNext() {
  tDeck& deck = context_.decks[d_];
  if (planned_) {
    if (!context_.drives.cdArmHolds(deck.deviceId)) dropPlan();  // the DJ's command to this drive
    return;
  }
  if (planTried_ || !armed_) return;
  const Entry next = live(armed_->next);
  const EntryRef afterRef = following(armed_->next);
  const Entry after = live(afterRef);
  if (!next || !after) return;
  planTried_ = true;
  // Its disc must be in this drive already: no disc is asked for while this drive plays.
  if (deck.diskId != after->diskId.str() || trackMissing(*after, d_)) return;
  if (context_.drives.cdMode(deck.deviceId) != kModePlay) return;
  planned_ = armAfterEnd(d_, afterRef, *next, 1 - d_);
}

/// Leaves the drive of `deck`, which plays now, the start of `ref` for when it has played to its end:
/// armed on the point of `watched`, which plays on `watchDeck`, its channel set to the level at which
/// the entry begins and following its envelope from its first sample.
std::optional<PlayRun::Armed> PlayRun::armAfterEnd(int deck, const EntryRef& ref, const tSongShape& watched,
                                                   int watchDeck) {
  const Entry entry = live(ref);
  const std::optional<Envelope> envelope = entry ? followedEnvelope(*entry) : std::nullopt;
  if (!envelope) return std::nullopt;
  const EntrySpan span = spanOn(*entry, deck);
  const PlannedStart planned = plannedStart(*entry);
  const CdFrames handover = spanOn(watched, watchDeck).handover;
  const std::optional<int32_t> level = envelopeStartLevel(*entry, planned.frame.count());
  const std::optional<uint32_t> word =
      level ? std::optional<uint32_t>(volumeWordOfLevel(*level)) : std::nullopt;
  timeStart(deck, planned);
  const bool armed = context_.drives.cdArmPlayAfterEnd(
      context_.decks[deck].deviceId, trackPosition(entry->trackNo, planned.frame),
      trackPosition(entry->trackNo, span.stop), context_.decks[watchDeck].deviceId,
      trackPosition(watched.trackNo, handover), static_cast<uint32_t>(entry->trackNo), &*envelope, word);
  if (!armed) return std::nullopt;
  return Armed{ref, entry->trackNo, planned.frame, CdFrames(entry->endFrame), handover, planned.timing};
}

/// A start that comes after its point, its disc only just put in: the drive is sought and armed on the
/// point that has passed, so that the engine starts it at once and says how late that was.
bool PlayRun::armLateStart(const tSongShape& entry, CdFrames first, const EntrySpan& span) {
  const Entry previous = live(previous_);
  const int other = 1 - d_;
  const tDeck& deck = context_.decks[d_];
  const tDeck& otherDeck = context_.decks[other];
  if (!previous || remaining_ > kOnTime || otherDeck.diskId != previous->diskId.str()) return false;
  if (!context_.drives.cdCanArm(deck.deviceId, otherDeck.deviceId)) return false;
  const uint32_t from = trackPosition(entry.trackNo, first);
  context_.drives.cdSeek(deck.deviceId, from);
  applyEnvelopeStart(entry, d_, first);
  follow(d_, entry);
  if (!context_.drives.cdArmPlay(deck.deviceId, from, trackPosition(entry.trackNo, span.stop),
                                 otherDeck.deviceId,
                                 trackPosition(previous->trackNo, spanOn(*previous, other).handover)))
    return false;
  waitForArmedStart(d_);
  return true;
}

/// Lets events run until the engine reports the armed start of the deck's drive (its next render
/// acts on the arm), for a few callbacks at most; then `remaining_` says how late it came.
void PlayRun::waitForArmedStart(int deck) {
  const uint32_t id = context_.decks[deck].deviceId;
  const int64_t until = context_.clock.nowMs() + kArmFireWaitMs;
  while (!context_.drives.cdArmedStartLateness(id) && context_.clock.nowMs() < until &&
         !context_.loops.stopRequested())
    letEventsRun();
  if (const auto late = context_.drives.cdArmedStartLateness(id)) remaining_ = CdFrames(-*late);
}

/// The next entry has been started by the engine, from its arm.
bool PlayRun::nextHasStarted() {
  return armed_ && context_.drives.cdArmedStartLateness(context_.decks[1 - d_].deviceId).has_value();
}

/// Whether the next entry's disc is to be asked for now, while this one plays: a minute into its
/// track, as a DJ changes discs; or at once when the disc changer has it, which changes it unheard.
bool PlayRun::wantsEarlyFetch(const tSongShape& next, CdFrames position) const {
  if (position > kEarlyFetchAfterFrames) return true;
  return context_.discChanger != nullptr && context_.discChanger->holds(next.diskId.str());
}

/// Places the other drive at the next entry's start, presets its channel and arms the drive to start
/// at the handover.
void PlayRun::placeNext(const EntryRef& nextRef) {
  Entry next = live(nextRef);
  if (!next) return;
  const int other = 1 - d_;
  const PlannedStart planned = plannedStart(*next);
  const uint32_t to = trackPosition(next->trackNo, planned.frame);
  next.reset();
  timeStart(other, planned);
  // Waits until the drive is there. A failure shows its message (whose box lets events run); the
  // play request at the mix point then seeks by itself.
  context_.drives.cdSeek(context_.decks[other].deviceId, to);
  if (!live(current_)) return;
  // The other channel starts at the level at which the next entry begins, so that its first sample
  // is heard at the envelope's level (silent for a fade-in from nothing), not at the channel's old one.
  if ((next = live(nextRef))) {
    applyEnvelopeStart(*next, other, planned.frame);
    // Before the arm: an armed start must find the envelope in place for its first sample.
    follow(other, *next);
    armNext(*next, nextRef);
  }
}

/// The entry's disc is in the deck's drive, but the disc has no such track (a damaged or hand-edited
/// set file): the drive refuses to play it or seek there.
bool PlayRun::trackMissing(const tSongShape& entry, int deck) const {
  const tDeck& record = context_.decks[deck];
  if (record.diskId != entry.diskId.str()) return false;
  const int32_t tracks = context_.drives.cdTrackCount(record.deviceId);
  return tracks > 0 && entry.trackNo > tracks;
}

Outcome PlayRun::transitionLoop() {
  const Outcome outcome = transitionPasses();
  if (outcome != Outcome::Next) disarmNext();
  return outcome;
}

Outcome PlayRun::transitionPasses() {
  do {
    const Entry entry = live(current_);
    if (!entry) return Outcome::LeftSet;
    // The next entry has left the set and nothing follows any more: this one is the last now.
    if (!live(following(current_))) return Outcome::Done;
    if (armed_ && !armStillHolds(*entry)) disarmNext();
    // Started by its arm: as late as the engine started it, wherever the drives are by now.
    if (armed_) {
      if (const auto late = context_.drives.cdArmedStartLateness(context_.decks[1 - d_].deviceId)) {
        remaining_ = CdFrames(-*late);
        lateWaitUntil_ = -1;
        break;
      }
    }
    tDeck& deck = context_.decks[d_];
    // The drive itself, not the record of the last tick: the next entry starts within one status
    // query of the mix point.
    deck.lastPosition = context_.drives.cdPosition(deck.deviceId);
    const CdFrames position = framesInTrack(deck.lastPosition);
    remaining_ = framesBetween(spanOn(*entry, d_).handover, position);
    if (remaining_ <= kOnTime) {
      // Started by its arm, the next entry is as late as the engine started it, however late this
      // loop came to see the point (a box open, a slow repaint). The engine fires the arm in its
      // next render, so a point seen here first is waited for a moment: an entry that stopped at
      // its end long before the arm was made must show as late, never as started on time.
      if (armed_) {
        const auto late = context_.drives.cdArmedStartLateness(context_.decks[1 - d_].deviceId);
        if (!late && lateWaitUntil_ < 0) lateWaitUntil_ = context_.clock.nowMs() + kArmFireWaitMs;
        if (!late && context_.clock.nowMs() < lateWaitUntil_) {
          letEventsRun();
          continue;
        }
        if (late) remaining_ = CdFrames(-*late);
      }
      lateWaitUntil_ = -1;
      break;
    }
    followOrApply(*entry, d_, position);
    showRemaining();
    status(kTransitingText);
    placeMarker(*entry, position, false);
    // Armed, the engine starts the next entry; else this loop does, and must see the point at once.
    if (armed_) {
      letEventsRun();
    } else {
      context_.pump.letEventsRunPromptly();
    }
  } while (!context_.loops.stopRequested());

  if (context_.loops.stopRequested()) return Outcome::Stopped;
  if (isLate(remaining_)) return Outcome::Late;
  return Outcome::Next;
}

/// The entry's span on the track in the deck's drive, as long as the drive says the track is, so
/// that an end that lies in the next track (a damaged or hand-edited set file) still ends the entry,
/// there.
EntrySpan PlayRun::spanOn(const tSongShape& entry, int deck) const {
  std::optional<CdFrames> trackLength;
  // Track 0 would ask for the current track's length; an entry on it plays nothing anyway.
  if (entry.trackNo >= 1) {
    const uint32_t length =
        context_.drives.cdTrackLength(context_.decks[deck].deviceId, static_cast<uint32_t>(entry.trackNo));
    if (length != 0) trackLength = CdFrames(msfToFrames(length));  // 0: the drive cannot say
  }
  return entrySpan(entry, trackLength);
}

PlayRun::PlannedStart PlayRun::plannedStart(const tSongShape& entry, CdFrames from) const {
  const int index = set_.indexOf(&entry);
  if (index < 0 || !set_.hasSyncData())
    return {from != CdFrames() ? from : CdFrames(entry.startFrame), std::nullopt};
  const EntryPlan plan = planOfSet(set_)[static_cast<size_t>(index)];
  const SampleFrames first = from != CdFrames() ? samplesOf(from) : plan.start;
  const CdFrames frame = cdFramesOf(first);
  // Counted from the track's start: the drive knows where its track begins on the disc.
  const TempoPlan tempo = tempoPlanOf(plan.tempo, first, SampleFrames(0));
  StartTiming timing;
  timing.from = trackPosition(entry.trackNo, frame);
  timing.samplesPast = static_cast<int32_t>((first - samplesOf(frame)).count());
  timing.startRatio = tempo.startRatio;
  if (tempo.glideFromDiscFrame >= 0) timing.glideFrom = tempo.glideFromDiscFrame;
  timing.glideFrames = tempo.glideDiscFrames;
  timing.endRatio = tempo.endRatio;
  return {frame, timing};
}

void PlayRun::armNext(const tSongShape& next, const EntryRef& nextRef) {
  const Entry entry = live(current_);
  if (!entry) return;
  const int other = 1 - d_;
  const EntrySpan nextSpan = spanOn(next, other);
  const PlannedStart planned = plannedStart(next);
  const CdFrames handover = spanOn(*entry, d_).handover;
  timeStart(other, planned);
  // The same from and to as the play at the mix point asks for, so that it finds the drive started.
  if (context_.drives.cdArmPlay(context_.decks[other].deviceId, trackPosition(next.trackNo, planned.frame),
                                trackPosition(next.trackNo, nextSpan.stop), context_.decks[d_].deviceId,
                                trackPosition(entry->trackNo, handover))) {
    armed_ = Armed{nextRef, next.trackNo, planned.frame, CdFrames(next.endFrame), handover, planned.timing};
  }
}

bool PlayRun::armStillHolds(const tSongShape& entry) {
  const Entry next = live(following(current_));
  if (!next || next != live(armed_->next)) return false;
  const PlannedStart planned = plannedStart(*next);
  return next->trackNo == armed_->track && planned.frame == armed_->from &&
         planned.timing == armed_->timing && CdFrames(next->endFrame) == armed_->endMark &&
         spanOn(entry, d_).handover == armed_->handover;
}

bool PlayRun::planStillHolds() {
  const Entry next = armed_ ? live(armed_->next) : nullptr;
  const Entry after = live(following(armed_ ? armed_->next : EntryRef()));
  if (!next || !after || after != live(planned_->next)) return false;
  const PlannedStart planned = plannedStart(*after);
  return after->trackNo == planned_->track && planned.frame == planned_->from &&
         planned.timing == planned_->timing && CdFrames(after->endFrame) == planned_->endMark &&
         spanOn(*next, 1 - d_).handover == planned_->handover;
}

/// Takes back the arm of a deck's drive; its channel keeps following an envelope only while the drive
/// plays what it played before (the arm waited for its end) or plays from the arm already.
void PlayRun::takeBack(int deck) {
  CDDrive& drives = context_.drives;
  const uint32_t id = context_.decks[deck].deviceId;
  const bool keepsItsEnvelope = drives.cdArmWaitsForEnd(id) || drives.cdArmedStartLateness(id).has_value();
  drives.cdDisarm(id);
  if (!keepsItsEnvelope) stopFollowing(deck);  // the envelope was that of the entry it stood for
}

void PlayRun::disarmNext() {
  if (!armed_) return;
  takeBack(1 - d_);
  armed_.reset();
}

void PlayRun::dropPlan() {
  if (!planned_) return;
  takeBack(d_);
  planned_.reset();
}

void PlayRun::placeMarker(const tSongShape& entry, CdFrames position, bool scroll) {
  ScrollBox* timeline = context_.sbSet;
  Label* marker = context_.lSetPos;
  const int old = timeline->viewLeft(marker);
  const int left = position.count() / kFramesPerSecond + timeline->viewLeft(&entry) - kMarkerHalfWidth;
  timeline->setViewLeft(marker, left);
  set_.showPlaying(&entry, position.count());
  // Scrolling moves every child back, the marker too: past x 170 it stays and the entries slide.
  if (scroll && left != old && old > kScrollFromX)
    timeline->setScrollPos(timeline->scrollPos() + (left - old));
}

void PlayRun::showPlayedTime() {
  if (!status_pacing::playedTimeDue(context_.Timer1)) return;
  int32_t elapsed = context_.clock.secondsOfDay() - set_.playStartSecs;
  if (elapsed < 0) elapsed += kSecondsPerDay;  // the set went on past midnight
  status(playedSetTimeText(elapsed));
  status_pacing::afterPlayedTime(context_.Timer1);
}

void PlayRun::showRemaining() {
  context_.StatusBar->setPanelText(0, msfToText(framesToMSF(remaining_.count())));
}

void PlayRun::fadeOutPrevious() {
  // As long as the other deck holds the previous entry's disc, playing or not.
  const Entry previous = live(previous_);
  // Once the other drive stands armed for the next entry, its channel is that entry's.
  if (!previous || armed_) return;
  const int other = 1 - d_;
  if (context_.decks[other].diskId != previous->diskId.str()) return;
  followOrApply(*previous, other, deckPosition(other));
}

void PlayRun::follow(int deck, const tSongShape& entry) {
  const std::optional<Envelope> envelope = followedEnvelope(entry);
  followed_[deck] =
      envelope && context_.drives.cdFollowEnvelope(context_.decks[deck].deviceId,
                                                   static_cast<uint32_t>(entry.trackNo), &*envelope);
}

void PlayRun::stopFollowing(int deck) {
  if (!followed_[deck]) return;
  context_.drives.cdFollowEnvelope(context_.decks[deck].deviceId, 0, nullptr);
  followed_[deck] = false;
}

void PlayRun::end(Outcome outcome) {
  // A stop request or an edit ends the run: the next entries must not start by themselves.
  disarmNext();
  dropPlan();
  // A start the DJ makes from now on is the DJ's own, never one the set timed.
  for (int deck = 0; deck < 2; ++deck)
    context_.drives.cdTimeStart(context_.decks[deck].deviceId, std::nullopt);
  // What still plays goes on to its end by its own envelope, the last entry's fade-out included;
  // the player writes no channel after its end.
  for (int deck = 0; deck < 2; ++deck) {
    if (!followed_[deck]) continue;
    const uint32_t id = context_.decks[deck].deviceId;
    if (context_.drives.cdMode(id) == kModePlay) {
      context_.drives.cdFollowToItsEnd(id);
      followed_[deck] = false;
    } else {
      stopFollowing(deck);
    }
  }
  Ticker& timer = context_.Timer1;
  timer.setInterval(savedInterval_);
  status_pacing::afterSetEnd(timer);
  timer.setEnabled(true);
  if (context_.loops.stopRequested()) {
    status(kStoppedText);
  } else {
    switch (outcome) {
      case Outcome::Next:
      case Outcome::Done:
        status(kDoneText);
        break;
      case Outcome::Late:
        status(kLateText);
        break;
      case Outcome::LeftSet:
        status(kLeftSetText);
        break;
      case Outcome::Stopped:
        status(kStoppedText);
        break;
    }
  }
  context_.lSetPos->setText(QString());
  set_.showPlaying(nullptr, 0);
  set_.playStartSecs = 0;
}

}  // namespace

SetPlayer::SetPlayer(SetPlayerContext context) : context_(std::move(context)) {
  QObject::connect(context_.sb5, &SpeedButton::clicked, context_.sb5, [this] { sb5Click(); });
}

void SetPlayer::playSet(int32_t fromIndex, CdFrames fromFrame) {
  if (!context_.set || context_.set->playStartSecs != 0 || running_) return;
  if (context_.waveforms != nullptr) {
    for (int drive = 0; drive < 2; ++drive) context_.waveforms->setDriveNeeded(drive, true);
  }
  running_ = true;
  PlayRun(context_, fromIndex, fromFrame).run();
  running_ = false;
}

void SetPlayer::sb5Click() {
  // cdStop leaves a drive that does not play alone.
  CDDrive& drives = context_.drives;
  // cdStop also takes back an armed start of a drive that does not play yet.
  drives.cdStop(context_.decks[0].deviceId);
  drives.cdStop(context_.decks[1].deviceId);
  context_.loops.requestStop();
}

}  // namespace korbix
