#include "engine/audio_engine.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/audio_format.h"
#include "engine/volume_taper.h"

namespace korbix {

namespace {

// Room for the reader's target, one segment's worth of stale audio that the render thread has not
// stepped over yet, and the chunks in flight: a seek can then always buffer its full target at once.
constexpr int64_t kFeedCapacityFrames =
    2 * DiscReader::kTargetAheadFrames + 2 * int64_t{DiscReader::kReadChunkSectors} * kSamplesPerSector;

// A full command queue while an output renders means its callback has stalled; wait this long for
// it before dropping the command, so the user-interface thread never hangs on a dead sound card.
constexpr int kFullQueueRetries = 200;
constexpr auto kFullQueueRetryWait = std::chrono::milliseconds(1);

constexpr float kSampleScale = 1.0f / 32768.0f;

constexpr uint64_t kSeqMask = 0x7FFFFFFFu;

uint64_t packStatus(int64_t frame, bool playing, uint32_t seq) {
  return static_cast<uint64_t>(static_cast<uint32_t>(std::max<int64_t>(frame, 0))) |
         (playing ? uint64_t{1} << 32 : 0) | ((seq & kSeqMask) << 33);
}

}  // namespace

AudioEngine::Voice::Voice(DiscReader::Mode mode) : feed(kFeedCapacityFrames), reader(feed, mode) {}

AudioEngine::AudioEngine(DiscReader::Mode mode)
    : mode_(mode),
      samples_(std::make_unique<int16_t[]>(kBlockFrames * kChannels)),
      gains_(std::make_unique<float[]>(kBlockFrames)) {
  for (auto& voice : voices_) voice = std::make_unique<Voice>(mode);
  for (auto& word : volumeWords_) word.store(kFullVolume);
}

AudioEngine::~AudioEngine() = default;

// ---------------------------------------------------------------------------------------------
// Control side

uint32_t AudioEngine::nextSeq(int voice) {
  return ++voices_[voice]->control.seq;
}

void AudioEngine::post(Command command) {
  voices_[command.voice]->control.last = command;
  if (controlIsConsumer()) {
    takeCommands();
    apply(command);
    return;
  }
  for (int tries = 0; !commands_.push(command); ++tries) {
    if (tries == kFullQueueRetries) return;  // the callback is dead; nothing would hear it anyway
    std::this_thread::sleep_for(kFullQueueRetryWait);
  }
}

void AudioEngine::setRendering(bool rendering) {
  rendering_.store(rendering, std::memory_order_release);
  if (!rendering) takeCommands();  // what the last callback left behind
}

void AudioEngine::setSource(int voice, DiscSource* source) {
  stop(voice);
  voices_[voice]->reader.setSource(source);
  voices_[voice]->control.buffered = false;
}

void AudioEngine::play(int voice, int64_t fromFrame, int64_t toFrame, int64_t endFrame) {
  VoiceControl& control = voices_[voice]->control;
  const VoiceStatus now = status(voice);
  control.endFrame = endFrame;
  toFrame = std::min(toFrame, endFrame);
  if (control.buffered && !now.playing && now.frame == fromFrame) {
    // Stopped right there with the audio buffered: start with it, no gap.
    post(Command{Command::Kind::resume, static_cast<uint8_t>(voice), nextSeq(voice), control.generation,
                 fromFrame, toFrame});
    return;
  }
  const uint32_t generation = ++control.generation;
  post(Command{Command::Kind::play, static_cast<uint8_t>(voice), nextSeq(voice), generation, fromFrame,
               toFrame});
  voices_[voice]->reader.reposition(generation, fromFrame, endFrame);
  control.buffered = true;
}

void AudioEngine::resume(int voice, int64_t toFrame) {
  VoiceControl& control = voices_[voice]->control;
  const int64_t from = status(voice).frame;
  post(Command{Command::Kind::resume, static_cast<uint8_t>(voice), nextSeq(voice), control.generation, from,
               std::min(toFrame, control.endFrame)});
}

void AudioEngine::stop(int voice) {
  const int64_t at = status(voice).frame;
  post(Command{Command::Kind::stop, static_cast<uint8_t>(voice), nextSeq(voice),
               voices_[voice]->control.generation, at, at});
}

bool AudioEngine::seek(int voice, int64_t frame, int64_t endFrame) {
  Voice& v = *voices_[voice];
  const uint32_t generation = ++v.control.generation;
  v.control.endFrame = endFrame;
  post(Command{Command::Kind::cue, static_cast<uint8_t>(voice), nextSeq(voice), generation, frame, frame});
  v.reader.reposition(generation, frame, endFrame);
  v.control.buffered = true;
  if (synchronous()) {
    // Step over the stale audio as soon as the new segment begins, so that it never holds room.
    while (v.reader.pumpOnce(DiscReader::kSeekFilledFrames)) v.rt.inSegment = v.feed.enter(generation);
    v.rt.inSegment = v.feed.enter(generation);
    publish(voice);
    return true;
  }
  return v.reader.waitFilled(generation, kSeekTimeout, [&] {
    if (controlIsConsumer()) v.rt.inSegment = v.feed.enter(v.rt.generation);
  });
}

AudioEngine::VoiceStatus AudioEngine::status(int voice) const {
  const Voice& v = *voices_[voice];
  const uint64_t word = v.status.load(std::memory_order_acquire);
  const VoiceStatus published{static_cast<int64_t>(word & 0xFFFFFFFFu), ((word >> 32) & 1) != 0};
  if ((word >> 33) == (v.control.seq & kSeqMask)) return published;
  // The render thread has not taken up the last command yet: report it as done. Each command
  // carries the frame the voice stands at, or starts from, once it is taken up.
  const Command& last = v.control.last;
  const bool plays = last.kind == Command::Kind::play || last.kind == Command::Kind::resume;
  return {last.frame, plays && last.frame < last.toFrame};
}

void AudioEngine::setVolumeWord(int channel, uint32_t word) {
  volumeWords_[channel].store(word, std::memory_order_relaxed);
}

uint32_t AudioEngine::volumeWord(int channel) const {
  return volumeWords_[channel].load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Render side. Everything below runs on the render thread (or on the control thread while no
// output renders) and follows the real-time rules stated at render().

void AudioEngine::takeCommands() {
  while (const auto command = commands_.pop()) apply(*command);
}

void AudioEngine::apply(const Command& command) {
  Voice& v = *voices_[command.voice];
  VoiceRt& rt = v.rt;
  const bool wasPlaying = rt.playing;
  switch (command.kind) {
    case Command::Kind::cue:
    case Command::Kind::play:
      rt.generation = command.generation;
      rt.frame = command.frame;
      rt.toFrame = command.toFrame;
      rt.playing = command.kind == Command::Kind::play;
      break;
    case Command::Kind::resume:
      rt.toFrame = command.toFrame;
      rt.playing = true;
      break;
    case Command::Kind::stop:
      rt.playing = false;
      break;
  }
  // A resume of a voice that plays anyway goes on sounding; anything else begins afresh.
  if (!(command.kind == Command::Kind::resume && wasPlaying)) rt.started = false;
  rt.seq = command.seq;
  rt.inSegment = v.feed.enter(rt.generation);
  if (rt.playing && currentFrame(command.voice) >= rt.toFrame) rt.playing = false;
  publish(command.voice);
}

int64_t AudioEngine::currentFrame(int voice) const {
  const Voice& v = *voices_[voice];
  return v.rt.inSegment ? v.feed.discFrame() : v.rt.frame;
}

void AudioEngine::publish(int voice) {
  Voice& v = *voices_[voice];
  v.status.store(packStatus(currentFrame(voice), v.rt.playing, v.rt.seq), std::memory_order_release);
}

void AudioEngine::render(float* out, int frames) {
  // Real-time: with a sound card this is the device's callback. No lock, no allocation, no I/O, no
  // logging, no waiting: only atomics, the lock-free queues and the buffers made with the engine.
  takeCommands();
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    renderBlock(out + static_cast<ptrdiff_t>(done) * kChannels, n);
    done += n;
  }
  renderedFrames_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

void AudioEngine::feedVoiceNow(int voice, int64_t frames) {
  // Synchronous mode: read what this block needs now, on this thread.
  Voice& v = *voices_[voice];
  VoiceRt& rt = v.rt;
  for (;;) {
    rt.inSegment = v.feed.enter(rt.generation);
    if (!rt.playing) return;
    if (rt.inSegment && v.feed.readableFrames() >= std::min(frames, rt.toFrame - v.feed.discFrame())) return;
    if (!v.reader.pumpOnce()) return;
  }
}

void AudioEngine::renderBlock(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
  bool sounded = false;
  for (int voice = 0; voice < kVoices; ++voice) {
    if (synchronous()) feedVoiceNow(voice, frames);
    sounded = renderVoice(voice, out, frames) || sounded;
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
  for (int voice = 0; voice < kVoices; ++voice) publish(voice);
}

bool AudioEngine::renderVoice(int voice, float* mix, int frames) {
  Voice& v = *voices_[voice];
  VoiceRt& rt = v.rt;
  rt.inSegment = v.feed.enter(rt.generation);  // also steps over stale audio of a stopped voice
  const float gain = gainFromVolumeWord(volumeWords_[voice].load(std::memory_order_relaxed));
  // A voice that has not begun to sound can take a new gain at once.
  if (!rt.playing || !rt.inSegment || !rt.started) rt.gain.snap(gain);
  if (!rt.playing || !rt.inSegment) return false;  // stopped, or waiting for a reposition's first audio

  const int64_t wanted = std::min<int64_t>(frames, rt.toFrame - v.feed.discFrame());
  const int64_t got = v.feed.read(samples_.get(), std::max<int64_t>(wanted, 0));
  if (got > 0) {
    rt.started = true;
    rt.gain.aim(gain);
    rt.gain.fill(gains_.get(), static_cast<int>(got));
    const int16_t* s = samples_.get();
    for (int64_t i = 0; i < got; ++i) {
      const float g = gains_[i] * kSampleScale;
      mix[2 * i] += static_cast<float>(s[2 * i]) * g;
      mix[2 * i + 1] += static_cast<float>(s[2 * i + 1]) * g;
    }
  }
  // Short of audio before "to": the reader has fallen behind. The voice stays where it is, so what
  // is reported is still what has been heard, and goes on once the reader catches up.
  if (got < wanted && rt.started) underruns_.fetch_add(1, std::memory_order_relaxed);
  if (v.feed.discFrame() >= rt.toFrame) rt.playing = false;
  return got > 0;
}

}  // namespace korbix
