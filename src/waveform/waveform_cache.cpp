#include "waveform/waveform_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "discs/disc_identity.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace {

constexpr char kMagic[4] = {'K', 'B', 'X', 'W'};
constexpr uint32_t kVersion = 1;
// Magic, version, columns, length, loudness.
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 4 + 8;
constexpr size_t kChecksumBytes = 4;
// No track of a CD is longer than this many columns (99:59:74), so a header that says more is
// damaged and never makes us allocate for it.
constexpr uint32_t kMostColumns = 100 * 60;

uint32_t fnv1a(const uint8_t* data, size_t size, uint32_t hash = 2166136261u) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 16777619u;
  }
  return hash;
}

void putU32(QByteArray& out, uint32_t v) {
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

QByteArray encode(const TocTrack& track, const TrackWaveform& waveform) {
  QByteArray out;
  out.append(kMagic, 4);
  putU32(out, kVersion);
  putU32(out, uint32_t(waveform.columns()));
  putU32(out, uint32_t(track.lengthSectors));
  uint64_t loudnessBits = 0;
  std::memcpy(&loudnessBits, &waveform.loudness, 8);
  putU32(out, uint32_t(loudnessBits));
  putU32(out, uint32_t(loudnessBits >> 32));
  out.append(reinterpret_cast<const char*>(waveform.peak.data()), waveform.columns());
  out.append(reinterpret_cast<const char*>(waveform.rms.data()), waveform.columns());
  putU32(out, fnv1a(reinterpret_cast<const uint8_t*>(out.constData()), size_t(out.size())));
  return out;
}

std::optional<TrackWaveform> decode(const QByteArray& bytes, const TocTrack& track) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const size_t size = size_t(bytes.size());
  if (size < kHeaderBytes + kChecksumBytes || std::memcmp(p, kMagic, 4) != 0) return std::nullopt;
  if (getU32(p + 4) != kVersion) return std::nullopt;
  const uint32_t columns = getU32(p + 8);
  if (columns > kMostColumns || int(columns) != waveformColumns(track.lengthSectors)) return std::nullopt;
  if (getU32(p + 12) != uint32_t(track.lengthSectors)) return std::nullopt;
  if (size != kHeaderBytes + 2 * size_t(columns) + kChecksumBytes) return std::nullopt;
  if (getU32(p + size - kChecksumBytes) != fnv1a(p, size - kChecksumBytes)) return std::nullopt;
  TrackWaveform waveform;
  const uint64_t loudnessBits = uint64_t(getU32(p + 16)) | uint64_t(getU32(p + 20)) << 32;
  std::memcpy(&waveform.loudness, &loudnessBits, 8);
  const uint8_t* columnsAt = p + kHeaderBytes;
  waveform.peak.assign(columnsAt, columnsAt + columns);
  waveform.rms.assign(columnsAt + columns, columnsAt + 2 * columns);
  return waveform;
}

}  // namespace

WaveformCache::WaveformCache(std::string folder) : folder_(std::move(folder)) {}

std::string WaveformCache::defaultFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korbix";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/korbix";
  return {};
}

std::string WaveformCache::fileOf(const DiscToc& toc, const TocTrack& track) const {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%08x-t%02d.wave", discIdentityText(discIdentityNumber(toc)).c_str(),
                unsigned(tocHash(toc)), track.number);
  return folder_ + "/" + name;
}

std::optional<TrackWaveform> WaveformCache::load(const DiscToc& toc, const TocTrack& track) const {
  if (folder_.empty()) return std::nullopt;
  // Anything can stand at a cache file's name (a link to a device, a FIFO): only a regular file is
  // opened, without waiting, and no more is read than the largest file of ours holds.
  std::string error;
  const int fd = openRegularFile(fileOf(toc, track), error);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  constexpr size_t kMostBytes = kHeaderBytes + 2 * kMostColumns + kChecksumBytes;
  QByteArray bytes;
  if (::fstat(fd, &info) == 0 && info.st_size > 0 && size_t(info.st_size) <= kMostBytes) {
    bytes.resize(qsizetype(info.st_size));
    if (!readFullyAt(fd, 0, size_t(bytes.size()), bytes.data())) bytes.clear();
  }
  ::close(fd);
  return decode(bytes, track);
}

bool WaveformCache::store(const DiscToc& toc, const TocTrack& track, const TrackWaveform& waveform) const {
  if (folder_.empty() || !QDir().mkpath(QString::fromStdString(folder_))) return false;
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
