/*
 * Simulates a CD drive whose position is computed from a clock instead of being scripted step by
 * step. Queries bring the position up to the clock's time, publish() writes the outcome into the
 * base class's scripted answers, and the base then returns them. Positions are kept as absolute
 * frames from the start of the disc and turned into packed track-relative words only for callers.
 * A change of disc, door or play state has to end in publish(), or the base would go on answering
 * with the old state.
 */
#include "clocked_cd_drive.h"

#include <numeric>

#include "cdtime/cd_time.h"

namespace korbix::test {

namespace {
constexpr int64_t kMsPerSecond = 1000;
}

ClockedCdDrive::ClockedCdDrive(const Clock& clock, std::string name)
    : ScriptedCdDevice(std::move(name)), clock_(clock) {
  publish();
}

uint32_t ClockedCdDrive::tmsf(int32_t track, int32_t frames) {
  return packTmsf(static_cast<uint32_t>(track), msfOfFrames(frames));
}

void ClockedCdDrive::insertDisc(const FakeDisc& disc) {
  trackFrames_.clear();
  for (const TocTrack& track : disc.toc().tracks) trackFrames_.push_back(track.lengthSectors);
  hasDisc_ = true;
  doorOpen_ = false;
  halt();
  frame_ = 0;
  std::vector<uint32_t> lengths;
  for (int32_t frames : trackFrames_) lengths.push_back(msfOfFrames(frames));
  setTracks(lengths);
  setIdentity(std::to_string(discIdentityNumber(disc.toc())));
  publish();
}

void ClockedCdDrive::removeDisc() {
  advance();
  halt();
  hasDisc_ = false;
  trackFrames_.clear();
  doorOpen_ = true;
  publish();
}

bool ClockedCdDrive::playing() {
  advance();
  return playing_;
}

int32_t ClockedCdDrive::discFrame() {
  advance();
  return frame_;
}

// The number of tracks summed is clamped to the disc, so one past the last track gives the whole
// length, which discLength() relies on. With tracks of 300 and 400 frames, track 2 starts at 300
// and track 3 would start at 700.
int32_t ClockedCdDrive::trackStart(int32_t track) const {
  const auto& t = trackFrames_;
  const auto count = std::min<size_t>(static_cast<size_t>(std::max(track - 1, 0)), t.size());
  return std::accumulate(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(count), 0);
}

int32_t ClockedCdDrive::discLength() const {
  return trackStart(static_cast<int32_t>(trackFrames_.size()) + 1);
}

std::optional<int32_t> ClockedCdDrive::absoluteOf(uint32_t word) const {
  const auto track = static_cast<int32_t>(tmsfTrack(word));
  if (track < 1 || track > static_cast<int32_t>(trackFrames_.size())) return std::nullopt;
  return trackStart(track) + framesOfMsf(tmsfMsf(word));
}

uint32_t ClockedCdDrive::tmsfOfAbsolute(int32_t frame) const {
  const auto& t = trackFrames_;
  int32_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    // The last track also takes frames at or past its end: with tracks of 300 and 400 frames,
    // frame 700 is track 2, frame 400.
    if (frame < start + t[i] || i + 1 == t.size()) return tmsf(static_cast<int32_t>(i) + 1, frame - start);
    start += t[i];
  }
  return tmsf(1, frame);
}

void ClockedCdDrive::advance() {
  if (!playing_) return;
  // From where the play began, so that the position keeps exactly 75 frames a second.
  const int64_t elapsedMs = clock_.nowMs() - startedMs_;
  // Division drops part frames: 20 ms gives 1 frame, 40 ms gives 3.
  frame_ = playFrom_ + static_cast<int32_t>(elapsedMs * kFramesPerSecond / kMsPerSecond);
  if (frame_ >= endFrame_) {
    frame_ = endFrame_;
    halt();
    // Set after halt(), which clears it.
    reachedEnd_ = true;
  }
  publish();
}

void ClockedCdDrive::halt() {
  playing_ = false;
  reachedEnd_ = false;
}

void ClockedCdDrive::publish() {
  if (!hasMedia()) {
    setMediaPresent(false);
    setMode(kModeNotReady);
    setPosition(std::nullopt);
    setCurrentTrack(std::nullopt);
    return;
  }
  setMediaPresent(true);
  setMode(playing_ ? kModePlay : kModeStop);
  uint32_t word = tmsfOfAbsolute(frame_);
  // A play that ended by itself on a track boundary is reported in the track it played. With a
  // first track of 300 frames, stopping at 300 gives track 1, frame 300, not track 2, frame 0.
  if (reachedEnd_ && frame_ > 0 && tmsfTrack(tmsfOfAbsolute(frame_ - 1)) != tmsfTrack(word)) {
    const auto played = static_cast<int32_t>(tmsfTrack(tmsfOfAbsolute(frame_ - 1)));
    word = tmsf(played, frame_ - trackStart(played));
  }
  setPosition(word);
  setCurrentTrack(tmsfTrack(word));
}

std::optional<uint32_t> ClockedCdDrive::mode() {
  advance();
  return ScriptedCdDevice::mode();
}

std::optional<uint32_t> ClockedCdDrive::position() {
  advance();
  return ScriptedCdDevice::position();
}

std::optional<uint32_t> ClockedCdDrive::currentTrack() {
  advance();
  return ScriptedCdDevice::currentTrack();
}

bool ClockedCdDrive::play(uint32_t from, uint32_t to) {
  ++commandCount_;
  if (!ScriptedCdDevice::play(from, to) || !hasMedia()) return false;
  // A `from` of 0 plays on from the present position, so that has to be current first.
  advance();
  if (from != 0) {
    const std::optional<int32_t> start = absoluteOf(from);
    if (!start) return false;
    frame_ = *start;
  }
  endFrame_ = discLength();
  if (to != 0) {
    const std::optional<int32_t> end = absoluteOf(to);
    if (!end) return false;
    endFrame_ = *end;
  }
  playing_ = frame_ < endFrame_;
  reachedEnd_ = false;
  // advance() measures from this frame and time, so the two are set together.
  playFrom_ = frame_;
  startedMs_ = clock_.nowMs();
  publish();
  if (onPlay_) onPlay_(startedMs_);
  return true;
}

bool ClockedCdDrive::stop() {
  ++commandCount_;
  if (!ScriptedCdDevice::stop() || !hasMedia()) return false;
  // halt() leaves frame_ as it is, so the time played since the last query is added first.
  advance();
  halt();
  publish();
  return true;
}

bool ClockedCdDrive::pause() {
  ++commandCount_;
  if (!ScriptedCdDevice::pause() || !hasMedia()) return false;
  advance();
  halt();
  publish();
  return true;
}

bool ClockedCdDrive::seek(uint32_t to) {
  ++commandCount_;
  if (!ScriptedCdDevice::seek(to) || !hasMedia()) return false;
  const std::optional<int32_t> target = absoluteOf(to);
  if (!target) return false;
  advance();
  halt();
  frame_ = *target;
  publish();
  return true;
}

bool ClockedCdDrive::setDoor(bool close) {
  ++commandCount_;
  if (!close) ++doorOpens_;
  if (!ScriptedCdDevice::setDoor(close)) return false;
  advance();
  if (!close) halt();
  doorOpen_ = !close;
  // Opening the door keeps hasDisc_, so closing it brings the same disc back, stopped at frame 0.
  if (close && hasDisc_) {
    halt();
    frame_ = 0;
  }
  publish();
  return true;
}

}  // namespace korbix::test
