#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>

#include "set/short_string.h"

class QIODevice;

namespace korbix {

// The set file: a 17-byte header (13 signature bytes, the entry count N) and N entry records of
// 361 + L bytes each (L = the length of the track name). Integers are 32-bit signed little-endian.

inline constexpr int kSetSignatureSize = 13;
inline constexpr int kSetHeaderSize = kSetSignatureSize + 4;
/// A record's size without its track name's characters.
inline constexpr int kSetRecordFixedSize = 361;
inline constexpr int kDotsPerEntry = 10;

struct SetFileDot {
  int32_t x = 0;  // centre x in the entry's pixels
  int32_t level = 0;
  bool operator==(const SetFileDot&) const = default;
};

/// One entry as the file holds it. The track name stays in the file's bytes here; the set decodes it.
struct SetFileRecord {
  int32_t position = 0;  // the entry's place when written; not used when reading
  ShortString diskId;
  int32_t trackNo = 0;
  QByteArray trackName;  // at most 255 bytes
  int32_t lengthFrames = 0;
  int32_t startFrame = 0;
  int32_t endFrame = 0;
  int32_t mixFrame = 0;
  std::array<SetFileDot, kDotsPerEntry> dots{};
  bool operator==(const SetFileRecord&) const = default;
};

enum class SetFileStatus { Ok, WrongFormat, ReadError };

/// The failure texts of a load, as the user sees them.
inline constexpr const char* kWrongFileFormat = "Wrong file format";
inline constexpr const char* kStreamReadError = "Stream read error";

/// Reads a set file from `in`, handing each complete record to `onRecord` in file order. Stops at
/// the first failure; the record being read then is not handed on. Bytes after the counted records
/// (after the header when N is 0 or below) make the file WrongFormat, once the records are handed on. Memory
/// stays bounded by one record whatever the count field says: a count larger than the file ends in ReadError.
SetFileStatus readSetFile(QIODevice& in, const std::function<void(const SetFileRecord&)>& onRecord);

/// Writes the header for `count` records; false when the device refused a byte.
bool writeSetHeader(QIODevice& out, int32_t count);
/// Writes one record (its track name cut to 255 bytes); false when the device refused a byte.
bool writeSetRecord(QIODevice& out, const SetFileRecord& record);

}  // namespace korbix
