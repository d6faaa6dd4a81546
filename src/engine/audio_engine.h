#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "cdtime/positions.h"
#include "engine/disc_reader.h"
#include "engine/envelope.h"
#include "engine/gain_glide.h"
#include "engine/gain_ramp.h"
#include "engine/latest_value.h"
#include "engine/spsc_queue.h"
#include "engine/tempo_plan.h"
#include "engine/voice_feed.h"
#include "engine/voice_tempo.h"

namespace korbix {

class DiscSource;
class MasterTap;

/// Mixes the two drives' audio at 44.1 kHz stereo in float32: each voice's samples times its
/// channel gain, the sum times the master gain, every gain from a volume word through the fader
/// taper (volume_taper.h).
///
/// Threads:
/// - the control thread (the user-interface thread) calls the voice and volume functions; only one
///   thread may do so;
/// - the render thread (an output's audio callback, or under the simulated clock the thread that
///   advances it) calls render();
/// - each voice has a disc reader (DiscReader) that fills its VoiceFeed.
/// Commands go from control to render through a lock-free queue, positions back through atomics.
/// The render entry point follows the real-time rules stated at render(); the functions that may
/// block check, in Debug and sanitizer builds, that they are not called from it (realtime_check.h).
///
/// Positions are disc sample frames (SampleFrames): sector * 588 + sample, counted from LBA 0. The
/// engine's own clock (renderedFrames(), voiceStartedAt()) counts sample frames too, from the first
/// render. A position in CD frames goes through the conversions of cdtime/positions.h first.
class AudioEngine {
 public:
  static constexpr int kVoices = 2;
  /// The three gains, numbered as the volume channels: CD1, CD2, Master.
  static constexpr int kMasterChannel = 2;
  static constexpr uint32_t kFullVolume = 0xFFFFFFFFu;

  /// `mode` is DiscReader::Mode::synchronous for the simulated clock and offline rendering (every
  /// read happens on the calling thread, in a fixed order), threaded with a real-time output.
  explicit AudioEngine(DiscReader::Mode mode);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  bool synchronous() const { return mode_ == DiscReader::Mode::synchronous; }

  // --- voices; control thread only ---

  /// Control thread; blocks until the voice's reader has let go of the old source. Stops the voice.
  /// `source` must stay alive until it is replaced or the engine is destroyed.
  void setSource(int voice, DiscSource* source);

  /// Control thread, non-blocking: never waits for the render thread, even a stalled one (see
  /// post()), and takes the reader's lock only for a moment (the reader never holds it across a disc
  /// read). Plays from `fromFrame` up to `toFrame` (exclusive); the reader buffers on to `endFrame`,
  /// the end of the disc's audio. When the voice is stopped exactly at `fromFrame` with its audio
  /// buffered (after a seek or a pause), it starts with that audio at once; otherwise it
  /// repositions and starts as soon as the reader delivers. With a `tempo` plan the voice reads its
  /// disc as the plan says from its first sample on; without one it keeps the tempo it has.
  void play(int voice, SampleFrames fromFrame, SampleFrames toFrame, SampleFrames endFrame,
            std::optional<TempoPlan> tempo = std::nullopt);

  /// Control thread, non-blocking. Plays on from where the voice stands, up to `toFrame`. Lock-free,
  /// but for one case: the voice had an arm after its end that was taken back once its reader had
  /// begun reading for it, so that its audio ends at its old end; then it repositions, as play().
  void resume(int voice, SampleFrames toFrame);
  /// Control thread, non-blocking. Where the voice's last play, or the start an arm gave it, plays
  /// up to: what a pause leaves to play on to. A seek leaves the voice's own position.
  SampleFrames playsTo(int voice) const { return voices_[voice]->control.playTo; }

  /// Control thread, non-blocking, lock-free. Stops the voice where it is; its buffered audio is kept.
  void stop(int voice);

  /// Control thread; blocks until the voice stands at `frame` with its buffer filled (in threaded
  /// mode at most `kSeekTimeout`). False when the reader did not deliver in time.
  bool seek(int voice, SampleFrames frame, SampleFrames endFrame);

  /// Control thread, non-blocking, lock-free. Arms a voice that stands stopped at `fromFrame` with its
  /// audio buffered (after seek()) to start playing up to `toFrame` on the very sample at which voice
  /// `watch` has played everything before `atFrame`, or has stopped by itself at its own end before
  /// it. The render thread starts it, so the start is exact whatever the control thread does then.
  /// Any command to the voice disarms it; play() from `fromFrame` to the same `toFrame` finds the voice
  /// started by its arm and leaves it playing. False (nothing armed) when the voice is not standing
  /// at `fromFrame` with its audio buffered, or `watch` is the voice itself. A `tempo` plan holds
  /// from the start's first sample, as for play(); without one the voice keeps the tempo it has.
  /// `atFrame` is a disc frame of the watched voice, whatever its tempo.
  bool armStart(int voice, SampleFrames fromFrame, SampleFrames toFrame, int watch, SampleFrames atFrame,
                std::optional<TempoPlan> tempo = std::nullopt);
  /// Control thread, non-blocking, lock-free. Takes back an arm the render thread has not acted on; a
  /// voice it has started plays on.
  void disarm(int voice);
  /// Control thread, non-blocking. When the voice's last arm has started it: how many frames after
  /// the watched voice reached the arm's point the voice's first sample was heard (0: on the
  /// sample; more when the arm came after the point, or its audio after it). None while it has not.
  std::optional<SampleFrames> armedStartLateness(int voice) const;
  /// Control thread, non-blocking. True while the voice's last arm stands or has started it, with no
  /// other command to the voice since: the voice is still where the arm put it, or plays from there.
  bool armHolds(int voice) const;

  /// What a voice does once it has played to its own end by itself: the next start of its drive.
  struct NextStart {
    SampleFrames from{};      // where it stands then, its audio read ahead while it still plays
    SampleFrames toFrame{};   // and plays up to, once armed
    SampleFrames endFrame{};  // the end of the disc's audio, as for seek()
    int watch = 0;            // the arm it is given: on this voice, at this point (as armStart)
    SampleFrames atFrame{};
    std::optional<uint32_t> volumeWord{};  // its channel's word for its first sample
    std::optional<Envelope> envelope{};    // followed from its first sample, as followEnvelope
    SampleFrames trackStartFrame{};
    std::optional<TempoPlan> tempo{};      // from its first sample, as for play(); none: as it is
  };
  /// Control thread, non-blocking but for the reader's lock for a moment (as play()). Leaves a voice
  /// that plays a plan for its end: once it has played everything before its `to` and stopped by
  /// itself there, the render thread stands it at `next.from` (which its reader has read ahead
  /// meanwhile), sets its channel's word, makes it follow `next.envelope` and arms it as armStart
  /// does. So a drive whose voice ends is sought and armed for its next entry whatever the control
  /// thread does then. Counts as an arm: any command to the voice, or disarm(), takes it back (before
  /// it has stood the voice at `from`, the voice's play and envelope are left as they are); play()
  /// from `from` to the same `to` finds it. False, and nothing planned, when the voice does not play,
  /// waits on an arm, or `watch` is the voice itself.
  bool armAfterEnd(int voice, const NextStart& next);
  /// Control thread, non-blocking. True while the voice's arm is one of armAfterEnd that still waits
  /// for the voice's own end: the voice plays what it played before it.
  bool armWaitsForEnd(int voice) const;

  /// Control thread, non-blocking, lock-free. From the next render on, while the voice plays, its
  /// channel's volume word follows `envelope` at the voice's own position, sector by sector: the
  /// level envelopeSentLevel gives at the CD frames from `trackStartFrame` (where the entry's track
  /// begins), written from the first sample of each sector; where it gives none the word stays as
  /// it is. So a fade goes on whatever the control thread does. setSource() ends it.
  void followEnvelope(int voice, const Envelope& envelope, SampleFrames trackStartFrame);
  /// Control thread, non-blocking, lock-free. The channel keeps the word it has from now on.
  void stopFollowing(int voice);
  /// Control thread, non-blocking, lock-free. The envelope the voice follows now goes on while it
  /// plays, to its end, and ends once it stops (by itself, or by any command but a resume of its
  /// play): for an entry that plays on after nobody watches it any more.
  void followToItsEnd(int voice);

  struct VoiceStatus {
    SampleFrames frame;  // the next frame the voice renders: everything before it has been heard
    bool playing = false;
    bool ended = false;  // it has played up to its `to` and stopped there by itself
  };
  /// Control thread, non-blocking. What the voice does, as far as the render thread has got; a
  /// command not yet taken up by the render thread is reported as done at once (a play from a
  /// position reports that position and playing).
  VoiceStatus status(int voice) const;

  // --- tempo; control thread, non-blocking, lock-free ---

  /// How fast the voice reads its disc: 1.0 is the disc's own speed, 1.08 is 8 % faster (clamped to
  /// VoiceTempo::kSlowest..kFastest). A DJ's fader: takes effect with the next render, reached at
  /// the fader's pace (VoiceTempo::kFaderSlewPerSecond), at once while the voice is not sounding;
  /// takes over from a plan the voice follows. Positions stay disc positions: the voice goes
  /// through them faster or slower.
  void setTempo(int voice, double ratio);
  /// Keeps the key whatever the tempo (a time-stretch) when on; off, a tempo moves the pitch with
  /// the speed, as a faster turning disc would. Blocks (allocates) the first time it is turned on
  /// for the voice, which makes the voice's stretcher; lock-free after.
  void setKeyLock(int voice, bool on);
  /// Control thread, before the first setKeyLock(on): the stretcher the voices are given.
  void setStretchEngine(VoiceStretch::Engine engine) { stretchEngine_ = engine; }
  bool keyLock(int voice) const { return voices_[voice]->keyLock.load(std::memory_order_relaxed); }
  /// Any thread. The ratio the voice reads at now, as far as the render thread has got: what a
  /// fader shows of what the engine does, a plan's glide included.
  double tempo(int voice) const { return voices_[voice]->ratioNow.load(std::memory_order_relaxed); }
  /// Any thread. Whether the voice's tempo follows a plan (of its last play or arm) rather than the
  /// fader: a fader then shows tempo() rather than where it was left.
  bool tempoFollowsPlan(int voice) const { return voices_[voice]->planned.load(std::memory_order_relaxed); }

  /// Any thread, non-blocking. The engine frame (counted as renderedFrames()) on which the voice's
  /// last play, or last armed start, sounded its first sample; -1 before any. A new start always
  /// gives a larger value, so a change tells that the voice has started again.
  SampleFrames voiceStartedAt(int voice) const;

  // --- volumes; any thread, lock-free ---

  /// Thread-safe, non-blocking. Sets the volume word of channel 0 (CD1), 1 (CD2) or 2 (Master).
  void setVolumeWord(int channel, uint32_t word);
  /// Thread-safe, non-blocking. The word last set, exactly.
  uint32_t volumeWord(int channel) const;

  // --- the cue bus (headphones); any thread, lock-free ---

  /// Thread-safe, non-blocking. Sends the voice to the cue bus, or takes it off. The send is taken
  /// before the voice's channel volume, so a deck is heard in the headphones while its channel is
  /// still closed. The master mix never changes by it.
  void setCueSend(int voice, bool on);
  bool cueSend(int voice) const;
  /// Thread-safe, non-blocking. What the cue bus plays: `blend` 0 is the cue sends alone, 1 the
  /// master alone, in between a mix of both; the whole at `level` (0 to 1). Out of range: clamped.
  void setCueMix(float blend, float level);
  /// Control thread, while no render runs (before the output starts). A second engine heard on
  /// the cue bus only: rendered in every pass that makes a cue bus, right after this engine's own
  /// voices, from the same samples' clock, and added to the cue sends (so the blend and level apply
  /// to it as to a cued deck); the master never hears it. It renders while this one renders and its
  /// commands wake this one's output. `preview` must outlive every render; null: none.
  void setCuePreview(AudioEngine* preview);

  // --- counters; any thread, lock-free ---

  /// Thread-safe, non-blocking. Render passes in which a playing voice ran out of buffered audio.
  uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
  /// Thread-safe, non-blocking. Frames rendered since the engine was made.
  SampleFrames renderedFrames() const {
    return SampleFrames(renderedFrames_.load(std::memory_order_relaxed));
  }

  // --- the master tap ---

  /// Who listens to the master beside the speakers: the recording and the broadcast each have a tap
  /// of their own, so that either can start and stop while the other runs.
  enum class TapSlot { recording = 0, broadcast = 1 };
  /// Control thread. From the next render on, every rendered frame (after the master gain) also goes
  /// to `tap`, and so does the time of quiet an output passes without a render (passQuietFrames());
  /// a new tap wakes the output, so that it begins at once. Null takes the tap away and, in threaded
  /// mode, waits until a running render pass has let go of it, so that the caller may then destroy it.
  void setMasterTap(MasterTap* tap, TapSlot slot = TapSlot::recording);

  // --- rendering ---

  /// Render thread. Fills `out` with `frames` interleaved stereo float frames.
  ///
  /// Real-time rules, in threaded mode: this runs in the sound card's callback. It takes no lock,
  /// allocates nothing, does no I/O, logs nothing and waits for nothing; it only reads atomics and
  /// the lock-free queues, and works on buffers allocated when the engine was made. In synchronous
  /// mode (no real-time output) it also pulls the readers, which read the discs on this thread.
  /// Debug and sanitizer builds check these rules while running: a call that may block, made from
  /// here, aborts with its name (realtime_check.h).
  void render(float* out, int frames);
  /// Render thread. As render(out, frames), and the cue bus of the same samples, from the same
  /// clock, into `cue` (interleaved stereo float, `frames` frames): `out` is exactly what
  /// render(out, frames) would give. `cue` may be null: no cue bus then.
  void render(float* out, float* cue, int frames);

  /// Control thread, by the real-time outputs: true from just before the first callback can run
  /// until after the last one has returned. While false, the control thread takes up its commands
  /// itself, since no render thread will.
  void setRendering(bool rendering);

  /// Control thread, while no render runs. `wakeUp` is called on the control thread whenever the
  /// render thread has something new to take up (a command, a seek waiting for its audio): an output
  /// that stops calling render() while the engine is quiet() starts again on it.
  void setWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }
  /// Render thread, after render(): no voice plays or waits on an arm, so what follows is silence
  /// until a command comes. An output may then leave the render alone until the wake-up, and tell
  /// the engine afterwards how much time has gone by (passQuietFrames()).
  bool quiet() const { return quiet_; }
  /// Render thread, while quiet(): `frames` of silence have gone by without a render. Counted as
  /// rendered, as time a voice has stood at its end (how late an arm on it then comes), and as
  /// silence in the master tap.
  void passQuietFrames(SampleFrames frames);

  /// Synchronous mode, between renders. How many frames can be rendered from now on before anything
  /// the control thread can see changes by itself: a playing voice enters its next sector (which
  /// moves its position and the level of an envelope it follows), stops at its end or begins to
  /// sound, or an arm fires. The count of rendered frames and the audio itself aside. None while
  /// nothing changes until the next command. The cue preview is not asked: only a cue bus renders it.
  std::optional<SampleFrames> framesUntilChange() const;

  /// How long a seek waits for a disc reader (a physical drive may need to spin up).
  static constexpr auto kSeekTimeout = std::chrono::seconds(10);

  /// Commands that can wait for the render thread one by one. They come at the pace of user actions
  /// and the set player (a few a second), so a full queue means that the render thread has stalled;
  /// what does not fit then is coalesced per voice, never dropped and never waited for (post()).
  static constexpr size_t kCommandQueueSize = 256;

 private:
  struct Command {
    enum class Kind : uint8_t { cue, play, resume, stop, arm, plan };
    Kind kind = Kind::stop;
    uint8_t voice = 0;
    uint32_t seq = 0;
    uint32_t generation = 0;
    SampleFrames frame{};
    SampleFrames toFrame{};
    bool restart = false;     // a resume that begins afresh though the voice plays (a stop came between)
    uint8_t watch = 0;        // arm: the voice whose position starts this one
    uint32_t armToken = 0;    // arm: valid while the voice's disarm count is still this
    SampleFrames atFrame{};   // arm: the watched voice's frame at which this one starts
    bool setsVolume = false;  // plan: the channel's word for the first sample
    uint32_t volumeWord = 0;
    bool setsTempo = false;  // cue, play, resume, arm, plan: the voice's tempo from its first sample
    TempoPlan tempo{};
  };

  struct Follow {
    bool on = false;
    bool toItsEnd = false;  // ends once the voice stops (followToItsEnd)
    int64_t trackStartSector = 0;
    Envelope envelope;
  };

  // A plan of armAfterEnd, as the render thread keeps it until the voice's end.
  struct Plan {
    uint32_t seq = 0;
    uint32_t generation = 0;
    int64_t from = 0;
    int64_t toFrame = 0;
    uint8_t watch = 0;
    uint32_t armToken = 0;
    int64_t atFrame = 0;
    bool setsVolume = false;
    uint32_t volumeWord = 0;
    bool setsTempo = false;
    TempoPlan tempo{};
  };

  // Render-thread state of one voice.
  struct VoiceRt {
    uint32_t generation = 0;  // the segment the voice reads
    uint32_t seq = 0;         // the last command taken up
    int64_t frame = 0;        // next frame, when not inside the segment
    int64_t toFrame = 0;
    bool playing = false;
    bool started = false;    // a frame has been played since the last play command
    bool inSegment = false;  // the feed is inside the segment of `generation`
    bool armed = false;      // waits, stopped, for the watched voice to reach `armAt`
    uint8_t armWatch = 0;
    uint32_t armToken = 0;
    int64_t armAt = 0;
    // Frames rendered since the voice stopped by itself at its `toFrame` (0 while it plays): how
    // late an arm on it is when it comes after that end, so a late start is never taken for an
    // exact one.
    int64_t framesPastEnd = 0;
    // A fired arm whose first sample has not been heard yet, and the engine frame it was due on.
    bool armStarting = false;
    int64_t armDueAt = 0;
    bool planned = false;  // `plan` waits for the voice's own end
    Plan plan;
    Follow planFollow;
    uint32_t followReleases = 0;  // the last count of followToItsEnd taken up
    Follow follow;
    GainRamp gain;
    GainGlide cueGain{0.0f};  // the voice's cue send: 1 sent, 0 not
  };

  // Control-thread state of one voice.
  struct VoiceControl {
    uint32_t seq = 0;
    uint32_t generation = 0;      // the segment the voice reads
    uint32_t lastGeneration = 0;  // the newest one given out
    bool buffered = false;        // the reader holds a segment of the current source
    SampleFrames endFrame;        // where the current source's audio ends
    SampleFrames playTo;          // where the voice's play goes to
    Command last;
    std::optional<SampleFrames> armedFrom;  // the start the last command armed, until another command
    SampleFrames armedTo;
    // An arm after the end (armAfterEnd) that has not been seen to stand the voice at its start.
    std::optional<Command> plan;
    // Once a plan has had its reader read ahead: where the audio of the segment the voice reads may
    // end, and the plan's segment, which the reader may have begun.
    std::optional<SampleFrames> segmentMayEndAt;
    uint32_t queuedGeneration = 0;
    bool overflowing = false;  // commands go to the voice's overflow slot until it has been taken up
    Command overflowed;        // what was published there last
  };

  struct Voice {
    explicit Voice(DiscReader::Mode mode);
    VoiceFeed feed;
    DiscReader reader;
    VoiceRt rt;
    VoiceTempo tempo;  // render side
    // Render side: the disc frame after each frame of the block so far, [0] its start; how many
    // frames the voice has rendered in it (from the block's start: so an arm on it finds its
    // point whatever its tempo).
    std::unique_ptr<int64_t[]> trace;
    int traced = 0;
    VoiceControl control;
    // Control -> render, when the command queue is full: every command that did not fit, coalesced.
    LatestValue<Command> overflow;
    // Render -> control: frame (bits 0-31), playing (bit 32), seq (bits 33-63 hold its low 31 bits).
    std::atomic<uint64_t> status{0};
    // Control -> render: counts disarms, so that an arm taken back is never acted on, whatever the
    // state of the command queue.
    std::atomic<uint32_t> disarms{0};
    // Render -> control: when the last arm started the voice, the watched voice's frames past the
    // arm's point then; -1 while it has not.
    std::atomic<int64_t> armedLateness{-1};
    // Render -> control: the engine frame of the first sample of the last start; -1 before any.
    std::atomic<int64_t> startedAt{-1};
    // Render -> control: the sequence number of the last plan that stood the voice at its start.
    std::atomic<uint32_t> planFired{0};
    // Control -> render: the envelope the channel follows, and the one a plan gives it.
    LatestValue<Follow> follow;
    LatestValue<Follow> planFollow;
    // Control -> render: counts followToItsEnd.
    std::atomic<uint32_t> followReleases{0};
    // Control -> render: the fader's tempo; the key lock.
    LatestValue<double> fader;
    std::atomic<bool> keyLock{false};
    // Made by the control thread with the first key lock, kept to the end; the render thread's
    // through `stretch`.
    std::unique_ptr<VoiceStretch> stretchMade;
    std::atomic<VoiceStretch*> stretch{nullptr};
    // Render -> control: the ratio the voice reads at, and whether a plan sets it.
    std::atomic<double> ratioNow{1.0};
    std::atomic<bool> planned{false};
  };

  // Render works in pieces of this size, so its scratch buffers are fixed.
  static constexpr int kBlockFrames = 512;

  void post(Command command);
  uint32_t newGeneration(int voice) { return ++voices_[voice]->control.lastGeneration; }
  // Control side: what the render thread has done with the voice's plan, and taking it back.
  void notePlanFired(int voice);
  void dropPlan(int voice);
  // Control side: whether the audio of the segment the voice reads goes on to `toFrame`.
  bool segmentReaches(int voice, SampleFrames toFrame);
  void wakeRenderer() const {
    if (wakeUp_) wakeUp_();
  }
  static Command coalesce(const Command& earlier, const Command& later);
  bool renderHasTakenUp(int voice, uint32_t seq) const;
  bool controlIsConsumer() const { return synchronous() || !rendering_.load(std::memory_order_acquire); }
  void takeCommands();
  void apply(const Command& command);
  void publish(int voice);
  void renderBlock(float* out, float* cue, int frames);
  // True when the voice sounded; `at` is the engine frame of mix[0]. Adds the voice to `cueMix` too
  // (before its channel gain) when that is not null: the cue sends of the block. Renders while the
  // voice's disc position is before `limit`.
  // How many frames it gave.
  int renderVoice(int voice, float* mix, float* cueMix, int frames, int64_t at,
                  int64_t limit = std::numeric_limits<int64_t>::max());
  // The voice's frames for one renderVoice, in 16-bit units, into voiceSamples_: how many, and
  // whether it ran short of audio.
  VoiceTempo::Rendered voiceFrames(int voice, int frames, int64_t at, int64_t limit);
  // Output frames that take the voice at most `discFrames` further on its disc (at least 1): as
  // framesUntilChange counts.
  int64_t outputFramesWithin(int voice, int64_t discFrames) const;
  // renderVoice, sector by sector while the voice follows an envelope, its level set at each.
  bool renderFollowing(int voice, float* mix, float* cueMix, int frames, int64_t at);
  // The preview engine's block, added to the cue sends.
  void addCuePreview(float* cueSum, int frames);
  // The cue bus of a block from its cue sends and its finished master mix.
  void mixCue(const float* master, float* cue, int frames);
  // The volume word the envelope the voice follows gives at `frame`, if it gives one.
  std::optional<uint32_t> followedWord(int voice, int64_t frame) const;
  void setFollowedLevel(int voice, int64_t frame);
  // Starts an armed voice if the voice it watches, rendered from `watchFrom` in this block, has reached
  // the arm's point: the offset in the block of its first frame, or -1.
  int fireArm(int voice, int64_t watchFrom, int frames);
  bool armedOn(int voice, int watch) const;
  /// After a voice's part of a block: counts the block's frames in which it stood at its own end.
  void countFramesPastEnd(int voice, int64_t silentFrames);
  /// After a block: a voice that has stopped at its own end takes up its plan.
  void takeUpPlan(int voice);
  /// After a block: a followed envelope that ends with the voice's play.
  void endFollowWithThePlay(int voice);
  bool endedByItself(int voice) const;
  int64_t currentFrame(int voice) const;
  void feedVoiceNow(int voice, int64_t frames);
  uint32_t nextSeq(int voice);

  const DiscReader::Mode mode_;
  VoiceStretch::Engine stretchEngine_ = VoiceStretch::Engine::finer;
  std::array<std::unique_ptr<Voice>, kVoices> voices_;
  SpscQueue<Command, kCommandQueueSize> commands_;
  std::array<std::atomic<uint32_t>, 3> volumeWords_;
  GainRamp masterGain_;
  bool sounding_ = false;  // the last block had a voice in it
  bool quiet_ = false;     // render thread: after the last render nothing plays or waits on an arm
  std::function<void()> wakeUp_;
  std::atomic<bool> rendering_{false};
  std::atomic<uint64_t> underruns_{0};
  std::atomic<int64_t> renderedFrames_{0};
  std::atomic<MasterTap*> taps_[2] = {nullptr, nullptr};  // by TapSlot
  std::atomic<bool> tapBusy_{false};  // a render pass holds the taps it loaded
  int64_t blockStart_ = 0;            // render thread: the engine frame of the block's first frame

  std::array<std::atomic<bool>, kVoices> cueSends_{};
  std::atomic<float> cueBlend_{0.0f};
  std::atomic<float> cueLevel_{1.0f};
  GainGlide cueBlendGlide_{0.0f};
  GainGlide cueLevelGlide_{1.0f};
  AudioEngine* cuePreview_ = nullptr;
  std::unique_ptr<float[]> cuePreviewMix_;

  // Render-thread scratch.
  std::unique_ptr<int16_t[]> samples_;
  std::unique_ptr<float[]> voiceSamples_;
  std::unique_ptr<float[]> gains_;
  std::unique_ptr<float[]> cueGains_;
  std::unique_ptr<float[]> cueSum_;
};

}  // namespace korbix
