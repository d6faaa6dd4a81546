#include "playback/transition_preview.h"

#include <algorithm>
#include <optional>

#include "discs/disc_source.h"
#include "engine/audio_engine.h"
#include "engine/envelope.h"
#include "runtime/ticker.h"
#include "set/entry_span.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"

namespace korbix {

namespace {

constexpr int kFirstVoice = 0;
constexpr int kNextVoice = 1;

/// The tempo entry `index` of `plan` plays at from `from` (its track's frames; its track starts on
/// the disc at `trackStart`). Without a plan (a set without sync data has none), the disc's own: a
/// voice of the pre-listen has no fader, and must not keep the tempo of a synced pre-listen before.
TempoPlan tempoOf(const std::vector<EntryPlan>& plan, int index, SampleFrames from, SampleFrames trackStart) {
  if (index < 0 || static_cast<size_t>(index) >= plan.size()) return TempoPlan{};
  return tempoPlanOf(plan[static_cast<size_t>(index)].tempo, from, trackStart);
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
  SampleFrames trackStart;  // the first sample of the entry's track
  SampleFrames from;
  SampleFrames to;        // exclusive
  SampleFrames discEnd;   // where the disc's audio ends
  SampleFrames handover;  // where the next entry starts: the entry's span's handover
  std::optional<Envelope> envelope;
  uint32_t startWord = AudioEngine::kFullVolume;
  // How fast it reads its disc, from its first sample.
  TempoPlan tempo;
};

/// The entry on its track of `disc` (which has it), from `from` (sample frames from the track's
/// start) up to `to`, handing over at `handover` (CD frames from the track's start); its envelope
/// from its first sample on.
TransitionPreview::Part TransitionPreview::partOf(const tSongShape& entry, const DiscSource& disc,
                                                  SampleFrames from, CdFrames to, CdFrames handover) {
  const TocTrack& track = *trackOf(disc, entry.trackNo);
  Part part;
  part.trackStart = samplesOfSector(track.startLba);
  part.discEnd = samplesOfSector(disc.toc().leadOutLba);
  part.from = part.trackStart + from;
  part.to = part.trackStart + samplesOf(to);
  part.handover = part.trackStart + samplesOf(handover);
  part.envelope = followedEnvelope(entry);
  if (const auto level = envelopeStartLevel(entry, cdFramesOf(from).count()))
    part.startWord = volumeWordOfLevel(*level);
  return part;
}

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
  return cdFramesOf(status.frame - heardTrackStart_).count();
}

void TransitionPreview::beginFollowing(const tSongShape* entry, SampleFrames trackStart) {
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

/// Where a part heard from `from` ends: kTailFrames later, or at `stop` when that comes first.
CdFrames tailEnd(CdFrames from, CdFrames stop) {
  return CdFrames(static_cast<int32_t>(
      std::min<int64_t>(stop.count(), int64_t{from.count()} + TransitionPreview::kTailFrames)));
}

/// The entry's span on its track of the disc; none when the disc has no such audio track.
std::optional<EntrySpan> spanOnDisc(const tSongShape& entry, const DiscSource& disc) {
  const TocTrack* track = trackOf(disc, entry.trackNo);
  if (track == nullptr) return std::nullopt;
  return entrySpan(entry, CdFrames(track->lengthSectors));
}

}  // namespace

QString TransitionPreview::start(const tSetMix& set, int index, CdFrames fromFrame) {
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

  // The selected entry, from where it was asked for to its stop, cut kTailFrames after its handover.
  // The span is the set player's, so what is heard here is what the set will play.
  const std::optional<EntrySpan> span = spanOnDisc(*entry, *firstDisc);
  // A set with sync data is heard as its plan plays it: a synced entry where and how fast it starts.
  const std::vector<EntryPlan> plan = set.hasSyncData() ? planOfSet(set) : std::vector<EntryPlan>{};
  const auto plannedStart = [&plan](int at, const tSongShape& e) {
    if (static_cast<size_t>(at) < plan.size()) return plan[static_cast<size_t>(at)].start;
    return samplesOf(std::max(CdFrames(e.startFrame), CdFrames()));
  };
  const SampleFrames from = fromFrame > CdFrames() ? samplesOf(fromFrame) : plannedStart(index, *entry);
  if (!span || span->emptyFrom(cdFramesOf(from)))
    return QStringLiteral("The selected entry plays nothing from there");
  // Asked for past its handover, the next entry starts at once.
  const CdFrames handover = std::max(span->handover, cdFramesOf(from));
  Part first = partOf(*entry, *firstDisc, from, tailEnd(handover, span->stop), handover);
  first.tempo = tempoOf(plan, index, from, first.trackStart);

  // The next entry from its start, for kTailFrames.
  std::optional<Part> second;
  if (next != nullptr) {
    const std::optional<EntrySpan> nextSpan = spanOnDisc(*next, *nextDisc);
    const SampleFrames nextFrom = plannedStart(index + 1, *next);
    const CdFrames nextFrame = cdFramesOf(nextFrom);
    if (nextSpan && !nextSpan->emptyFrom(nextFrame)) {
      second = partOf(*next, *nextDisc, nextFrom, tailEnd(nextFrame, nextSpan->stop), nextFrame);
      second->tempo = tempoOf(plan, index + 1, nextFrom, second->trackStart);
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
  if (next != nullptr && !engine_.seek(kNextVoice, next->from, next->discEnd))
    return QStringLiteral("The next entry's disc did not answer in time");
  engine_.setVolumeWord(kFirstVoice, first.startWord);
  if (first.envelope) engine_.followEnvelope(kFirstVoice, *first.envelope, first.trackStart);
  engine_.play(kFirstVoice, first.from, first.to, first.discEnd, first.tempo);
  if (next == nullptr) return {};
  engine_.setVolumeWord(kNextVoice, next->startWord);
  if (next->envelope) engine_.followEnvelope(kNextVoice, *next->envelope, next->trackStart);
  // Taken up after the play above, so the arm watches the selected entry's new position.
  armed_ = engine_.armStart(kNextVoice, next->from, next->to, kFirstVoice, first.handover, next->tempo);
  if (!armed_) {
    stop();
    return QStringLiteral("The next entry cannot be started on the mix point");
  }
  return {};
}

}  // namespace korbix
