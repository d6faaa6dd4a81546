#include "engine/audio_engine.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#include "engine/audio_format.h"
#include "engine/master_tap.h"
#include "engine/realtime_check.h"
#include "engine/volume_taper.h"

namespace korbix {

namespace {

// Room for the reader's target, one segment's worth of stale audio that the render thread has not
// stepped over yet, and the chunks in flight: a seek can then always buffer its full target at once.
constexpr int64_t kFeedCapacityFrames =
    2 * DiscReader::kTargetAheadFrames + 2 * int64_t{DiscReader::kReadChunkSectors} * kSamplesPerSector;

constexpr float kSampleScale = 1.0f / 32768.0f;

// A voice's status word: its frame in bits 0-31, playing in bit 32, ended in bit 33, and the low
// bits of the sequence number of the last command taken up above them.
constexpr int kSeqShift = 34;
constexpr uint64_t kSeqMask = (uint64_t{1} << (64 - kSeqShift)) - 1;

uint64_t packStatus(int64_t frame, bool playing, bool ended, uint32_t seq) {
  return static_cast<uint64_t>(static_cast<uint32_t>(std::max<int64_t>(frame, 0))) |
         (playing ? uint64_t{1} << 32 : 0) | (ended ? uint64_t{1} << 33 : 0) |
         ((seq & kSeqMask) << kSeqShift);
}

}  // namespace

AudioEngine::Voice::Voice(DiscReader::Mode mode)
    : feed(kFeedCapacityFrames),
      reader(feed, mode),
      tempo(kBlockFrames),
      trace(std::make_unique<int64_t[]>(kBlockFrames + 1)) {}

AudioEngine::AudioEngine(DiscReader::Mode mode)
    : mode_(mode),
      samples_(std::make_unique<int16_t[]>(kBlockFrames * kChannels)),
      voiceSamples_(std::make_unique<float[]>(kBlockFrames * kChannels)),
      gains_(std::make_unique<float[]>(kBlockFrames)),
      cueGains_(std::make_unique<float[]>(kBlockFrames)),
      cueSum_(std::make_unique<float[]>(kBlockFrames * kChannels)) {
  rtCheckMayBlock("AudioEngine::AudioEngine");
  for (auto& voice : voices_) voice = std::make_unique<Voice>(mode);
  for (auto& word : volumeWords_) word.store(kFullVolume);
}

AudioEngine::~AudioEngine() {
  rtCheckMayBlock("AudioEngine::~AudioEngine");  // joins the reader threads
}

// ---------------------------------------------------------------------------------------------
// Control side

uint32_t AudioEngine::nextSeq(int voice) {
  return ++voices_[voice]->control.seq;
}

// A full queue means that the render thread has stalled (a sound card that stopped calling back, a
// debugger). Waiting for it would hang the user-interface thread on a dead card, and dropping the
// command would leave the voice in a state the window no longer shows once the card comes back. So
// post() never waits and never drops: a command that does not fit goes to its voice's overflow slot,
// folded into the one already waiting there, and the render thread takes the slot up after the
// queue, which holds only commands older than it. Until the render thread has taken the slot up,
// every further command of that voice goes there too, so that none can overtake it.
void AudioEngine::post(Command command) {
  Voice& v = *voices_[command.voice];
  VoiceControl& control = v.control;
  if (command.kind != Command::Kind::plan) {
    // Every other command takes the plan back; status() reports it as done until taken up.
    dropPlan(command.voice);
    control.last = command;
    if (command.kind != Command::Kind::arm) control.armedFrom.reset();
  }
  if (controlIsConsumer()) {
    takeCommands();
    apply(command);
    return;
  }
  if (control.overflowing && renderHasTakenUp(command.voice, control.overflowed.seq))
    control.overflowing = false;
  if (control.overflowing || !commands_.push(command)) {
    control.overflowed = control.overflowing ? coalesce(control.overflowed, command) : command;
    control.overflowing = true;
    v.overflow.publish(control.overflowed);
  }
  wakeRenderer();
}

// One command with the effect of `earlier` then `later`, both of one voice, on a render thread that
// may or may not have taken up `earlier` already (taking it up twice must do no harm).
AudioEngine::Command AudioEngine::coalesce(const Command& earlier, const Command& later) {
  // An arm stands the voice where it starts, as a cue does, and carries all it needs.
  const bool earlierPositions = earlier.kind == Command::Kind::cue || earlier.kind == Command::Kind::play ||
                                earlier.kind == Command::Kind::arm;
  Command both = later;
  switch (later.kind) {
    case Command::Kind::cue:
    case Command::Kind::play:
    case Command::Kind::arm:
      break;  // a new position: nothing before it matters
    case Command::Kind::plan:
      break;  // never here: armAfterEnd refuses a plan rather than let it overflow
    case Command::Kind::stop:
      // Positioned, then stopped before a frame was heard: stopped at the new position.
      if (earlierPositions) {
        both.kind = Command::Kind::cue;
        both.generation = earlier.generation;
        both.frame = both.toFrame = earlier.frame;
      }
      break;
    case Command::Kind::resume:
      if (earlierPositions) {
        both.kind = Command::Kind::play;
        both.generation = earlier.generation;
        both.frame = earlier.frame;
      } else {
        // After a stop the voice begins afresh, though it may have played before the stop.
        both.restart = earlier.kind == Command::Kind::stop || earlier.restart;
      }
      break;
  }
  // A tempo given earlier holds unless the later command gives one of its own.
  if (!later.setsTempo && earlier.setsTempo) {
    both.setsTempo = true;
    both.tempo = earlier.tempo;
  }
  return both;
}

bool AudioEngine::renderHasTakenUp(int voice, uint32_t seq) const {
  const uint64_t taken = voices_[voice]->status.load(std::memory_order_acquire) >> kSeqShift;
  // Sequence numbers wrap in their 31 bits: "at or after" is a difference of less than half the range.
  return ((taken - seq) & kSeqMask) <= (kSeqMask >> 1);
}

SampleFrames AudioEngine::voiceStartedAt(int voice) const {
  return SampleFrames(voices_[voice]->startedAt.load(std::memory_order_acquire));
}

void AudioEngine::setMasterTap(MasterTap* tap, TapSlot slot) {
  rtCheckMayBlock("AudioEngine::setMasterTap");
  taps_[static_cast<int>(slot)].store(tap);
  // A render pass that loaded the old tap before this store still uses it: wait that pass out.
  // Both sides use sequentially consistent order, so a pass that sets its flag after this wait
  // began loads the new tap.
  while (tapBusy_.load()) std::this_thread::yield();
  // An output that leaves a quiet engine alone reports the quiet once it is over: woken now, it
  // reports the time before the new tap as such, and what the tap gets after it comes from now on.
  if (tap != nullptr) wakeRenderer();
}

void AudioEngine::setRendering(bool rendering) {
  if (cuePreview_ != nullptr) cuePreview_->setRendering(rendering);
  rendering_.store(rendering, std::memory_order_release);
  if (!rendering) takeCommands();  // what the last callback left behind
}

void AudioEngine::setSource(int voice, DiscSource* source) {
  rtCheckMayBlock("AudioEngine::setSource");
  stop(voice);
  stopFollowing(voice);  // another disc: the entry whose envelope it was has gone with the old one
  voices_[voice]->reader.setSource(source);
  voices_[voice]->control.buffered = false;
  voices_[voice]->control.segmentMayEndAt.reset();
}

namespace {

template <typename Command>
Command withTempo(Command command, const std::optional<TempoPlan>& tempo) {
  command.setsTempo = tempo.has_value();
  command.tempo = tempo.value_or(TempoPlan{});
  return command;
}

}  // namespace

void AudioEngine::play(int voice, SampleFrames fromFrame, SampleFrames toFrame, SampleFrames endFrame,
                       std::optional<TempoPlan> tempo) {
  rtCheckMayBlock("AudioEngine::play");  // the reader's lock, for a reposition
  VoiceControl& control = voices_[voice]->control;
  notePlanFired(voice);
  // A plan still waiting for the voice's end: the voice plays something else now, so this play
  // repositions it, as any other.
  if (armWaitsForEnd(voice)) dropPlan(voice);
  const VoiceStatus now = status(voice);
  control.endFrame = endFrame;
  toFrame = std::min(toFrame, endFrame);
  control.playTo = toFrame;
  if (control.armedFrom == fromFrame && control.armedTo == toFrame) {
    // The very start that was armed: the voice plays from there already, or starts now if the render
    // thread has not got to the arm's point. Either way it goes on from where it is, no jump.
    post(withTempo(Command{Command::Kind::resume, static_cast<uint8_t>(voice), nextSeq(voice),
                           control.generation, now.frame, toFrame},
                   tempo));
    return;
  }
  if (control.buffered && !now.playing && now.frame == fromFrame && segmentReaches(voice, toFrame)) {
    // Stopped right there with the audio buffered: start with it, no gap.
    post(withTempo(Command{Command::Kind::resume, static_cast<uint8_t>(voice), nextSeq(voice),
                           control.generation, fromFrame, toFrame},
                   tempo));
    return;
  }
  const uint32_t generation = control.generation = newGeneration(voice);
  post(withTempo(
      Command{Command::Kind::play, static_cast<uint8_t>(voice), nextSeq(voice), generation, fromFrame, toFrame},
      tempo));
  voices_[voice]->reader.reposition(generation, fromFrame, endFrame);
  control.buffered = true;
  control.segmentMayEndAt.reset();
}

void AudioEngine::resume(int voice, SampleFrames toFrame) {
  VoiceControl& control = voices_[voice]->control;
  notePlanFired(voice);
  const SampleFrames from = status(voice).frame;
  toFrame = std::min(toFrame, control.endFrame);
  if (!segmentReaches(voice, toFrame)) {
    play(voice, from, toFrame, control.endFrame);  // the tempo as it is
    return;
  }
  control.playTo = toFrame;
  post(Command{Command::Kind::resume, static_cast<uint8_t>(voice), nextSeq(voice), control.generation, from,
               toFrame});
}

bool AudioEngine::segmentReaches(int voice, SampleFrames toFrame) {
  VoiceControl& control = voices_[voice]->control;
  if (!control.segmentMayEndAt || toFrame <= *control.segmentMayEndAt) return true;
  // A plan taken back: its reader either never began its segment (the audio goes on as before) or
  // did, and the voice's audio ends where the plan was to take over.
  if (voices_[voice]->reader.dropQueued(control.queuedGeneration)) return false;
  control.segmentMayEndAt.reset();
  return true;
}

void AudioEngine::notePlanFired(int voice) {
  Voice& v = *voices_[voice];
  VoiceControl& control = v.control;
  if (!control.plan || v.planFired.load(std::memory_order_acquire) != control.plan->seq) return;
  // The render thread has stood the voice at the plan's start and armed it there.
  control.generation = control.plan->generation;
  control.playTo = control.plan->toFrame;
  control.segmentMayEndAt.reset();
  control.plan.reset();
}

void AudioEngine::dropPlan(int voice) {
  notePlanFired(voice);
  VoiceControl& control = voices_[voice]->control;
  if (!control.plan) return;
  // The render thread takes it back with the command that follows (or the disarm); the voice's
  // own play stays as it was, its audio perhaps ending where the plan was to take over.
  control.plan.reset();
  control.armedFrom.reset();
}

bool AudioEngine::armWaitsForEnd(int voice) const {
  const Voice& v = *voices_[voice];
  return v.control.plan && v.planFired.load(std::memory_order_acquire) != v.control.plan->seq;
}

bool AudioEngine::armAfterEnd(int voice, const NextStart& next) {
  rtCheckMayBlock("AudioEngine::armAfterEnd");  // the reader's lock, to read ahead
  if (next.watch == voice || next.watch < 0 || next.watch >= kVoices) return false;
  Voice& v = *voices_[voice];
  VoiceControl& control = v.control;
  dropPlan(voice);  // takes up a plan that has fired first
  const VoiceStatus now = status(voice);
  if (!control.buffered || !now.playing || control.armedFrom) return false;
  const SampleFrames afterFrame = control.playTo;
  Command plan{Command::Kind::plan, static_cast<uint8_t>(voice),
               nextSeq(voice),      newGeneration(voice),
               next.from,           std::min(next.toFrame, next.endFrame)};
  plan.watch = static_cast<uint8_t>(next.watch);
  plan.armToken = v.disarms.load(std::memory_order_relaxed);
  plan.atFrame = next.atFrame;
  plan.setsVolume = next.volumeWord.has_value();
  plan.volumeWord = next.volumeWord.value_or(0);
  plan = withTempo(plan, next.tempo);
  Follow follow;
  if (next.envelope) {
    follow.on = true;
    follow.trackStartSector = sectorOfSample(next.trackStartFrame);
    follow.envelope = *next.envelope;
  }
  v.planFollow.publish(follow);
  v.armedLateness.store(-1, std::memory_order_relaxed);
  if (controlIsConsumer()) {
    takeCommands();
    apply(plan);
  } else if (control.overflowing || !commands_.push(plan)) {
    // A render thread this far behind could not take the plan up in time anyway: the caller seeks
    // and arms the voice once it has stopped, as for any other.
    return false;
  } else {
    wakeRenderer();
  }
  v.reader.queueAfter(plan.generation, next.from, next.endFrame, afterFrame);
  control.endFrame = next.endFrame;
  control.plan = plan;
  control.segmentMayEndAt = afterFrame;
  control.queuedGeneration = plan.generation;
  control.armedFrom = next.from;
  control.armedTo = plan.toFrame;
  return true;
}

bool AudioEngine::armStart(int voice, SampleFrames fromFrame, SampleFrames toFrame, int watch,
                           SampleFrames atFrame, std::optional<TempoPlan> tempo) {
  if (watch == voice || watch < 0 || watch >= kVoices) return false;
  Voice& v = *voices_[voice];
  VoiceControl& control = v.control;
  dropPlan(voice);  // takes up a plan that has fired first
  const VoiceStatus now = status(voice);
  toFrame = std::min(toFrame, control.endFrame);
  if (!control.buffered || now.playing || now.frame != fromFrame || !segmentReaches(voice, toFrame))
    return false;
  v.armedLateness.store(-1, std::memory_order_relaxed);
  Command arm{Command::Kind::arm, static_cast<uint8_t>(voice),
              nextSeq(voice),     control.generation,
              fromFrame,          toFrame};
  arm.watch = static_cast<uint8_t>(watch);
  arm.armToken = v.disarms.load(std::memory_order_relaxed);
  arm.atFrame = atFrame;
  post(withTempo(arm, tempo));
  control.armedFrom = fromFrame;
  control.armedTo = toFrame;
  control.playTo = toFrame;
  return true;
}

void AudioEngine::disarm(int voice) {
  Voice& v = *voices_[voice];
  dropPlan(voice);
  v.disarms.fetch_add(1, std::memory_order_release);
  v.control.armedFrom.reset();
  if (controlIsConsumer()) {
    v.rt.armed = false;
    v.rt.planned = false;
  }
}

std::optional<SampleFrames> AudioEngine::armedStartLateness(int voice) const {
  const int64_t late = voices_[voice]->armedLateness.load(std::memory_order_acquire);
  if (late < 0) return std::nullopt;
  return SampleFrames(late);
}

bool AudioEngine::armHolds(int voice) const {
  return voices_[voice]->control.armedFrom.has_value();
}

void AudioEngine::followEnvelope(int voice, const Envelope& envelope, SampleFrames trackStartFrame) {
  Follow follow;
  follow.on = true;
  follow.trackStartSector = sectorOfSample(trackStartFrame);
  follow.envelope = envelope;
  voices_[voice]->follow.publish(follow);
  if (controlIsConsumer()) takeCommands();
}

void AudioEngine::stopFollowing(int voice) {
  voices_[voice]->follow.publish(Follow{});
  if (controlIsConsumer()) takeCommands();
}

void AudioEngine::followToItsEnd(int voice) {
  voices_[voice]->followReleases.fetch_add(1, std::memory_order_release);
  if (controlIsConsumer()) {
    takeCommands();
    endFollowWithThePlay(voice);
  }
}

void AudioEngine::setTempo(int voice, double ratio) {
  voices_[voice]->fader.publish(ratio);
  if (controlIsConsumer()) takeCommands();
  wakeRenderer();
}

void AudioEngine::setKeyLock(int voice, bool on) {
  Voice& v = *voices_[voice];
  if (on && !v.stretchMade) {
    rtCheckMayBlock("AudioEngine::setKeyLock");
    v.stretchMade = std::make_unique<VoiceStretch>(stretchEngine_);
    v.stretch.store(v.stretchMade.get(), std::memory_order_release);
  }
  v.keyLock.store(on, std::memory_order_release);
  if (controlIsConsumer()) takeCommands();
  wakeRenderer();
}

void AudioEngine::stop(int voice) {
  const SampleFrames at = status(voice).frame;
  post(Command{Command::Kind::stop, static_cast<uint8_t>(voice), nextSeq(voice),
               voices_[voice]->control.generation, at, at});
}

bool AudioEngine::seek(int voice, SampleFrames frame, SampleFrames endFrame) {
  rtCheckMayBlock("AudioEngine::seek");
  Voice& v = *voices_[voice];
  const uint32_t generation = v.control.generation = newGeneration(voice);
  v.control.endFrame = endFrame;
  v.control.playTo = frame;
  post(Command{Command::Kind::cue, static_cast<uint8_t>(voice), nextSeq(voice), generation, frame, frame});
  v.reader.reposition(generation, frame, endFrame);
  v.control.buffered = true;
  v.control.segmentMayEndAt.reset();
  if (synchronous()) {
    // Step over the stale audio as soon as the new segment begins, so that it never holds room.
    while (v.reader.pumpOnce(DiscReader::kSeekFilledFrames)) v.rt.inSegment = v.feed.enter(generation);
    v.rt.inSegment = v.feed.enter(generation);
    publish(voice);
    return true;
  }
  return v.reader.waitFilled(generation, kSeekTimeout, [&] {
    if (controlIsConsumer()) {
      v.rt.inSegment = v.feed.enter(v.rt.generation);
    } else {
      wakeRenderer();  // only a render steps over the stale audio that may hold the room
    }
  });
}

AudioEngine::VoiceStatus AudioEngine::status(int voice) const {
  const Voice& v = *voices_[voice];
  const uint64_t word = v.status.load(std::memory_order_acquire);
  const VoiceStatus published{SampleFrames(static_cast<int64_t>(word & 0xFFFFFFFFu)), ((word >> 32) & 1) != 0,
                              ((word >> 33) & 1) != 0};
  // A plan changes nothing of what the voice does until its end, so only the commands before it count.
  if (renderHasTakenUp(voice, v.control.last.seq)) return published;
  // The render thread has not taken up the last command yet: report it as done. Each command
  // carries the frame the voice stands at, or starts from, once it is taken up.
  const Command& last = v.control.last;
  const bool plays = last.kind == Command::Kind::play || last.kind == Command::Kind::resume;
  return {last.frame, plays && last.frame < last.toFrame, false};
}

void AudioEngine::setVolumeWord(int channel, uint32_t word) {
  volumeWords_[channel].store(word, std::memory_order_relaxed);
}

uint32_t AudioEngine::volumeWord(int channel) const {
  return volumeWords_[channel].load(std::memory_order_relaxed);
}

void AudioEngine::setCueSend(int voice, bool on) {
  cueSends_[voice].store(on, std::memory_order_relaxed);
}

bool AudioEngine::cueSend(int voice) const {
  return cueSends_[voice].load(std::memory_order_relaxed);
}

void AudioEngine::setCueMix(float blend, float level) {
  // NaN fails both comparisons of clamp's contract: it counts as 0.
  cueBlend_.store(blend >= 0.0f ? std::min(blend, 1.0f) : 0.0f, std::memory_order_relaxed);
  cueLevel_.store(level >= 0.0f ? std::min(level, 1.0f) : 0.0f, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Render side. Everything below runs on the render thread (or on the control thread while no
// output renders) and follows the real-time rules stated at render().

void AudioEngine::takeCommands() {
  while (const auto command = commands_.pop()) apply(*command);
  // After the queue: an overflow slot only ever holds commands newer than the queued ones.
  for (int voice = 0; voice < kVoices; ++voice) {
    Voice& v = *voices_[voice];
    if (const auto command = v.overflow.take()) apply(*command);
    // The count first: an envelope published before a followToItsEnd is then taken in this pass too.
    const uint32_t releases = v.followReleases.load(std::memory_order_acquire);
    if (const auto follow = v.follow.take()) v.rt.follow = *follow;
    if (const auto follow = v.planFollow.take()) v.rt.planFollow = *follow;
    v.tempo.setKeyLock(v.keyLock.load(std::memory_order_acquire), v.stretch.load(std::memory_order_acquire));
    if (const auto ratio = v.fader.take()) {
      // A voice that does not sound yet takes its new tempo at once.
      v.tempo.setFader(*ratio, !v.rt.playing || !v.rt.started);
      v.ratioNow.store(v.tempo.ratio(), std::memory_order_relaxed);
      v.planned.store(false, std::memory_order_relaxed);
    }
    if (releases != v.rt.followReleases) {
      v.rt.followReleases = releases;
      v.rt.follow.toItsEnd = true;
    }
  }
}

void AudioEngine::apply(const Command& command) {
  Voice& v = *voices_[command.voice];
  VoiceRt& rt = v.rt;
  const bool wasPlaying = rt.playing;
  if (command.kind == Command::Kind::plan) {
    // Nothing changes now: the voice plays on, and takes the plan up at its end (takeUpPlan).
    rt.planned = true;
    rt.plan = Plan{command.seq,        command.generation, command.frame.count(),   command.toFrame.count(),
                   command.watch,      command.armToken,   command.atFrame.count(), command.setsVolume,
                   command.volumeWord, command.setsTempo,  command.tempo};
    rt.seq = command.seq;
    publish(command.voice);
    return;
  }
  rt.planned = false;
  // An envelope followed to the end of the play ends with it; a resume of that play goes on.
  if (rt.follow.toItsEnd && !(command.kind == Command::Kind::resume && wasPlaying)) rt.follow.on = false;
  switch (command.kind) {
    case Command::Kind::plan:
      break;
    case Command::Kind::cue:
    case Command::Kind::play:
    case Command::Kind::arm:
      rt.generation = command.generation;
      rt.frame = command.frame.count();
      rt.toFrame = command.toFrame.count();
      rt.playing = command.kind == Command::Kind::play;
      v.tempo.restart();  // a new position: nothing before it was heard
      break;
    case Command::Kind::resume:
      rt.toFrame = command.toFrame.count();
      rt.playing = true;
      break;
    case Command::Kind::stop:
      rt.playing = false;
      break;
  }
  // A resume of a voice that plays anyway goes on sounding (an armed start not yet heard is still
  // measured at its first sample); anything else begins afresh.
  if (!(command.kind == Command::Kind::resume && wasPlaying && !command.restart)) {
    rt.started = false;
    rt.armStarting = false;
  }
  // Every command but an arm takes back the one before it.
  rt.armed = command.kind == Command::Kind::arm;
  rt.armWatch = command.watch;
  rt.armToken = command.armToken;
  rt.armAt = command.atFrame.count();
  rt.seq = command.seq;
  if (command.setsTempo) v.tempo.follow(command.tempo);
  rt.inSegment = v.feed.enter(rt.generation);
  if (rt.playing && currentFrame(command.voice) >= rt.toFrame) rt.playing = false;
  publish(command.voice);
}

int64_t AudioEngine::currentFrame(int voice) const {
  const Voice& v = *voices_[voice];
  return v.rt.inSegment ? v.feed.discFrame().count() : v.rt.frame;
}

void AudioEngine::publish(int voice) {
  Voice& v = *voices_[voice];
  v.ratioNow.store(v.tempo.ratio(), std::memory_order_relaxed);
  v.planned.store(v.tempo.followsPlan(), std::memory_order_relaxed);
  v.status.store(packStatus(currentFrame(voice), v.rt.playing, endedByItself(voice), v.rt.seq),
                 std::memory_order_release);
}

void AudioEngine::render(float* out, int frames) {
  render(out, nullptr, frames);
}

void AudioEngine::render(float* out, float* cue, int frames) {
  // Real-time: with a sound card this is the device's callback. No lock, no allocation, no I/O, no
  // logging, no waiting: only atomics, the lock-free queues and the buffers made with the engine.
  // Marked in synchronous mode too, so that the whole test suite, which renders that way, checks
  // every path of the render but the one disc read that mode does by design.
  const RealtimeScope realtime;
  takeCommands();
  const int64_t passStart = renderedFrames_.load(std::memory_order_relaxed);
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    blockStart_ = passStart + done;
    const ptrdiff_t at = static_cast<ptrdiff_t>(done) * kChannels;
    renderBlock(out + at, cue != nullptr ? cue + at : nullptr, n);
    done += n;
  }
  // The one tap point: what the master plays, as it leaves the engine.
  tapBusy_.store(true);
  for (auto& slot : taps_) {
    if (MasterTap* tap = slot.load()) tap->capture(out, frames, SampleFrames(passStart));
  }
  tapBusy_.store(false);
  renderedFrames_.fetch_add(frames, std::memory_order_relaxed);
  quiet_ = true;
  for (const auto& voice : voices_) quiet_ = quiet_ && !voice->rt.playing && !voice->rt.armed;
  // Without a cue bus the preview was not rendered and cannot be heard anyway.
  if (cue != nullptr && cuePreview_ != nullptr) quiet_ = quiet_ && cuePreview_->quiet();
}

void AudioEngine::passQuietFrames(SampleFrames frames) {
  if (frames <= SampleFrames(0)) return;
  for (int voice = 0; voice < kVoices; ++voice) countFramesPastEnd(voice, frames.count());
  // The listener heard this silence: a recording keeps it in its place.
  tapBusy_.store(true);
  for (auto& slot : taps_) {
    if (MasterTap* tap = slot.load()) tap->captureQuiet(frames.count(), renderedFrames());
  }
  tapBusy_.store(false);
  renderedFrames_.fetch_add(frames.count(), std::memory_order_relaxed);
  if (cuePreview_ != nullptr) cuePreview_->passQuietFrames(frames);
}

void AudioEngine::feedVoiceNow(int voice, int64_t frames) {
  // Synchronous mode: read what this block needs now, on this thread.
  Voice& v = *voices_[voice];
  VoiceRt& rt = v.rt;
  for (;;) {
    rt.inSegment = v.feed.enter(rt.generation);
    if (!rt.playing) return;
    const int64_t at = v.feed.discFrame().count();
    // A voice that interpolates reads ahead of its position.
    const int64_t needs = v.tempo.identityUntil(at) > at ? frames : v.tempo.inputFor(static_cast<int>(frames), at);
    if (rt.inSegment && v.feed.readableFrames() >= std::min(needs, rt.toFrame - at)) return;
    // No sound card waits on a synchronous render: the disc is read right here, locks, I/O and all.
    const BlockingAllowedScope reading;
    if (!v.reader.pumpOnce()) return;
  }
}

bool AudioEngine::armedOn(int voice, int watch) const {
  const Voice& v = *voices_[voice];
  return v.rt.armed && v.rt.armWatch == watch;
}

int AudioEngine::fireArm(int voice, int64_t watchFrom, int frames) {
  Voice& v = *voices_[voice];
  VoiceRt& rt = v.rt;
  if (rt.armToken != v.disarms.load(std::memory_order_acquire)) {
    rt.armed = false;  // taken back before it was due
    return -1;
  }
  const VoiceRt& watched = voices_[rt.armWatch]->rt;
  const int64_t watchTo = currentFrame(rt.armWatch);
  int64_t offset = 0;
  int64_t late = 0;
  // A watched voice that has stopped at its own end stands there however long ago it got there.
  const bool watchedEnded = !watched.playing && watchTo >= watched.toFrame;
  if (watchFrom >= rt.armAt) {
    // Armed after the point had passed: start at once, as late as the point lies behind.
    late = watchFrom - rt.armAt + (watchedEnded ? watched.framesPastEnd : 0);
  } else if (watchTo >= rt.armAt) {
    // The watched voice's audio of this block lies from the block's start on, without a gap: the
    // first frame after which it stands at or past the point.
    const Voice& w = *voices_[rt.armWatch];
    offset = std::lower_bound(w.trace.get(), w.trace.get() + w.traced + 1, rt.armAt) - w.trace.get();
  } else if (watchedEnded) {
    // It stopped at its own end first: right after its last frame, or at once, as late as that end
    // lies behind, when it ended before this block.
    offset = watchTo - watchFrom;
    late = watched.framesPastEnd;
  } else {
    return -1;
  }
  rt.armed = false;
  rt.playing = rt.toFrame > currentFrame(voice);
  rt.started = false;
  const int at = static_cast<int>(std::min<int64_t>(offset, frames));
  if (rt.playing) {
    // Measured when its first sample is heard (renderVoice): its audio may come later still.
    rt.armStarting = true;
    rt.armDueAt = blockStart_ + at - late;
  } else {
    v.armedLateness.store(late, std::memory_order_release);
  }
  return at;
}

bool AudioEngine::endedByItself(int voice) const {
  const VoiceRt& rt = voices_[voice]->rt;
  return rt.started && !rt.playing && !rt.armed && currentFrame(voice) >= rt.toFrame;
}

void AudioEngine::endFollowWithThePlay(int voice) {
  VoiceRt& rt = voices_[voice]->rt;
  if (rt.follow.toItsEnd && !rt.playing) rt.follow.on = false;
}

void AudioEngine::takeUpPlan(int voice) {
  Voice& v = *voices_[voice];
  VoiceRt& rt = v.rt;
  // Only once the voice has played everything before its `to` and stopped there by itself (after
  // the arms of this block, which may have watched that end).
  if (!rt.planned || rt.playing || rt.armed || currentFrame(voice) < rt.toFrame) return;
  rt.planned = false;
  const Plan& plan = rt.plan;
  if (plan.armToken != v.disarms.load(std::memory_order_acquire)) return;  // taken back meanwhile
  rt.generation = plan.generation;
  rt.frame = plan.from;
  rt.toFrame = plan.toFrame;
  rt.started = false;
  rt.armed = true;
  rt.armWatch = plan.watch;
  rt.armToken = plan.armToken;
  rt.armAt = plan.atFrame;
  rt.framesPastEnd = 0;
  rt.inSegment = v.feed.enter(rt.generation);
  rt.follow = rt.planFollow;
  v.tempo.restart();
  if (plan.setsTempo) v.tempo.follow(plan.tempo);
  if (plan.setsVolume) volumeWords_[voice].store(plan.volumeWord, std::memory_order_relaxed);
  v.planFired.store(plan.seq, std::memory_order_release);
}

void AudioEngine::countFramesPastEnd(int voice, int64_t silentFrames) {
  VoiceRt& rt = voices_[voice]->rt;
  if (rt.playing || currentFrame(voice) < rt.toFrame) {
    rt.framesPastEnd = 0;
  } else {
    rt.framesPastEnd += silentFrames;
  }
}

void AudioEngine::renderBlock(float* out, float* cue, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
  float* const cueSum = cue != nullptr ? cueSum_.get() : nullptr;
  if (cueSum != nullptr) std::memset(cueSum, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
  bool sounded = false;
  // A voice armed on the other goes second, so that it can start on the very sample at which the
  // other passes the arm's point in this block.
  const int first = armedOn(0, 1) ? 1 : 0;
  const int64_t firstFrom = currentFrame(first);
  const std::array<int64_t, kVoices> from = {currentFrame(0), currentFrame(1)};
  for (int voice = 0; voice < kVoices; ++voice) {
    voices_[voice]->trace[0] = from[voice];
    voices_[voice]->traced = 0;
  }
  for (const int voice : {first, 1 - first}) {
    int offset = 0;
    if (voice != first && armedOn(voice, first)) {
      offset = fireArm(voice, firstFrom, frames);
      if (offset < 0) offset = frames;  // not yet
    }
    const int n = frames - offset;
    float* mix = out + static_cast<ptrdiff_t>(offset) * kChannels;
    float* cueMix = cueSum != nullptr ? cueSum + static_cast<ptrdiff_t>(offset) * kChannels : nullptr;
    if (synchronous()) feedVoiceNow(voice, n);
    sounded = renderFollowing(voice, mix, cueMix, n, blockStart_ + offset) || sounded;
  }
  if (cueSum != nullptr && cuePreview_ != nullptr) addCuePreview(cueSum, frames);
  // After both: an arm fired in this block measured the watched voice's end as of the block's start.
  for (int voice = 0; voice < kVoices; ++voice) {
    countFramesPastEnd(voice, frames - (currentFrame(voice) - from[voice]));
    endFollowWithThePlay(voice);
    takeUpPlan(voice);
  }

  const float master = gainFromVolumeWord(volumeWords_[kMasterChannel].load(std::memory_order_relaxed));
  // Only a change heard both before and after it can click; otherwise the new gain holds at once.
  if (sounded && sounding_) {
    masterGain_.aim(master);
  } else {
    masterGain_.snap(master);
  }
  sounding_ = sounded;
  if (sounded) {
    masterGain_.fill(gains_.get(), frames);
    for (int i = 0; i < frames; ++i) {
      out[2 * i] *= gains_[i];
      out[2 * i + 1] *= gains_[i];
    }
  }
  if (cue != nullptr) mixCue(out, cue, frames);
  for (int voice = 0; voice < kVoices; ++voice) publish(voice);
}

void AudioEngine::setCuePreview(AudioEngine* preview) {
  rtCheckMayBlock("AudioEngine::setCuePreview");
  if (preview != nullptr && !cuePreviewMix_)
    cuePreviewMix_ = std::make_unique<float[]>(kBlockFrames * kChannels);
  cuePreview_ = preview;
  if (preview != nullptr) {
    preview->setWakeUp([this] { wakeRenderer(); });
    preview->setRendering(rendering_.load(std::memory_order_acquire));
  }
}

void AudioEngine::addCuePreview(float* cueSum, int frames) {
  // The preview's own master mix, at its own channel and master gains; this engine's master is
  // already made and never sees it.
  float* const mix = cuePreviewMix_.get();
  cuePreview_->render(mix, frames);
  for (int i = 0; i < 2 * frames; ++i) cueSum[i] += mix[i];
}

void AudioEngine::mixCue(const float* master, float* cue, int frames) {
  // The master is read as it is heard, after its gain; the sends as they come off the discs. Both
  // glide to a new setting, so that a knob jumped across its range is heard as a quick fade.
  cueBlendGlide_.aim(cueBlend_.load(std::memory_order_relaxed));
  cueLevelGlide_.aim(cueLevel_.load(std::memory_order_relaxed));
  float* const blend = gains_.get();
  float* const level = cueGains_.get();
  cueBlendGlide_.fill(blend, frames);
  cueLevelGlide_.fill(level, frames);
  const float* sends = cueSum_.get();
  for (int i = 0; i < 2 * frames; ++i) {
    const int f = i / 2;
    cue[i] = level[f] * ((1.0f - blend[f]) * sends[i] + blend[f] * master[i]);
  }
}

std::optional<uint32_t> AudioEngine::followedWord(int voice, int64_t frame) const {
  const Follow& follow = voices_[voice]->rt.follow;
  const int64_t inTrack = sectorOfSample(SampleFrames(frame)) - follow.trackStartSector;
  const auto position = static_cast<int32_t>(
      std::clamp<int64_t>(inTrack, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  const std::optional<int32_t> level =
      envelopeSentLevel(follow.envelope.points.data(), follow.envelope.count, position);
  if (!level) return std::nullopt;
  return volumeWordOfLevel(*level);
}

void AudioEngine::setFollowedLevel(int voice, int64_t frame) {
  if (const auto word = followedWord(voice, frame)) volumeWords_[voice].store(*word, std::memory_order_relaxed);
}

bool AudioEngine::renderFollowing(int voice, float* mix, float* cueMix, int frames, int64_t at) {
  const VoiceRt& rt = voices_[voice]->rt;
  if (!rt.follow.on) return renderVoice(voice, mix, cueMix, frames, at) > 0;
  bool sounded = false;
  for (int done = 0; done < frames;) {
    const int64_t from = currentFrame(voice);
    if (rt.playing) setFollowedLevel(voice, from);
    // Up to the end of the sector, whose level is the one just set.
    const int64_t sectorEnd = samplesOfSector(sectorOfSample(SampleFrames(from)) + 1).count();
    const ptrdiff_t offset = static_cast<ptrdiff_t>(done) * kChannels;
    const int n = renderVoice(voice, mix + offset, cueMix != nullptr ? cueMix + offset : nullptr, frames - done,
                              at + done, sectorEnd);
    sounded = n > 0 || sounded;
    done += n;
    if (n == 0 || currentFrame(voice) == from) break;  // stopped, waiting or short of audio: nothing more moves
  }
  return sounded;
}

VoiceTempo::Rendered AudioEngine::voiceFrames(int voice, int frames, int64_t at, int64_t limit) {
  Voice& v = *voices_[voice];
  const VoiceRt& rt = v.rt;
  // The watched voice of an arm renders from the block's start on, without a gap: its trace then
  // holds where each of its frames took it.
  const int64_t traceAt = at - blockStart_;
  int64_t* const trace = v.trace.get() + traceAt + 1;
  float* const out = voiceSamples_.get();
  VoiceTempo::Rendered given;
  while (given.frames < frames) {
    const int64_t position = v.feed.discFrame().count();
    const int64_t stopAt = std::min(limit, rt.toFrame);
    if (position >= stopAt) break;
    const int64_t plainTo = v.tempo.identityUntil(position);
    if (plainTo > position) {
      // Frame for frame, as read from the disc.
      const int64_t wanted = std::min<int64_t>(frames - given.frames, std::min(stopAt, plainTo) - position);
      const int64_t got = v.feed.read(samples_.get(), wanted);
      v.tempo.heard(samples_.get(), got);
      const int16_t* s = samples_.get();
      float* to = out + static_cast<ptrdiff_t>(given.frames) * kChannels;
      for (int64_t i = 0; i < got * kChannels; ++i) to[i] = static_cast<float>(s[i]);
      v.tempo.fadeOutStretch(v.feed, to, got, rt.toFrame);
      for (int64_t i = 0; i < got; ++i) trace[given.frames + i] = position + i + 1;
      given.frames += static_cast<int>(got);
      if (got < wanted) {
        given.starved = true;
        break;
      }
    } else {
      const VoiceTempo::Rendered part =
          v.tempo.render(v.feed, out + static_cast<ptrdiff_t>(given.frames) * kChannels, frames - given.frames,
                         stopAt, rt.toFrame, trace + given.frames);
      given.frames += part.frames;
      if (part.starved) {
        given.starved = true;
        break;
      }
      if (part.frames == 0) break;
    }
  }
  if (traceAt == v.traced) v.traced += given.frames;
  return given;
}

int AudioEngine::renderVoice(int voice, float* mix, float* cueMix, int frames, int64_t at, int64_t limit) {
  Voice& v = *voices_[voice];
  VoiceRt& rt = v.rt;
  rt.inSegment = v.feed.enter(rt.generation);  // also steps over stale audio of a stopped voice
  const float gain = gainFromVolumeWord(volumeWords_[voice].load(std::memory_order_relaxed));
  const float cueGain = cueSends_[voice].load(std::memory_order_relaxed) ? 1.0f : 0.0f;
  // A voice that has not begun to sound can take a new gain at once.
  if (!rt.playing || !rt.inSegment || !rt.started) {
    rt.gain.snap(gain);
    rt.cueGain.snap(cueGain);
  }
  if (!rt.playing || !rt.inSegment) return 0;  // stopped, or waiting for a reposition's first audio

  const VoiceTempo::Rendered given = voiceFrames(voice, frames, at, limit);
  const int got = given.frames;
  if (got > 0) {
    if (!rt.started) v.startedAt.store(at, std::memory_order_release);
    if (rt.armStarting) {
      v.armedLateness.store(at - rt.armDueAt, std::memory_order_release);
      rt.armStarting = false;
    }
    rt.started = true;
    rt.gain.aim(gain);
    rt.gain.fill(gains_.get(), got);
    const float* s = voiceSamples_.get();
    for (int i = 0; i < got; ++i) {
      const float g = gains_[i] * kSampleScale;
      mix[2 * i] += s[2 * i] * g;
      mix[2 * i + 1] += s[2 * i + 1] * g;
    }
    if (cueMix != nullptr) {
      // A pass of its own, so that the master's arithmetic is the same with or without a cue bus.
      rt.cueGain.aim(cueGain);
      rt.cueGain.fill(cueGains_.get(), got);
      for (int i = 0; i < got; ++i) {
        const float g = cueGains_[i] * kSampleScale;
        cueMix[2 * i] += s[2 * i] * g;
        cueMix[2 * i + 1] += s[2 * i + 1] * g;
      }
    }
  }
  // Short of audio before "to": the reader has fallen behind. The voice stays where it is, so what
  // is reported is still what has been heard, and goes on once the reader catches up.
  if (given.starved && rt.started) underruns_.fetch_add(1, std::memory_order_relaxed);
  if (v.feed.discFrame().count() >= rt.toFrame) rt.playing = false;
  return got;
}

int64_t AudioEngine::outputFramesWithin(int voice, int64_t discFrames) const {
  const Voice& v = *voices_[voice];
  const int64_t at = currentFrame(voice);
  if (v.tempo.identityUntil(at) >= at + discFrames) return std::max<int64_t>(discFrames, 1);
  return v.tempo.framesWithin(discFrames, at);
}

std::optional<SampleFrames> AudioEngine::framesUntilChange() const {
  std::optional<int64_t> nearest;
  const auto near = [&nearest](int64_t frames) {
    const int64_t atLeastOne = std::max<int64_t>(frames, 1);
    nearest = std::min(nearest.value_or(atLeastOne), atLeastOne);
  };
  for (int voice = 0; voice < kVoices; ++voice) {
    const Voice& v = *voices_[voice];
    const VoiceRt& rt = v.rt;
    const int64_t frame = currentFrame(voice);
    if (rt.playing) {
      if (!rt.started || !rt.inSegment) near(1);  // its first sample comes with the next frame
      // An envelope followed from now on sets its level with the next frame, not at a sector's start.
      if (rt.follow.on) {
        const std::optional<uint32_t> word = followedWord(voice, frame);
        if (word && *word != volumeWords_[voice].load(std::memory_order_relaxed)) near(1);
      }
      const int64_t nextSector = samplesOfSector(sectorOfSample(SampleFrames(frame)) + 1).count();
      near(outputFramesWithin(voice, std::min(nextSector, rt.toFrame) - frame));
    }
    if (rt.armed && rt.armToken == v.disarms.load(std::memory_order_acquire)) {
      // As fireArm decides: on the watched voice's way to the point, or at once when it stands
      // at or past the point, or at its own end.
      const VoiceRt& watched = voices_[rt.armWatch]->rt;
      const int64_t watchedAt = currentFrame(rt.armWatch);
      if (watchedAt >= rt.armAt || (!watched.playing && watchedAt >= watched.toFrame)) {
        near(1);
      } else if (watched.playing) {
        near(outputFramesWithin(rt.armWatch, rt.armAt - watchedAt));
      }
    }
  }
  if (!nearest) return std::nullopt;
  return SampleFrames(*nearest);
}

}  // namespace korbix
