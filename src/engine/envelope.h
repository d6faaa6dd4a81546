#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korbix {

/// One point of an entry's volume envelope: its centre x (one per second of the track) and its
/// level (0 silent, 25 full; a set file may hold anything).
struct EnvelopePoint {
  int32_t x = 0;
  int32_t level = 0;
};

/// An envelope as the engine follows it: its points in order, copied whole, so that the render
/// thread never shares memory with the window's widgets.
struct Envelope {
  static constexpr size_t kMostPoints = 16;
  std::array<EnvelopePoint, kMostPoints> points{};
  size_t count = 0;
};

/// The envelope's value at position `p` (CD frames from the start of the track) on the channel
/// scale, before truncation: linear between points, in 80-bit extended precision, step by step in
/// this order, so that level 25 gives exactly 255. None without points. No allocation, no lock:
/// the render thread may call it.
std::optional<long double> envelopeValue(const EnvelopePoint* points, size_t count, int32_t p);

/// The channel level the envelope sends at `p`: 1 to 255, or none (position 0, no points, or a
/// result of 0 or less or above 255, which leave the channel as it is).
std::optional<int32_t> envelopeSentLevel(const EnvelopePoint* points, size_t count, int32_t p);

/// A value of envelopeValue as a channel level: 1 to 255, or none.
std::optional<int32_t> sentLevel(long double v);

/// The volume word of a channel level: both sides at level * 256.
constexpr uint32_t volumeWordOfLevel(int32_t level) {
  const auto l = static_cast<uint32_t>(level);
  return (l << 8) | (l << 24);
}

}  // namespace korbix
