#include "playback/transition_preview.h"

#include <algorithm>
#include <optional>

#include "discs/disc_source.h"
#include "engine/audio_engine.h"
#include "engine/envelope.h"
#include "runtime/ticker.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"

namespace korbix {

namespace {

constexpr int kFirstVoice = 0;
constexpr int kNextVoice = 1;

int64_t samplesOf(int64_t sector) {
  return sector * kSamplesPerSector;
}

const TocTrack* trackOf(const DiscSource& disc, int number) {
  for (const TocTrack& track : disc.toc().tracks) {
    if (track.number == number && track.audio) return &track;
  }
  return nullptr;
}

}  // namespace

/// One entry as a voice plays it, in disc sample frames.
struct TransitionPreview::Part {
  int64_t trackStart = 0;  // the first sample of the entry's track
  int64_t from = 0;
  int64_t to = 0;        // exclusive
  int64_t discEnd = 0;   // where the disc's audio ends
  int64_t handover = 0;  // where the next entry starts: the mix point, or the end when it comes first
  std::optional<Envelope> envelope;
  uint32_t startWord = AudioEngine::kFullVolume;
};

TransitionPreview::TransitionPreview(AudioEngine& engine, PreviewDiscOpener open, Ticker* follow,
                                     HeardPosition onHeard)
    : engine_(engine), open_(std::move(open)), follow_(follow), onHeard_(std::move(onHeard)) {
  if (follow_ != nullptr) {
    follow_->setInterval(kFollowMs);
    follow_->setOnTick([this] { tellHeard(); });
  }
}

TransitionPreview::~TransitionPreview() {
  // Whoever was told the position may be gone already.
  onHeard_ = nullptr;
  if (follow_ != nullptr) {
    follow_->setEnabled(false);
    follow_->setOnTick({});
  }
  stop();
  // The voices let go of the discs before they are closed.
  for (int voice : {kFirstVoice, kNextVoice}) engine_.setSource(voice, nullptr);
}

void TransitionPreview::stop() {
  if (armed_) engine_.disarm(kNextVoice);
  armed_ = false;
  engine_.stop(kFirstVoice);
  engine_.stop(kNextVoice);
  endFollowing();
}

std::optional<int32_t> TransitionPreview::heardFrame() const {
  if (heard_ == nullptr) return std::nullopt;
  const AudioEngine::VoiceStatus status = engine_.status(kFirstVoice);
  if (!status.playing) return std::nullopt;
  return static_cast<int32_t>((status.frame.count() - heardTrackStart_) / kSamplesPerSector);
}

void TransitionPreview::beginFollowing(const tSongShape* entry, int64_t trackStart) {
  heard_ = entry;
  heardTrackStart_ = trackStart;
  if (follow_ != nullptr) follow_->setEnabled(true);
  tellHeard();
}

void TransitionPreview::tellHeard() {
  const std::optional<int32_t> frame = heardFrame();
  if (!frame) {
    endFollowing();
    return;
  }
  if (onHeard_) onHeard_(heard_, *frame);
}

void TransitionPreview::endFollowing() {
  if (heard_ == nullptr) return;
  heard_ = nullptr;
  if (follow_ != nullptr) follow_->setEnabled(false);
  if (onHeard_) onHeard_(nullptr, 0);
}

bool TransitionPreview::playing() const {
  const bool waiting = armed_ && !engine_.armedStartLateness(kNextVoice);
  return waiting || engine_.status(kFirstVoice).playing || engine_.status(kNextVoice).playing;
}

namespace {

/// Where the entry stops in its track: its end mark or its track's end, whichever comes first;
/// none when that leaves nothing.
std::optional<int64_t> clampedEnd(const tSongShape& entry, const TocTrack& track) {
  const int32_t end = std::min(entry.endFrame, track.lengthSectors);
  if (end <= 0) return std::nullopt;
  return end;
}

}  // namespace

QString TransitionPreview::start(const tSetMix& set, int index, int32_t fromFrame) {
  stop();
  const tSongShape* entry = set.entry(index);
  if (entry == nullptr) return QStringLiteral("No entry is selected to pre-listen");
  const tSongShape* next = set.entry(index + 1);

  QString whyNot;
  std::unique_ptr<DiscSource> firstDisc = open_(entry->diskId.str(), whyNot);
  if (!firstDisc) return whyNot;
  std::unique_ptr<DiscSource> nextDisc;
  if (next != nullptr) {
    nextDisc = open_(next->diskId.str(), whyNot);
    if (!nextDisc) return whyNot;
  }

  // The selected entry, from where it was asked for to its end, cut kTailFrames after its mix point.
  const TocTrack* track = trackOf(*firstDisc, entry->trackNo);
  const std::optional<int64_t> end = track ? clampedEnd(*entry, *track) : std::nullopt;
  const int32_t from = fromFrame > 0 ? fromFrame : std::max(entry->startFrame, int32_t{0});
  if (!end || from >= *end) return QStringLiteral("The selected entry plays nothing from there");
  Part first;
  first.trackStart = samplesOf(track->startLba);
  first.discEnd = samplesOf(firstDisc->toc().leadOutLba);
  const int64_t handover = std::min<int64_t>(std::max(entry->mixFrame, from), *end);
  first.from = first.trackStart + samplesOf(from);
  first.handover = first.trackStart + samplesOf(handover);
  first.to = first.trackStart + samplesOf(std::min(*end, handover + kTailFrames));
  first.envelope = followedEnvelope(*entry);
  if (const auto level = envelopeStartLevel(*entry, from)) first.startWord = volumeWordOfLevel(*level);

  // The next entry from its start mark, for kTailFrames.
  std::optional<Part> second;
  if (next != nullptr) {
    const TocTrack* nextTrack = trackOf(*nextDisc, next->trackNo);
    const std::optional<int64_t> nextEnd = nextTrack ? clampedEnd(*next, *nextTrack) : std::nullopt;
    const int32_t nextFrom = std::max(next->startFrame, int32_t{0});
    if (nextEnd && nextFrom < *nextEnd) {
      Part part;
      part.trackStart = samplesOf(nextTrack->startLba);
      part.discEnd = samplesOf(nextDisc->toc().leadOutLba);
      part.from = part.trackStart + samplesOf(nextFrom);
      part.to = part.trackStart + samplesOf(std::min<int64_t>(*nextEnd, int64_t{nextFrom} + kTailFrames));
      part.envelope = followedEnvelope(*next);
      if (const auto level = envelopeStartLevel(*next, nextFrom)) part.startWord = volumeWordOfLevel(*level);
      second = part;
    }
  }

  // The voices take the new discs before the old ones are closed.
  engine_.setSource(kFirstVoice, firstDisc.get());
  engine_.setSource(kNextVoice, second ? nextDisc.get() : nullptr);
  discs_ = {std::move(firstDisc), std::move(nextDisc)};
  QString problem = startParts(first, second ? &*second : nullptr);
  if (problem.isEmpty()) beginFollowing(entry, first.trackStart);
  return problem;
}

QString TransitionPreview::startParts(const Part& first, const Part* next) {
  if (next != nullptr && !engine_.seek(kNextVoice, SampleFrames(next->from), SampleFrames(next->discEnd)))
    return QStringLiteral("The next entry's disc did not answer in time");
  engine_.setVolumeWord(kFirstVoice, first.startWord);
  if (first.envelope) engine_.followEnvelope(kFirstVoice, *first.envelope, SampleFrames(first.trackStart));
  engine_.play(kFirstVoice, SampleFrames(first.from), SampleFrames(first.to), SampleFrames(first.discEnd));
  if (next == nullptr) return {};
  engine_.setVolumeWord(kNextVoice, next->startWord);
  if (next->envelope) engine_.followEnvelope(kNextVoice, *next->envelope, SampleFrames(next->trackStart));
  // Taken up after the play above, so the arm watches the selected entry's new position.
  armed_ = engine_.armStart(kNextVoice, SampleFrames(next->from), SampleFrames(next->to), kFirstVoice,
                            SampleFrames(first.handover));
  if (!armed_) {
    stop();
    return QStringLiteral("The next entry cannot be started on the mix point");
  }
  return {};
}

}  // namespace korbix
