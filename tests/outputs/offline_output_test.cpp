#include "outputs/offline_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "cdtime/cd_time.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "test_discs.h"
#include "toc_builder.h"

namespace korbix {
namespace {

using test::FakeDisc;
using test::TocBuilder;

/// What the window's side can see of the engine, at the grain the drives report it: the sector a
/// voice is in, whether it plays, its arm and its last start, and the three volume words.
struct Seen {
  std::array<int64_t, 2> sector{};
  std::array<bool, 2> playing{};
  std::array<bool, 2> armHolds{};
  std::array<std::optional<SampleFrames>, 2> armedLateness;
  std::array<SampleFrames, 2> startedAt;
  std::array<uint32_t, 3> words{};
  bool operator==(const Seen&) const = default;
};

Seen look(const AudioEngine& engine) {
  Seen seen;
  for (int v = 0; v < 2; ++v) {
    const AudioEngine::VoiceStatus status = engine.status(v);
    seen.sector[v] = sectorOfSample(status.frame);
    seen.playing[v] = status.playing;
    seen.armHolds[v] = engine.armHolds(v);
    seen.armedLateness[v] = engine.armedStartLateness(v);
    seen.startedAt[v] = engine.voiceStartedAt(v);
  }
  for (int c = 0; c < 3; ++c) seen.words[c] = engine.volumeWord(c);
  return seen;
}

Envelope fadeOver(int32_t fromSecond, int32_t toSecond, int32_t fromLevel, int32_t toLevel) {
  Envelope envelope;
  envelope.points[0] = {fromSecond, fromLevel};
  envelope.points[1] = {toSecond, toLevel};
  envelope.count = 2;
  return envelope;
}

/// Two discs on one engine and a script of commands by the millisecond: the first voice plays
/// from inside a sector to a stop inside another, fading; the second is armed to start where the
/// first passes a point inside a sector two seconds on, and takes up an envelope while it plays; the master
/// is turned down.
class Rig {
 public:
  Rig()
      : disc0_(TocBuilder::seconds({30})),
        disc1_(TocBuilder::seconds({30})),
        output_(engine_, [this](const float* samples, int frames) {
          heard_.insert(heard_.end(), samples, samples + 2 * static_cast<ptrdiff_t>(frames));
        }) {
    engine_.setSource(0, &disc0_);
    engine_.setSource(1, &disc1_);
    const SampleFrames end = samplesOfSector(30 * kFramesPerSecond);
    script_[0] = [this, end] {
      engine_.play(0, SampleFrames(100), samplesOfSector(3 * kFramesPerSecond) + SampleFrames(123), end);
      engine_.followEnvelope(0, fadeOver(0, 3, 25, 2), SampleFrames(0));
      engine_.seek(1, SampleFrames(0), end);
      engine_.armStart(1, SampleFrames(0), end, 0, samplesOfSector(2 * kFramesPerSecond) + SampleFrames(300));
    };
    script_[2567] = [this] { engine_.followEnvelope(1, fadeOver(0, 4, 3, 25), SampleFrames(0)); };
    script_[3100] = [this] { engine_.setVolumeWord(AudioEngine::kMasterChannel, volumeWordOfLevel(128)); };
  }

  /// Runs the script to `endMs`, stepping to whatever `next` names after each step; returns what
  /// was seen after each step, each change at the time it was first seen.
  std::vector<std::pair<int64_t, Seen>> run(int64_t endMs, const std::function<int64_t(int64_t)>& next) {
    std::vector<std::pair<int64_t, Seen>> changes;
    for (int64_t now = 0;;) {
      if (const auto command = script_.find(now); command != script_.end()) command->second();
      const Seen seen = look(engine_);
      if (changes.empty() || !(changes.back().second == seen)) changes.emplace_back(now, seen);
      if (now >= endMs) break;
      now = std::min(endMs, next(now));
      output_.renderUntil(now);
      ++steps_;
    }
    return changes;
  }
  /// The next scripted command after `now`.
  int64_t nextCommand(int64_t now) const {
    const auto command = script_.upper_bound(now);
    return command == script_.end() ? INT64_MAX : command->first;
  }

  OfflineOutput& output() { return output_; }
  const std::vector<float>& heard() const { return heard_; }
  int steps() const { return steps_; }

 private:
  FakeDisc disc0_;
  FakeDisc disc1_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::vector<float> heard_;
  OfflineOutput output_;
  std::map<int64_t, std::function<void()>> script_;
  int steps_ = 0;
};

TEST(OfflineOutputTest, LeapingToEachNextChangeSeesEveryChangeAMillisecondStepSeesAndRendersTheSame) {
  constexpr int64_t kEndMs = 6000;
  Rig byMs;
  const auto everyMs = byMs.run(kEndMs, [](int64_t now) { return now + 1; });
  Rig byLeaps;
  const auto leaps = byLeaps.run(kEndMs, [&byLeaps](int64_t now) {
    return std::min(byLeaps.output().nextChangeMs().value_or(INT64_MAX), byLeaps.nextCommand(now));
  });

  // Each voice moving on sector by sector, the arm firing, both fades and the master's change.
  EXPECT_GT(everyMs.size(), 400u);
  ASSERT_EQ(leaps.size(), everyMs.size());
  for (size_t i = 0; i < everyMs.size(); ++i) {
    ASSERT_EQ(leaps[i].first, everyMs[i].first) << "change " << i;
    ASSERT_TRUE(leaps[i].second == everyMs[i].second)
        << "change " << i << " at " << everyMs[i].first << " ms";
  }
  EXPECT_TRUE(byLeaps.heard() == byMs.heard());
  EXPECT_EQ(byMs.steps(), kEndMs);
  EXPECT_LT(byLeaps.steps(), kEndMs / 5);
}

TEST(OfflineOutputTest, NothingIsDueWhileNothingPlaysOrWhileStopped) {
  AudioEngine engine(DiscReader::Mode::synchronous);
  FakeDisc disc(TocBuilder::seconds({30}));
  engine.setSource(0, &disc);
  OfflineOutput output(engine, {}, 1000);
  EXPECT_EQ(output.nextChangeMs(), std::nullopt);

  // From the start of a sector, the next one begins 588 frames on: 13.33 ms, so at 1014 ms.
  engine.play(0, SampleFrames(0), samplesOfSector(kFramesPerSecond), samplesOfSector(30 * kFramesPerSecond));
  output.renderUntil(1001);  // the voice has begun to sound: only its next sector is ahead
  EXPECT_EQ(output.nextChangeMs(), 1014);
  output.renderUntil(1014);
  EXPECT_EQ(engine.status(0).frame, samplesInMs(14));
  EXPECT_EQ(output.nextChangeMs(), 1027);
  output.stop();
  EXPECT_EQ(output.nextChangeMs(), std::nullopt);
}

}  // namespace
}  // namespace korbix
