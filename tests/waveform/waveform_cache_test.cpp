#include "waveform/waveform_cache.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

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
  // Copied into a string because the pointer from getenv() may not survive the setenv() below.
  const std::string savedXdg = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
  const bool hadXdg = getenv("XDG_CACHE_HOME") != nullptr;
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(WaveformCache::defaultFolder(), "/somewhere/cache/korbix");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(WaveformCache::defaultFolder(), std::string(getenv("HOME")) + "/.cache/korbix");
  // If the variable was not set at the start, the unsetenv() above has already put things back.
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

/// What a cache entry may be on the disk besides the file the cache wrote: made by `make` at the
/// entry's path, with the good file's bytes at hand.
struct CacheEntry {
  const char* kind;
  std::function<void(const std::string& entry, const std::string& goodBytes, const std::string& scratch)>
      make;
  bool loads;
};

void PrintTo(const CacheEntry& entry, std::ostream* out) {
  *out << entry.kind;
}

/// Where a socket is made: its path must be short, so it lives in /tmp and the entry links to it.
std::string socketPath() {
  return "/tmp/korbix-socket-" + std::to_string(::getpid());
}

void writeBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class CacheEntries : public WaveformCacheTest, public testing::WithParamInterface<CacheEntry> {};

TEST_P(CacheEntries, AreReadOnlyAsTheFilesTheCacheWritesAndNeverWaitedFor) {
  const CacheEntry& entry = GetParam();
  const WaveformCache cache(path("c"));
  const DiscToc toc = test::TocBuilder::sectors({6 * kFramesPerSecond});
  const TrackWaveform good = sample();
  ASSERT_TRUE(cache.store(toc, toc.tracks[0], good));
  const std::string file = cache.fileOf(toc, toc.tracks[0]);
  const std::string bytes = readFile(file);
  std::filesystem::remove(file);
  entry.make(file, bytes, path(""));
  // On a thread of its own, left behind if it never returns, so that a load that waits (a FIFO
  // without a writer) fails the test instead of holding it: a minute is far beyond what reading a
  // few bytes takes.
  auto result = std::make_shared<std::promise<std::optional<TrackWaveform>>>();
  std::future<std::optional<TrackWaveform>> loaded = result->get_future();
  std::thread([result, cache, toc] { result->set_value(cache.load(toc, toc.tracks[0])); }).detach();
  ASSERT_EQ(loaded.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "the load waits";
  const std::optional<TrackWaveform> waveform = loaded.get();
  EXPECT_EQ(waveform.has_value(), entry.loads);
  if (waveform) EXPECT_EQ(*waveform, good);
  std::filesystem::remove(socketPath());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CacheEntries,
    testing::Values(
        CacheEntry{"TheFileItself", [](const auto& e, const auto& b, const auto&) { writeBytes(e, b); },
                   true},
        CacheEntry{"ALinkToTheFile",
                   [](const auto& e, const auto& b, const auto& scratch) {
                     writeBytes(scratch + "elsewhere.wave", b);
                     std::filesystem::create_symlink(scratch + "elsewhere.wave", e);
                   },
                   true},
        CacheEntry{
            "ALinkToDevZero",
            [](const auto& e, const auto&, const auto&) { std::filesystem::create_symlink("/dev/zero", e); },
            false},
        CacheEntry{"ALinkToDevUrandom",
                   [](const auto& e, const auto&, const auto&) {
                     std::filesystem::create_symlink("/dev/urandom", e);
                   },
                   false},
        CacheEntry{
            "ALinkToDevNull",
            [](const auto& e, const auto&, const auto&) { std::filesystem::create_symlink("/dev/null", e); },
            false},
        CacheEntry{"AFifo",
                   [](const auto& e, const auto&, const auto&) { ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0); },
                   false},
        CacheEntry{"AFolder",
                   [](const auto& e, const auto&, const auto&) { std::filesystem::create_directory(e); },
                   false},
        CacheEntry{"ALinkToASocket",
                   [](const auto& e, const auto&, const auto&) {
                     std::filesystem::remove(socketPath());
                     const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     std::strcpy(address.sun_path, socketPath().c_str());
                     ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                     ::close(fd);
                     std::filesystem::create_symlink(socketPath(), e);
                   },
                   false},
        CacheEntry{"ADanglingLink",
                   [](const auto& e, const auto&, const auto& scratch) {
                     std::filesystem::create_symlink(scratch + "gone.wave", e);
                   },
                   false},
        CacheEntry{"AHugeFileThatStartsLikeOurs",
                   [](const auto& e, const auto& b, const auto&) {
                     writeBytes(e, b);
                     std::filesystem::resize_file(e, 1LL << 34);  // 16 GiB, sparse
                   },
                   false}));

TEST_F(WaveformCacheTest, NoFolderKeepsNothing) {
  const WaveformCache cache("");
  const DiscToc toc = test::TocBuilder::sectors({6 * kFramesPerSecond});
  EXPECT_FALSE(cache.store(toc, toc.tracks[0], sample()));
  EXPECT_FALSE(cache.load(toc, toc.tracks[0]));
}

}  // namespace
}  // namespace korbix
