#include "waveform/waveform_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "scratch_folder_test.h"
#include "support/test_discs.h"
#include "waveform/waveform_analysis.h"

namespace korbix {
namespace {

class WaveformCacheTest : public test::ScratchFolderTest {
 protected:
  WaveformCacheTest() : ScratchFolderTest("korbix-wavecache-") {}

  TrackWaveform sample() {
    test::FakeDisc disc(test::TocBuilder::sectors({6 * kFramesPerSecond}), test::monoSamples([](int64_t f) {
                          return test::sineAt(f, 440, f < 3 * kCdSampleRate ? 0.2 : 0.7);
                        }));
    TrackWaveform w = *analyseTrack(disc, disc.toc().tracks[0]);
    // Six seconds are too short for a tempo: a beat made up for the file to hold.
    w.beats.bpm = 120;
    w.beats.firstDownbeat = 1;
    w.beats.key = MusicalKey{9, true};
    for (int b = 0; b < 4; ++b) w.beats.beats.push_back(SampleFrames(1000 + b * kCdSampleRate / 2));
    return w;
  }
  std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
};

TEST_F(WaveformCacheTest, WhatIsStoredComesBackInTheNamedFolder) {
  const WaveformCache cache(path("made/on/demand"));
  const DiscToc toc = test::TocBuilder::sectors({6 * kFramesPerSecond});
  const TrackWaveform w = sample();
  ASSERT_TRUE(cache.store(toc, toc.tracks[0], w));
  EXPECT_EQ(cache.load(toc, toc.tracks[0]), w);
  EXPECT_EQ(std::filesystem::path(cache.fileOf(toc, toc.tracks[0])).parent_path(),
            std::filesystem::path(path("made/on/demand")));
  // A few bytes a second: the file stays small.
  EXPECT_LT(std::filesystem::file_size(cache.fileOf(toc, toc.tracks[0])), 100u);
}

TEST_F(WaveformCacheTest, DefaultFolderFollowsTheUsersCacheHome) {
  const std::string savedXdg = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
  const bool hadXdg = getenv("XDG_CACHE_HOME") != nullptr;
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(WaveformCache::defaultFolder(), "/somewhere/cache/korbix");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(WaveformCache::defaultFolder(), std::string(getenv("HOME")) + "/.cache/korbix");
  if (hadXdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

TEST_F(WaveformCacheTest, DiscsWithOneIdentityNumberButOtherTracksAreKeptApart) {
  // The identity number sums track offsets and the length; these two share the length and count
  // but not the layout.
  const DiscToc a = test::TocBuilder::sectors({3 * kFramesPerSecond, 6 * kFramesPerSecond});
  const DiscToc b = test::TocBuilder::sectors({6 * kFramesPerSecond, 3 * kFramesPerSecond});
  const WaveformCache cache(path("c"));
  ASSERT_TRUE(cache.store(a, a.tracks[1], sample()));
  EXPECT_NE(cache.fileOf(a, a.tracks[1]), cache.fileOf(b, b.tracks[0]));
  EXPECT_FALSE(cache.load(b, b.tracks[0]));
  EXPECT_FALSE(cache.load(a, a.tracks[0]));
}

struct Damage {
  const char* what;
  std::function<std::string(std::string)> apply;
  /// The checksum made right again, so that what is checked is the damaged field itself.
  bool checksummed = false;
};

/// The file's checksum: FNV-1a over all bytes before it.
std::string withChecksum(std::string s) {
  s.resize(s.size() - 4);
  uint32_t hash = 2166136261u;
  for (char c : s) {
    hash ^= uint8_t(c);
    hash *= 16777619u;
  }
  for (int i = 0; i < 4; ++i) s += char((hash >> (8 * i)) & 0xFF);
  return s;
}

// Where the sample's fields are: a header of 24 bytes, 6 columns of peak and of RMS, then the beat
// section (tempo, flag, downbeat, key, spare, count, four beats), then the checksum.
constexpr size_t kBeatsAt = 24 + 2 * 6;
constexpr size_t kDownbeatAt = kBeatsAt + 9;
constexpr size_t kKeyAt = kBeatsAt + 10;
constexpr size_t kCountAt = kBeatsAt + 12;
constexpr size_t kFirstBeatAt = kBeatsAt + 16;

/// The file with byte `at` set to `value` (xor'ed with it when `flip`).
std::function<std::string(std::string)> byteSet(size_t at, char value, bool flip = false) {
  return [=](std::string s) {
    s.at(at) = flip ? char(s.at(at) ^ value) : value;
    return s;
  };
}

TEST_F(WaveformCacheTest, DamagedOrOldFileIsNeverTrusted) {
  const Damage damages[] = {
      {"cut short by one byte", [](std::string s) { return s.substr(0, s.size() - 1); }},
      {"cut short to its header", [](std::string s) { return s.substr(0, 24); }},
      {"empty", [](std::string) { return std::string(); }},
      {"a column changed", byteSet(26, 0x40, true)},
      {"the loudness changed", byteSet(17, 0x01, true)},
      {"a byte too many", [](std::string s) { return s + "x"; }},
      {"a newer version", byteSet(4, 3), true},
      {"an older version, made before the beats were kept",
       [](std::string s) { return byteSet(4, 1)(s).substr(0, kBeatsAt) + "...."; }, true},
      {"not ours", byteSet(0, 'X')},
      {"more beats counted than the file holds", byteSet(kCountAt, 5), true},
      {"beats that do not rise",
       [](std::string s) {
         std::swap_ranges(s.begin() + kFirstBeatAt, s.begin() + kFirstBeatAt + 4, s.begin() + kFirstBeatAt + 4);
         return s;
       },
       true},
      {"a beat past the track's end", byteSet(kFirstBeatAt + 3 * 4 + 3, 0x7F), true},
      {"a key that is none of the 24", byteSet(kKeyAt, 25), true},
      {"a bar of five", byteSet(kDownbeatAt, 4), true},
      {"a tempo that is not a number",
       [](std::string s) { return byteSet(kBeatsAt + 7, 0x7F)(byteSet(kBeatsAt + 6, char(0xF8))(s)); }, true},
  };
  const WaveformCache cache(path("c"));
  const DiscToc toc = test::TocBuilder::sectors({6 * kFramesPerSecond});
  ASSERT_TRUE(cache.store(toc, toc.tracks[0], sample()));
  const std::string file = cache.fileOf(toc, toc.tracks[0]);
  const std::string good = readFile(file);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    const std::string damaged = d.apply(good);
    writeFile(file, d.checksummed ? withChecksum(damaged) : damaged);
    EXPECT_FALSE(cache.load(toc, toc.tracks[0]));
  }
  writeFile(file, good);
  EXPECT_TRUE(cache.load(toc, toc.tracks[0]));
  // The checksum the table makes right is the file's own.
  writeFile(file, withChecksum(good));
  EXPECT_EQ(cache.load(toc, toc.tracks[0]), sample());
}

TEST_F(WaveformCacheTest, FileOfAnotherTrackLengthIsNotTaken) {
  const WaveformCache cache(path("c"));
  const DiscToc toc = test::TocBuilder::sectors({6 * kFramesPerSecond});
  ASSERT_TRUE(cache.store(toc, toc.tracks[0], sample()));
  TocTrack longer = toc.tracks[0];
  longer.lengthSectors += 1;
  DiscToc other = toc;
  other.tracks[0] = longer;
  std::filesystem::copy_file(cache.fileOf(toc, toc.tracks[0]), cache.fileOf(other, longer));
  EXPECT_FALSE(cache.load(other, longer));
}

TEST_F(WaveformCacheTest, ADiscKnownByItsIdentityAloneIsFoundByItsTracksNumberAndLength) {
  const WaveformCache cache(path("c"));
  const DiscToc toc = test::TocBuilder::sectors({3 * kFramesPerSecond, 6 * kFramesPerSecond});
  const std::string id = test::FakeDisc(toc).diskId();
  ASSERT_TRUE(cache.store(toc, toc.tracks[1], sample()));
  EXPECT_EQ(cache.loadByIdentity(id, 2, 6 * kFramesPerSecond), sample());
  EXPECT_FALSE(cache.loadByIdentity(id, 2, 6 * kFramesPerSecond + 1)) << "another length: another disc";
  EXPECT_FALSE(cache.loadByIdentity(id, 1, 6 * kFramesPerSecond)) << "another track";
  // An identity from a damaged library is no pattern to match files by.
  for (const std::string& bad : {std::string("*"), id.substr(0, 4) + "*", std::string("../c/") + id})
    EXPECT_FALSE(cache.loadByIdentity(bad, 2, 6 * kFramesPerSecond)) << bad;
}

TEST_F(WaveformCacheTest, NoFolderKeepsNothing) {
  const WaveformCache cache("");
  const DiscToc toc = test::TocBuilder::sectors({6 * kFramesPerSecond});
  EXPECT_FALSE(cache.store(toc, toc.tracks[0], sample()));
  EXPECT_FALSE(cache.load(toc, toc.tracks[0]));
}

}  // namespace
}  // namespace korbix
