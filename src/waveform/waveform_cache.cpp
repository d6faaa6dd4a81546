#include "waveform/waveform_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdtime/cd_time.h"
#include "discs/disc_identity.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace {

constexpr char kMagic[4] = {'K', 'B', 'X', 'W'};
// Version 2 added the beat and the key after the columns; a file of version 1 has neither and is
// analysed again.
constexpr uint32_t kVersion = 2;
// Magic, version, columns, length, loudness.
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 4 + 8;
// Tempo, the changing-tempo flag, the first downbeat, the key, a spare byte, the beat count.
constexpr size_t kBeatHeaderBytes = 8 + 1 + 1 + 1 + 1 + 4;
constexpr size_t kBeatBytes = 4;
constexpr size_t kChecksumBytes = 4;
// No track of a CD is longer than this many columns (99:59:74), so a header that says more is
// damaged and never makes us allocate for it.
constexpr uint32_t kMostColumns = 100 * 60;
// Nor has any track more than this many beats a second (300 BPM), nor a tempo beyond a sane one.
constexpr uint32_t kMostBeatsPerSecond = 5;
constexpr double kMostBpm = 1000;
constexpr uint8_t kNoKey = 0;
constexpr int kKeys = 24;

// The hash so far can be passed in, so data hashed in pieces gives the same result as in one go;
// tocHash builds on that. The unsigned product is meant to wrap at 32 bits.
uint32_t fnv1a(const uint8_t* data, size_t size, uint32_t hash = 2166136261u) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 16777619u;
  }
  return hash;
}

void putU32(QByteArray& out, uint32_t v) {
  // Low byte first on any machine: 0x01020304 is written as 04 03 02 01, and getU32 puts it
  // together again.
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// A hash of the whole table of contents: two discs with one identity number (it sums lengths)
/// but other track layouts are told apart.
uint32_t tocHash(const DiscToc& toc) {
  uint32_t hash = 2166136261u;
  auto mix = [&hash](int32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    hash = fnv1a(bytes, 4, hash);
  };
  for (const TocTrack& t : toc.tracks) {
    mix(t.number);
    mix(t.startLba);
    mix(t.lengthSectors);
    mix(t.audio ? 1 : 0);
  }
  mix(toc.leadOutLba);
  return hash;
}

void putDouble(QByteArray& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  putU32(out, uint32_t(bits));
  putU32(out, uint32_t(bits >> 32));
}

double getDouble(const uint8_t* p) {
  const uint64_t bits = uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32;
  double v = 0;
  std::memcpy(&v, &bits, 8);
  return v;
}

/// The most beats a track of `lengthSectors` can hold.
uint32_t mostBeats(int32_t lengthSectors) {
  return uint32_t(lengthSectors / kFramesPerSecond + 1) * kMostBeatsPerSecond;
}

void encodeBeats(QByteArray& out, const TrackBeats& beats) {
  putDouble(out, beats.bpm);
  out.append(char(beats.tempoVaries ? 1 : 0));
  out.append(char(beats.firstDownbeat));
  out.append(char(beats.key ? 1 + beats.key->tonic + (beats.key->minor ? 12 : 0) : kNoKey));
  out.append(char(0));
  putU32(out, uint32_t(beats.beats.size()));
  for (SampleFrames b : beats.beats) putU32(out, uint32_t(b.count()));
}

/// The beat section at `p`, of `size` bytes, of a track of `lengthSectors`; nothing when it does
/// not hold what an analysis can make.
std::optional<TrackBeats> decodeBeats(const uint8_t* p, size_t size, int32_t lengthSectors) {
  if (size < kBeatHeaderBytes) return std::nullopt;
  TrackBeats beats;
  beats.bpm = getDouble(p);
  const uint8_t varies = p[8], downbeat = p[9], key = p[10];
  const uint32_t count = getU32(p + 12);
  if (!(beats.bpm >= 0 && beats.bpm <= kMostBpm) || varies > 1 || downbeat >= kBeatsPerBar || key > kKeys ||
      p[11] != 0 || size != kBeatHeaderBytes + size_t(count) * kBeatBytes ||
      (count == 0) != (beats.bpm == 0)) {
    return std::nullopt;
  }
  beats.tempoVaries = varies == 1;
  beats.firstDownbeat = downbeat;
  if (key != kNoKey) beats.key = MusicalKey{(key - 1) % 12, key > 12};
  const int64_t end = int64_t(lengthSectors) * kSamplesPerSector;
  for (uint32_t i = 0; i < count; ++i) {
    const SampleFrames at(getU32(p + kBeatHeaderBytes + size_t(i) * kBeatBytes));
    if (at.count() >= end || (!beats.beats.empty() && at <= beats.beats.back())) return std::nullopt;
    beats.beats.push_back(at);
  }
  return beats;
}

QByteArray encode(const TocTrack& track, const TrackWaveform& waveform) {
  QByteArray out;
  out.append(kMagic, 4);
  putU32(out, kVersion);
  putU32(out, uint32_t(waveform.columns()));
  putU32(out, uint32_t(track.lengthSectors));
  putDouble(out, waveform.loudness);
  out.append(reinterpret_cast<const char*>(waveform.peak.data()), waveform.columns());
  out.append(reinterpret_cast<const char*>(waveform.rms.data()), waveform.columns());
  encodeBeats(out, waveform.beats);
  putU32(out, fnv1a(reinterpret_cast<const uint8_t*>(out.constData()), size_t(out.size())));
  return out;
}

/// The bytes of the cache file at `path`, or none. Anything can stand at a cache file's name (a link
/// to a device, a FIFO): only a regular file is opened, without waiting, and only one of at most
/// `mostBytes` is read.
QByteArray readCacheFile(const std::string& path, size_t mostBytes) {
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) return {};
  struct stat info {};
  QByteArray bytes;
  if (::fstat(fd, &info) == 0 && info.st_size > 0 && size_t(info.st_size) <= mostBytes) {
    bytes.resize(qsizetype(info.st_size));
    if (!readFullyAt(fd, 0, size_t(bytes.size()), bytes.data())) bytes.clear();
  }
  ::close(fd);
  return bytes;
}

/// The size a file of track `track` can have at most.
size_t mostFileBytes(const TocTrack& track) {
  return kHeaderBytes + 2 * size_t(kMostColumns) + kBeatHeaderBytes +
         size_t(mostBeats(std::max(0, track.lengthSectors))) * kBeatBytes + kChecksumBytes;
}

std::optional<TrackWaveform> decode(const QByteArray& bytes, const TocTrack& track) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const size_t size = size_t(bytes.size());
  if (size < kHeaderBytes + kChecksumBytes || std::memcmp(p, kMagic, 4) != 0) return std::nullopt;
  if (getU32(p + 4) != kVersion) return std::nullopt;
  const uint32_t columns = getU32(p + 8);
  if (columns > kMostColumns || int(columns) != waveformColumns(track.lengthSectors)) return std::nullopt;
  if (getU32(p + 12) != uint32_t(track.lengthSectors)) return std::nullopt;
  const size_t beatsAt = kHeaderBytes + 2 * size_t(columns);
  if (size < beatsAt + kChecksumBytes) return std::nullopt;
  if (getU32(p + size - kChecksumBytes) != fnv1a(p, size - kChecksumBytes)) return std::nullopt;
  std::optional<TrackBeats> beats = decodeBeats(p + beatsAt, size - beatsAt - kChecksumBytes, track.lengthSectors);
  if (!beats) return std::nullopt;
  TrackWaveform waveform;
  waveform.loudness = getDouble(p + 16);
  const uint8_t* columnsAt = p + kHeaderBytes;
  waveform.peak.assign(columnsAt, columnsAt + columns);
  waveform.rms.assign(columnsAt + columns, columnsAt + 2 * columns);
  waveform.beats = std::move(*beats);
  return waveform;
}

}  // namespace

WaveformCache::WaveformCache(std::string folder) : folder_(std::move(folder)) {}

std::string WaveformCache::defaultFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative path is passed over like an unset one, since it would depend on the working
  // directory. An empty result switches load and store off.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korbix";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/korbix";
  return {};
}

std::string WaveformCache::fileOf(const DiscToc& toc, const TocTrack& track) const {
  char name[64];
  // Track 3 ends in "-t03.wave"; snprintf cuts a name that is too long instead of writing past the
  // buffer.
  std::snprintf(name, sizeof name, "%s-%08x-t%02d.wave", discIdentityText(discIdentityNumber(toc)).c_str(),
                unsigned(tocHash(toc)), track.number);
  return folder_ + "/" + name;
}

std::optional<TrackWaveform> WaveformCache::load(const DiscToc& toc, const TocTrack& track) const {
  if (folder_.empty()) return std::nullopt;
  // A sane file is a few kB; anything bigger than the longest track's can be is not ours.
  return decode(readCacheFile(fileOf(toc, track), mostFileBytes(track)), track);
}

std::optional<TrackWaveform> WaveformCache::loadByIdentity(const std::string& diskId, int number,
                                                          int32_t lengthSectors) const {
  // An identity as discs have them ("0012-ABCD"): anything else, from a damaged library, names no
  // file here and must not reach the file name pattern.
  constexpr size_t kLongestIdentity = 10;
  const bool identity = !diskId.empty() && diskId.size() <= kLongestIdentity &&
                        std::all_of(diskId.begin(), diskId.end(), [](char c) { return std::isxdigit(uint8_t(c)) || c == '-'; });
  if (folder_.empty() || !identity) return std::nullopt;
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, "%s-*-t%02d.wave", diskId.c_str(), number);
  const QDir folder(QString::fromStdString(folder_));
  const TocTrack track{number, 0, lengthSectors, true};
  for (const QString& name : folder.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name)) {
    const QByteArray bytes = readCacheFile(folder.filePath(name).toStdString(), mostFileBytes(track));
    if (std::optional<TrackWaveform> found = decode(bytes, track)) return found;
  }
  return std::nullopt;
}

bool WaveformCache::store(const DiscToc& toc, const TocTrack& track, const TrackWaveform& waveform) const {
  if (folder_.empty() || !QDir().mkpath(QString::fromStdString(folder_))) return false;
  // QSaveFile writes to a temporary file and puts it in place at commit, so an earlier file
  // survives a failed write.
  QSaveFile file(QString::fromStdString(fileOf(toc, track)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = encode(track, waveform);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace korbix
