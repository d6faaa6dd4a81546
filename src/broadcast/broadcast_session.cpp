/*
 * Turns the audio waiting in a tap into encoded pages and hands them to a server connection, one
 * call of pass() at a time. A pass first advances the connection state, then empties the tap
 * through encodeTaken() and encodeOnAir() into pages_, tops up with silence if the engine has gone
 * quiet, and sends pages_ when on air. Audio taken while no stream is open is dropped, yet the
 * engine frame count and the titles still move on, so a reconnect opens under the title then
 * playing. mutex_ guards the titles and status fields that other threads reach; finish() belongs
 * after the last pass.
 */
#include "broadcast/broadcast_session.h"

#include <algorithm>
#include <limits>

#include "engine/audio_format.h"
#include "engine/master_tap.h"

namespace korbix {

namespace {

// Sizes both buffer_ and the block of zeros in silence(), so neither a read nor a silent chunk may
// exceed it.
constexpr int64_t kReadFrames = 4096;
constexpr int64_t kLongestRetryMs = 30000;
// The quiet is filled up to this far behind the wall clock, so that the music, when it comes back,
// follows the silence without a jump.
constexpr int64_t kQuietLagFrames = kSampleRate / 5;

const float* silence() {
  static const std::vector<float> zeros(static_cast<size_t>(kReadFrames) * kChannels, 0.0f);
  return zeros.data();
}

}  // namespace

std::string BroadcastStatus::text() const {
  switch (state) {
    case State::off:
      return {};
    case State::connecting:
      return "connecting…";
    case State::onAir:
      return "on air";
    case State::reconnecting:
      return "reconnecting in " + std::to_string(retryInSeconds) + " s";
    case State::refused:
      return "refused: wrong password";
  }
  return {};
}

BroadcastSession::BroadcastSession(MasterTap& tap, std::unique_ptr<StreamEncoder> encoder,
                                   std::unique_ptr<StreamConnection> connection)
    : tap_(tap),
      encoder_(std::move(encoder)),
      connection_(std::move(connection)),
      buffer_(static_cast<size_t>(kReadFrames) * kChannels) {}

BroadcastSession::~BroadcastSession() = default;

// Doubles from 1 s with each failure after the first: 2 failures give 2000, 5 give 16000, and 6
// reach 32000, which is cut to 30000. The loop stops once the limit is passed, so a long outage
// cannot overflow the delay.
int64_t BroadcastSession::retryDelayMs(int failedAttempts) {
  int64_t delay = 1000;
  for (int i = 1; i < failedAttempts && delay < kLongestRetryMs; ++i) delay *= 2;
  return std::min(delay, kLongestRetryMs);
}

void BroadcastSession::titleAt(SampleFrames frame, StreamTitle title) {
  const std::lock_guard lock(mutex_);
  titles_.push_back({frame.count(), std::move(title)});
}

void BroadcastSession::pass(int64_t nowMs) {
  {
    const std::lock_guard lock(mutex_);
    statusNowMs_ = nowMs;
  }
  moveConnectionOn(nowMs);
  for (;;) {
    // Asked before every read, so that a gap's silence lands ahead of the audio read next. With
    // 8000 frames of quiet already sent, a gap of 10000 encodes only the other 2000, while a known
    // engine frame still moves by all 10000.
    if (const int64_t gap = tap_.takeGap(); gap > 0) {
      // Frames the engine rendered (or passed while quiet) that the tap did not carry: the quiet
      // already sent stands for as much of it as it can.
      const int64_t covered = std::min(silenceAhead_, gap);
      silenceAhead_ -= covered;
      if (takenEngineFrame_ >= 0) takenEngineFrame_ += covered;
      encodeTaken(nullptr, gap - covered);
      continue;
    }
    const int64_t frames = tap_.read(buffer_.data(), kReadFrames);
    if (frames == 0) break;
    // Learnt once, from the first audio; after that it is counted forward, here for covered gaps
    // and in encodeTaken() for the rest.
    if (takenEngineFrame_ < 0) takenEngineFrame_ = tap_.firstEngineFrame().count();
    // Real audio ends the quiet stretch: silence no gap has claimed by now must not be deducted
    // from a later one.
    silenceAhead_ = 0;
    lastAudioMs_ = nowMs;
    encodeTaken(buffer_.data(), frames);
  }
  fillQuiet(nowMs);
  // Read without the lock, because status_ is written only in setState(), on this same thread.
  if (status_.state == BroadcastStatus::State::onAir) {
    const bool sent = connection_->send(pages_);
    pages_.clear();
    if (!sent) lostConnection(nowMs);
  }
  pages_.clear();
}

void BroadcastSession::finish() {
  if (status_.state == BroadcastStatus::State::onAir) {
    encoder_->endStream(pages_);
    connection_->send(pages_);
  }
  pages_.clear();
  connection_->close();
  setState(BroadcastStatus::State::off);
}

BroadcastStatus BroadcastSession::status() const {
  const std::lock_guard lock(mutex_);
  BroadcastStatus status = status_;
  // Rounded up, so 1 ms left still shows as 1 s. The time is that of the latest pass, since
  // callers here bring no clock.
  if (status.state == BroadcastStatus::State::reconnecting)
    status.retryInSeconds = static_cast<int>(std::max<int64_t>(0, (statusRetryAtMs_ - statusNowMs_ + 999) / 1000));
  return status;
}

void BroadcastSession::connect(int64_t nowMs) {
  connection_->open();
  connectingSinceMs_ = nowMs;
  setState(BroadcastStatus::State::connecting);
}

void BroadcastSession::moveConnectionOn(int64_t nowMs) {
  switch (status_.state) {
    case BroadcastStatus::State::off:
    case BroadcastStatus::State::reconnecting:
      // retryAtMs_ starts at 0, so the first pass connects at once; the fall-through then polls
      // the new attempt in the same pass.
      if (nowMs >= retryAtMs_) connect(nowMs);
      if (status_.state != BroadcastStatus::State::connecting) return;
      [[fallthrough]];
    case BroadcastStatus::State::connecting: {
      const StreamConnection::State state = connection_->poll();
      if (state == StreamConnection::State::connected) {
        failedAttempts_ = 0;
        connections_.fetch_add(1, std::memory_order_relaxed);
        onAirSinceMs_ = nowMs;
        // Gives the engine a full kQuietFillAfterMs from now before silence is filled in, however
        // long it was quiet before the connection stood.
        lastAudioMs_ = nowMs;
        framesSinceOnAir_ = 0;
        // A listener who joins a new connection needs the headers: the stream starts afresh, under
        // the title that plays.
        encoder_->beginStream(currentTitle_, pages_);
        streamBegun_ = true;
        setState(BroadcastStatus::State::onAir);
      } else if (state == StreamConnection::State::refused) {
        // The switch has no way out of this state, so a refusal is not retried, though pass() goes
        // on emptying the tap.
        setState(BroadcastStatus::State::refused);
      } else if (state == StreamConnection::State::failed ||
                 (state == StreamConnection::State::connecting && nowMs - connectingSinceMs_ > kConnectTimeoutMs)) {
        lostConnection(nowMs);
      }
      return;
    }
    case BroadcastStatus::State::onAir:
    case BroadcastStatus::State::refused:
      return;
  }
}

void BroadcastSession::lostConnection(int64_t nowMs) {
  connection_->close();
  // The old stream must end here, or the next beginStream() would chain onto it instead of opening
  // afresh for the new connection.
  if (streamBegun_) {
    std::string unsent;
    encoder_->endStream(unsent);  // nobody to send it to
    streamBegun_ = false;
  }
  pages_.clear();
  ++failedAttempts_;
  retryAtMs_ = nowMs + retryDelayMs(failedAttempts_);
  setState(BroadcastStatus::State::reconnecting, retryAtMs_);
}

void BroadcastSession::encodeTaken(const float* samples, int64_t frames) {
  for (int64_t done = 0; done < frames;) {
    int64_t nextTitle = std::numeric_limits<int64_t>::max();
    {
      const std::lock_guard lock(mutex_);
      bool changed = false;
      // Titles that are already due collapse into the last of them, with one new stream. Before
      // the first audio the engine frame is unknown, and every queued title counts as due.
      while (!titles_.empty() && (takenEngineFrame_ < 0 || titles_.front().engineFrame <= takenEngineFrame_)) {
        currentTitle_ = std::move(titles_.front().title);
        titles_.pop_front();
        changed = true;
      }
      if (!titles_.empty()) nextTitle = titles_.front().engineFrame;
      if (changed && streamBegun_) encoder_->beginStream(currentTitle_, pages_);
    }
    // Stops short of the next title: at engine frame 1000 with a title at 1500, a block of 4096 is
    // encoded as 500 frames, then 3596 under the new title. What stays queued lies beyond the
    // current frame, so n is at least 1 and the loop ends.
    const int64_t n = takenEngineFrame_ < 0 ? frames - done : std::min(frames - done, nextTitle - takenEngineFrame_);
    encodeOnAir(samples != nullptr ? samples + done * kChannels : nullptr, n);
    if (takenEngineFrame_ >= 0) takenEngineFrame_ += n;
    done += n;
  }
}

void BroadcastSession::encodeOnAir(const float* samples, int64_t frames) {
  if (!streamBegun_ || frames <= 0) return;
  if (samples != nullptr) {
    encoder_->encode(samples, frames, pages_);
  } else {
    for (int64_t done = 0; done < frames; done += kReadFrames)
      encoder_->encode(silence(), std::min(kReadFrames, frames - done), pages_);
  }
  framesSinceOnAir_ += frames;
  framesSent_.fetch_add(frames, std::memory_order_relaxed);
}

void BroadcastSession::fillQuiet(int64_t nowMs) {
  if (!streamBegun_ || nowMs - lastAudioMs_ < kQuietFillAfterMs) return;
  const int64_t wallFrames = (nowMs - onAirSinceMs_) * kSampleRate / 1000;
  // Three seconds on air with 1.5 s encoded leaves 3 - 0.2 - 1.5 = 1.3 s due. lastAudioMs_ stays
  // untouched, so later passes keep topping up by the time elapsed.
  const int64_t due = wallFrames - kQuietLagFrames - framesSinceOnAir_;
  if (due <= 0) return;
  encodeOnAir(nullptr, due);
  silenceAhead_ += due;
}

void BroadcastSession::setState(BroadcastStatus::State state, int64_t retryAtMs) {
  const std::lock_guard lock(mutex_);
  status_.state = state;
  statusRetryAtMs_ = retryAtMs;
  // lostConnection() has closed the connection by this point, so the text is what error() gives
  // after close().
  status_.error = state == BroadcastStatus::State::onAir || state == BroadcastStatus::State::off
                      ? std::string()
                      : connection_->error();
}

}  // namespace korbix
