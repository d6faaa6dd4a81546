#include "recording/played_log.h"

#include <algorithm>

#include "engine/audio_engine.h"

namespace korbix {

PlayedLog::PlayedLog(const AudioEngine& engine) : engine_(engine) {
  for (int voice = 0; voice < kVoices; ++voice) placedStart_[voice] = engine.voiceStartedAt(voice);
}

void PlayedLog::entryStarted(int voice, std::string diskName, std::string trackName, bool armed) {
  if (voice < 0 || voice >= kVoices) return;
  pending_[voice] = {true, {SampleFrames(0), std::move(diskName), std::move(trackName), voice}};
  const SampleFrames startedAt = engine_.voiceStartedAt(voice);
  const SampleFrames now = engine_.renderedFrames();
  const bool soundedAlready =
      startedAt != placedStart_[voice] && (armed || now - startedAt <= kJustNowFrames);
  if (!soundedAlready) placedStart_[voice] = startedAt;  // the entry's start is still to come
  poll();
}

void PlayedLog::poll() {
  for (int voice = 0; voice < kVoices; ++voice) {
    Pending& p = pending_[voice];
    if (!p.waiting) continue;
    // The first start of this voice that no entry has taken yet.
    const SampleFrames startedAt = engine_.voiceStartedAt(voice);
    if (startedAt == placedStart_[voice]) continue;
    placedStart_[voice] = startedAt;
    p.entry.engineFrame = startedAt;
    p.waiting = false;
    // Entries of the two voices keep the order in which they were heard.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), startedAt,
                                     [](SampleFrames f, const PlayedEntry& e) { return f < e.engineFrame; });
    entries_.insert(at, std::move(p.entry));
  }
}

std::optional<PlayedEntry> PlayedLog::sounding() const {
  // Entries are in the order they were heard: the last one of a voice is the only one it can still play.
  bool seen[kVoices] = {};
  for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
    if (e->voice < 0 || e->voice >= kVoices || seen[e->voice]) continue;
    seen[e->voice] = true;
    // The voice still plays the start this entry took, not a later one by hand.
    if (engine_.voiceStartedAt(e->voice) == e->engineFrame && engine_.status(e->voice).playing) return *e;
  }
  return std::nullopt;
}

}  // namespace korbix
