#pragma once

// Set files written out by hand, byte by byte, so that the tests check the program's reader and
// writer against the format itself rather than against each other.

#include <QByteArray>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace korbix::test {

/// The signature every set file starts with.
inline const QByteArray kSetSignature("KORBIX-CDSET\x1A", 13);

inline QByteArray int32le(int32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian<qint32>(v, b.data());
  return b;
}

/// One entry record as the file holds it: its position, identity field, track, name, the frames
/// (length, start, end, mix) and its envelope's points.
inline QByteArray setRecord(int32_t position, const QByteArray& diskIdField, int32_t trackNo,
                            const QByteArray& name, std::array<int32_t, 4> frames,
                            const std::vector<std::pair<int32_t, int32_t>>& dots) {
  QByteArray r = int32le(position) + diskIdField + int32le(trackNo);
  r += static_cast<char>(name.size());
  r += name;
  for (int32_t f : frames) r += int32le(f);
  for (const auto& [x, level] : dots) r += int32le(x) + int32le(level);
  return r;
}

/// A 256-byte identity field: the length byte, the text, then whatever `rest` holds.
inline QByteArray diskIdField(const QByteArray& text, char rest) {
  QByteArray f(256, rest);
  f[0] = static_cast<char>(text.size());
  f.replace(1, text.size(), text);
  return f;
}

/// Ten points at full volume, evenly across an entry `width` seconds wide.
inline std::vector<std::pair<int32_t, int32_t>> flatDots(int width) {
  std::vector<std::pair<int32_t, int32_t>> dots;
  for (int i = 0; i < 10; ++i) dots.emplace_back(width * i / 9, 25);
  return dots;
}

}  // namespace korbix::test
