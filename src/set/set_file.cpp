#include "set/set_file.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace korbix {

namespace {

constexpr char kSignature[kSetSignatureSize] = {'K', 'O', 'R', 'B', 'I', 'X', '-',
                                                'C', 'D', 'S', 'E', 'T', 0x1A};
constexpr int kMaxNameBytes = 255;

/// Reads exactly `size` bytes; false when the file ends first.
bool readExact(QIODevice& in, void* into, qint64 size) {
  char* at = static_cast<char*>(into);
  while (size > 0) {
    const qint64 got = in.read(at, size);
    if (got <= 0) return false;
    at += got;
    size -= got;
  }
  return true;
}

bool readInt(QIODevice& in, int32_t& value) {
  uchar bytes[4];
  if (!readExact(in, bytes, 4)) return false;
  value = qFromLittleEndian<qint32>(bytes);
  return true;
}

bool readRecord(QIODevice& in, SetFileRecord& r) {
  if (!readInt(in, r.position)) return false;
  if (!readExact(in, r.diskId.bytes.data(), ShortString::kSize)) return false;
  if (!readInt(in, r.trackNo)) return false;
  uchar length = 0;
  if (!readExact(in, &length, 1)) return false;
  r.trackName.resize(length);
  if (length > 0 && !readExact(in, r.trackName.data(), length)) return false;
  if (!readInt(in, r.lengthFrames) || !readInt(in, r.startFrame) || !readInt(in, r.endFrame) ||
      !readInt(in, r.mixFrame)) {
    return false;
  }
  for (SetFileDot& dot : r.dots) {
    if (!readInt(in, dot.x) || !readInt(in, dot.level)) return false;
  }
  return true;
}

void appendInt(QByteArray& out, int32_t value) {
  uchar bytes[4];
  qToLittleEndian<qint32>(value, bytes);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

bool writeAll(QIODevice& out, const QByteArray& bytes) {
  return out.write(bytes) == bytes.size();
}

}  // namespace

SetFileStatus readSetFile(QIODevice& in, const std::function<void(const SetFileRecord&)>& onRecord) {
  char signature[kSetSignatureSize];
  if (!readExact(in, signature, kSetSignatureSize)) return SetFileStatus::ReadError;
  if (std::memcmp(signature, kSignature, kSetSignatureSize) != 0) return SetFileStatus::WrongFormat;
  int32_t count = 0;
  if (!readInt(in, count)) return SetFileStatus::ReadError;
  // One record at a time: a count field of two billion costs nothing until records really follow.
  for (; count > 0; --count) {
    SetFileRecord record;
    if (!readRecord(in, record)) return SetFileStatus::ReadError;
    onRecord(record);
  }
  // More bytes than the count accounts for are entries the file holds but its count leaves out (or
  // a negative count in front of entries): taken as whole, the file would be saved without them.
  char extra = 0;
  if (in.read(&extra, 1) > 0) return SetFileStatus::WrongFormat;
  return SetFileStatus::Ok;
}

bool writeSetHeader(QIODevice& out, int32_t count) {
  QByteArray bytes(kSignature, kSetSignatureSize);
  appendInt(bytes, count);
  return writeAll(out, bytes);
}

bool writeSetRecord(QIODevice& out, const SetFileRecord& r) {
  const QByteArray name = r.trackName.left(kMaxNameBytes);
  QByteArray bytes;
  bytes.reserve(kSetRecordFixedSize + name.size());
  appendInt(bytes, r.position);
  bytes.append(reinterpret_cast<const char*>(r.diskId.bytes.data()), ShortString::kSize);
  appendInt(bytes, r.trackNo);
  bytes.append(static_cast<char>(static_cast<uchar>(name.size())));
  bytes.append(name);
  appendInt(bytes, r.lengthFrames);
  appendInt(bytes, r.startFrame);
  appendInt(bytes, r.endFrame);
  appendInt(bytes, r.mixFrame);
  for (const SetFileDot& dot : r.dots) {
    appendInt(bytes, dot.x);
    appendInt(bytes, dot.level);
  }
  return writeAll(out, bytes);
}

}  // namespace korbix
