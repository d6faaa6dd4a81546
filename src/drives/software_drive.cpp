/*
 * Turns requests in track-and-time words into sample positions for one voice of the audio engine,
 * and the voice's position back into such words. A request first passes `hasMedia()`, then
 * `sectorOf()` places its word on the disc, and `startFrameOf()` adds the offset of a start timing
 * given for that same word. Playing state and position are asked of the engine each time, while
 * the drive itself keeps only the tray, the disc, the spin-up time and the timing. The engine
 * reads through a plain pointer to the disc, so `attach()` has to run before a disc is destroyed
 * or given away.
 */
#include "drives/software_drive.h"

#include <algorithm>

#include "cdtime/cd_time.h"
#include "engine/audio_engine.h"
#include "engine/tempo_plan.h"
#include "runtime/clock.h"

namespace korbix {

namespace {

constexpr int64_t kMostMinutes = 255;

/// A length or a time in a track as an MSF word; beyond 255 minutes the minutes stay at 255.
uint32_t msfOfSectors(int64_t sectors) {
  // Only the minutes are capped, while seconds and frames keep running: 256:10:00 comes out as
  // 255:10:00. A negative length counts as zero.
  const CdTime time = splitFrames(std::max<int64_t>(sectors, 0));
  return packMsf(static_cast<uint32_t>(std::min(time.minutes, kMostMinutes)),
                 static_cast<uint32_t>(time.seconds), static_cast<uint32_t>(time.frames));
}

}  // namespace

SoftwareDrive::SoftwareDrive(AudioEngine& engine, int voice, std::string name, const Clock& clock)
    : engine_(engine), voice_(voice), name_(std::move(name)), clock_(clock) {}

// The engine outlives the drive, so it has to let go of the disc before `disc_` is destroyed.
SoftwareDrive::~SoftwareDrive() {
  attach(nullptr);
}

bool SoftwareDrive::open() {
  opened_ = true;
  return true;
}

// A disc on an open tray stays in `disc_`, so a non-null `disc_` alone does not mean that it can
// be played.
bool SoftwareDrive::hasMedia() const {
  return opened_ && doorClosed_ && disc_ && clock_.nowMs() >= changingUntilMs_;
}

std::optional<int64_t> SoftwareDrive::discReadyAtMs() const {
  if (clock_.nowMs() >= changingUntilMs_) return std::nullopt;
  return changingUntilMs_;
}

void SoftwareDrive::attach(DiscSource* disc) {
  engine_.setSource(voice_, disc);  // stops the voice and lets go of the old disc
  endSector_ = 0;
  if (!disc) return;
  // Data tracks are left out of the end: with audio in sectors 0 to 999 and a data track from
  // 1000, `endSector_` is 1000. A disc without audio tracks leaves it at 0.
  for (const TocTrack& track : disc->toc().tracks) {
    if (track.audio)
      endSector_ = std::max<int64_t>(endSector_, int64_t{track.startLba} + track.lengthSectors);
  }
}

SampleFrames SoftwareDrive::endFrame() const {
  return samplesOfSector(endSector_);
}

// Needs a disc, and one already attached, because the seek is bounded by the `endSector_` that
// `attach()` works out.
void SoftwareDrive::cueStart() {
  const auto& tracks = disc_->toc().tracks;
  if (tracks.empty()) return;
  engine_.seek(voice_, samplesOfSector(tracks.front().startLba), endFrame());
}

// The last track that starts at or before the sector, which relies on tracks in ascending order.
// With starts 0, 1000 and 2500, sector 999 gives index 0 and sector 1000 gives index 1. A sector
// before the first track also gives 0, so callers must make sure that the disc has tracks.
int SoftwareDrive::trackIndexOf(int64_t sector) const {
  const auto& tracks = disc_->toc().tracks;
  int index = 0;
  for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
    if (tracks[i].startLba <= sector) index = i;
  }
  return index;
}

uint32_t SoftwareDrive::tmsfOf(int64_t sector) const {
  return tmsfIn(trackIndexOf(sector), sector);
}

// The track is given apart from the sector so that `position()` can express a track's end as a
// time in that track, though the sector already belongs to the next one.
uint32_t SoftwareDrive::tmsfIn(int trackIndex, int64_t sector) const {
  const TocTrack& track = disc_->toc().tracks[trackIndex];
  return packTmsf(static_cast<uint32_t>(track.number), msfOfSectors(sector - track.startLba));
}

std::optional<SampleFrames> SoftwareDrive::trackStartFrame(uint32_t track) const {
  for (const TocTrack& t : disc_->toc().tracks) {
    // Matched by the number in the table of contents, not by index, since the first track need not
    // be number 1.
    if (t.number == static_cast<int>(track)) return samplesOfSector(t.startLba);
  }
  return std::nullopt;
}

std::optional<int64_t> SoftwareDrive::sectorOf(uint32_t tmsf) const {
  const uint32_t number = tmsfTrack(tmsf);
  const uint32_t msf = tmsfMsf(tmsf);
  if (!msfInRange(msf)) return std::nullopt;
  for (const TocTrack& track : disc_->toc().tracks) {
    if (track.number != static_cast<int>(number)) continue;
    const int64_t sector = int64_t{track.startLba} + framesOfMsf(msf);
    // The end itself is accepted because a "to" is exclusive. The time is not held to the track's
    // own length, so it may reach into a following track.
    if (sector > endSector_) return std::nullopt;
    return sector;
  }
  return std::nullopt;
}

std::optional<uint32_t> SoftwareDrive::mode() {
  if (!opened_) return std::nullopt;
  if (!hasMedia()) return kModeNotReady;
  return engine_.status(voice_).playing ? kModePlay : kModeStop;
}

std::optional<bool> SoftwareDrive::mediaPresent() {
  if (!opened_) return std::nullopt;
  return hasMedia();
}

std::optional<std::string> SoftwareDrive::mediaIdentity() {
  if (!hasMedia()) return std::nullopt;
  return std::to_string(discIdentityNumber(disc_->toc()));
}

std::optional<int32_t> SoftwareDrive::numberOfTracks() {
  if (!hasMedia()) return std::nullopt;
  return static_cast<int32_t>(disc_->toc().tracks.size());
}

std::optional<uint32_t> SoftwareDrive::currentTrack() {
  // Taken from `position()`, so a play that ended exactly at a track's end still counts as in that
  // track.
  const auto where = position();
  if (!where) return std::nullopt;
  return tmsfTrack(*where);
}

std::optional<uint32_t> SoftwareDrive::trackLength(uint32_t track) {
  if (!hasMedia()) return std::nullopt;
  if (track == 0) {
    const auto current = currentTrack();
    if (!current) return std::nullopt;
    track = *current;
  }
  for (const TocTrack& t : disc_->toc().tracks) {
    if (t.number == static_cast<int>(track)) return msfOfSectors(t.lengthSectors);
  }
  return std::nullopt;
}

std::optional<uint32_t> SoftwareDrive::position() {
  const std::optional<int64_t> sector = sectorHeard();
  if (!sector) return std::nullopt;
  // Played up to the end of a track and stopped there by itself: it stands at the end of the track
  // it played, as a play to the end of a track leaves a drive, not at the next one's start.
  if (engine_.status(voice_).ended && *sector > 0 && trackIndexOf(*sector - 1) != trackIndexOf(*sector))
    return tmsfIn(trackIndexOf(*sector - 1), *sector);
  return tmsfOf(*sector);
}

std::optional<int64_t> SoftwareDrive::sectorHeard() const {
  if (!hasMedia() || disc_->toc().tracks.empty()) return std::nullopt;
  // The frame the engine renders next: every sample before it has been heard, so its sector is the
  // one being heard.
  return sectorOfSample(engine_.status(voice_).frame);
}

bool SoftwareDrive::play(uint32_t from, uint32_t to) {
  if (!hasMedia() || disc_->toc().tracks.empty()) return false;
  // "to" is settled before the engine is touched, so a refused request leaves the voice as it was.
  std::optional<int64_t> toSector = to == 0 ? std::optional<int64_t>(endSector_) : sectorOf(to);
  if (!toSector) return false;
  const SampleFrames toFrame = samplesOfSector(*toSector);
  if (from == 0) {
    const AudioEngine::VoiceStatus now = engine_.status(voice_);
    if (now.playing) {
      // A playing voice only gets a new place to stop and sounds on without a jump; starting it
      // again from its reported frame could repeat or skip audio.
      engine_.resume(voice_, toFrame);
    } else {
      engine_.play(voice_, now.frame, toFrame, endFrame());
    }
    return true;
  }
  const auto fromSector = sectorOf(from);
  if (!fromSector || *fromSector > *toSector) return false;
  // The engine carries on an armed or buffered start only when this is the very same frame, so
  // `seek()`, the arms and this play all take it from `startFrameOf()`. Changing the timing
  // between them breaks that match.
  engine_.play(voice_, startFrameOf(from, *fromSector), toFrame, endFrame(), tempoOf(from));
  return true;
}

// The whole word has to match: a timing given for one start has no effect on a start from
// elsewhere.
const StartTiming* SoftwareDrive::timingOf(uint32_t from) const {
  return timing_ && timing_->from == from ? &*timing_ : nullptr;
}

std::optional<TempoPlan> SoftwareDrive::tempoOf(uint32_t from) const {
  const StartTiming* timing = timingOf(from);
  if (timing == nullptr) return std::nullopt;
  TempoPlan plan;
  plan.startRatio = timing->startRatio;
  plan.endRatio = timing->endRatio;
  const std::optional<SampleFrames> trackStart = trackStartFrame(tmsfTrack(from));
  if (timing->glideFrom && trackStart) {
    // The glide's start is counted from the start of the track, and the engine wants it on the
    // disc. For a track at sector 1000 (588 samples each) and a `glideFrom` of 44100, that is
    // 588000 + 44100 = 632100.
    plan.glideFromDiscFrame = (*trackStart + SampleFrames(*timing->glideFrom)).count();
    plan.glideDiscFrames = timing->glideFrames;
  }
  return plan;
}

SampleFrames SoftwareDrive::startFrameOf(uint32_t from, int64_t sector) const {
  const StartTiming* timing = timingOf(from);
  return samplesOfSector(sector) + SampleFrames(timing != nullptr ? timing->samplesPast : 0);
}

// The timing stays until the next call replaces or clears it. The key lock changes at once, not at
// the start, and clearing the timing leaves it as it is.
bool SoftwareDrive::setStartTiming(const std::optional<StartTiming>& timing) {
  timing_ = timing;
  if (timing) engine_.setKeyLock(voice_, timing->keyLock);
  return true;
}

std::optional<std::pair<SampleFrames, SampleFrames>> SoftwareDrive::playFrames(uint32_t from,
                                                                               uint32_t to) const {
  // An arm needs fixed points, so the "not given" zeros that `play()` accepts are refused here.
  if (from == 0 || to == 0) return std::nullopt;
  const auto fromSector = sectorOf(from);
  const auto toSector = sectorOf(to);
  if (!fromSector || !toSector || *fromSector > *toSector) return std::nullopt;
  return std::make_pair(startFrameOf(from, *fromSector), samplesOfSector(*toSector));
}

bool SoftwareDrive::canArmWith(const SoftwareDrive& partner) const {
  // An arm watches another voice of the same engine by its number, so a drive on another engine,
  // or the drive itself, cannot be watched.
  if (&partner == this || &partner.engine_ != &engine_) return false;
  return hasMedia() && !disc_->toc().tracks.empty() && partner.hasMedia();
}

bool SoftwareDrive::armHolds() const {
  return engine_.armHolds(voice_);
}

// The engine takes this arm only while the voice is stopped with its audio buffered at exactly the
// start frame, so `seek()` to the same `from` comes first, after any `setStartTiming()`. `at` is a
// position on the partner's disc, not on this one.
bool SoftwareDrive::armPlay(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at) {
  SoftwareDrive* other = partner.softwareDrive();
  if (other == nullptr || !canArmWith(*other)) return false;
  const auto frames = playFrames(from, to);
  const auto atSector = other->sectorOf(at);
  if (!frames || !atSector) return false;
  return engine_.armStart(voice_, frames->first, frames->second, other->voice_, samplesOfSector(*atSector),
                          tempoOf(from));
}

// The counterpart of `armPlay()` for a voice that is still playing: the engine reads the next
// audio ahead and arms the voice once its current play has ended. It refuses a voice that is
// stopped or already armed. `track` has to exist only when an envelope is given, as its start is
// where the envelope's positions count from.
bool SoftwareDrive::armPlayAfterEnd(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at,
                                    uint32_t track, const Envelope* envelope,
                                    std::optional<uint32_t> volumeWord) {
  SoftwareDrive* other = partner.softwareDrive();
  if (other == nullptr || !canArmWith(*other)) return false;
  const auto frames = playFrames(from, to);
  const auto atSector = other->sectorOf(at);
  const auto trackStart = trackStartFrame(track);
  if (!frames || !atSector || (envelope != nullptr && !trackStart)) return false;
  AudioEngine::NextStart next{
      .from = frames->first,
      .toFrame = frames->second,
      .endFrame = endFrame(),
      .watch = other->voice_,
      .atFrame = samplesOfSector(*atSector),
      .volumeWord = volumeWord,
      .envelope = envelope != nullptr ? std::optional<Envelope>(*envelope) : std::nullopt,
      .trackStartFrame = trackStart.value_or(SampleFrames()),
      .tempo = tempoOf(from)};
  return engine_.armAfterEnd(voice_, next);
}

bool SoftwareDrive::armWaitsForEnd() {
  return engine_.armWaitsForEnd(voice_);
}

bool SoftwareDrive::followEnvelope(uint32_t track, const Envelope* envelope) {
  // Letting go of an envelope works without a disc; following one needs the track's start.
  if (envelope == nullptr) {
    engine_.stopFollowing(voice_);
    return true;
  }
  if (!hasMedia()) return false;
  const auto start = trackStartFrame(track);
  if (!start) return false;
  engine_.followEnvelope(voice_, *envelope, *start);
  return true;
}

void SoftwareDrive::followToItsEnd() {
  engine_.followToItsEnd(voice_);
}

void SoftwareDrive::disarm() {
  engine_.disarm(voice_);
}

std::optional<int32_t> SoftwareDrive::armedStartLateness() {
  const auto late = engine_.armedStartLateness(voice_);
  if (!late) return std::nullopt;
  // A start late by part of a frame is late: only a start on the very sample reads as on time.
  return cdFramesSpanning(*late).count();
}

bool SoftwareDrive::stop() {
  if (!hasMedia()) return false;
  engine_.stop(voice_);
  return true;
}

bool SoftwareDrive::pause() {
  return stop();
}

bool SoftwareDrive::resume() {
  if (!hasMedia() || disc_->toc().tracks.empty()) return false;
  const AudioEngine::VoiceStatus now = engine_.status(voice_);
  // While the voice plays, or when it already stands at its goal, this falls through to `play(0,
  // 0)`, which moves the goal to the end of the disc's audio.
  const SampleFrames to = engine_.playsTo(voice_);
  // Paused inside a play (an entry of the set, a track up to its end): on to where it was going.
  if (!now.playing && now.frame < to) {
    engine_.play(voice_, now.frame, to, endFrame());
    return true;
  }
  return play(0, 0);
}

bool SoftwareDrive::seek(uint32_t to) {
  if (!hasMedia() || disc_->toc().tracks.empty()) return false;
  const auto sector = sectorOf(to);
  if (!sector) return false;
  return engine_.seek(voice_, startFrameOf(to, *sector), endFrame());
}

bool SoftwareDrive::setDoor(bool close) {
  if (!opened_) return false;
  // A door already where it is wanted is left alone, so closing a closed tray does not send a
  // playing disc back to its start.
  if (close == doorClosed_) return true;
  doorClosed_ = close;
  if (!close) {
    engine_.stop(voice_);  // the disc comes out; its reader goes idle by itself
    return true;
  }
  if (disc_) cueStart();
  return true;
}

void SoftwareDrive::insertDisc(std::unique_ptr<DiscSource> disc) {
  // Read before `disc_` is replaced, since afterwards the old disc can no longer be seen.
  const bool swapWhileClosed = doorClosed_ && disc_;
  // The old disc is detached before the assignment destroys it, and the new one attached before
  // `cueStart()` needs its end.
  attach(nullptr);
  disc_ = std::move(disc);
  attach(disc_.get());
  doorClosed_ = true;
  // A swap at clock time 10000 reads as no media until 11500. A disc put on an open or empty tray
  // is ready at once.
  changingUntilMs_ = swapWhileClosed ? clock_.nowMs() + kDiscChangeMs : 0;
  if (disc_) cueStart();
}

std::unique_ptr<DiscSource> SoftwareDrive::ejectDisc() {
  // The engine lets go first, because the caller may destroy the disc it gets.
  attach(nullptr);
  return std::move(disc_);
}

void SoftwareDrive::setTempo(double ratio) {
  engine_.setTempo(voice_, ratio);
}

double SoftwareDrive::tempo() const {
  return engine_.tempo(voice_);
}

bool SoftwareDrive::tempoFollowsPlan() const {
  return engine_.tempoFollowsPlan(voice_);
}

// The same switch that `setStartTiming()` sets, so the later of the two calls holds.
void SoftwareDrive::setKeyLock(bool on) {
  engine_.setKeyLock(voice_, on);
}

bool SoftwareDrive::keyLock() const {
  return engine_.keyLock(voice_);
}

}  // namespace korbix
