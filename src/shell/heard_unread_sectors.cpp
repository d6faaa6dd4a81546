#include "shell/heard_unread_sectors.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "device/cd_drive.h"
#include "drives/virtual_drive.h"
#include "set/set_mix.h"

namespace korbix {

namespace {

// Stretches of silence heard less than this apart are told as one.
constexpr int64_t kJoinMs = 1000;

}  // namespace

void HeardUnreadSectors::check(int64_t setMs) {
  for (int deck = 0; deck < 2; ++deck) {
    const std::optional<size_t> inside = spanHeard(deck);
    // Left (or stopped) since the last look: it was heard up to the millisecond before this one,
    // however long ago that look was.
    if (inside_[deck] && inside_[deck] != inside) {
      if (const auto left = heard_.find({deck, *inside_[deck]}); left != heard_.end()) left->second.lastMs = setMs - 1;
    }
    inside_[deck] = inside;
    if (!inside) continue;
    const UnreadSectors::Span span = drives_[deck]->unreadSectors().spans()[*inside];
    const auto at = heard_.try_emplace({deck, *inside}, Heard{setMs, setMs, span.unread}).first;
    at->second.lastMs = setMs;
    at->second.unread = span.unread;  // a span grows as the reads go on
  }
}

std::optional<size_t> HeardUnreadSectors::spanHeard(int deck) const {
  VirtualDrive* drive = drives_[deck];
  if (drive == nullptr || drive->unreadSectors().count() == 0 || drive->disc() == nullptr) return std::nullopt;
  if (drive->mode() != kModePlay) return std::nullopt;
  const std::optional<int64_t> sector = drive->softwareDrive()->sectorHeard();
  if (!sector) return std::nullopt;
  const uint32_t disc = discIdentityNumber(drive->disc()->toc());
  const std::vector<UnreadSectors::Span> spans = drive->unreadSectors().spans();
  for (size_t i = 0; i < spans.size(); ++i) {
    const UnreadSectors::Span& span = spans[i];
    if (span.discIdentity == disc && *sector >= span.firstLba && *sector < span.endLba) return i;
  }
  return std::nullopt;
}

std::string HeardUnreadSectors::report() const {
  if (heard_.empty()) return {};
  uint64_t total = 0;
  QStringList where;
  for (int deck = 0; deck < 2; ++deck) {
    std::vector<Heard> stretches;
    for (const auto& [key, heard] : heard_) {
      if (key.first != deck) continue;
      total += heard.unread;
      stretches.push_back(heard);
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const Heard& a, const Heard& b) { return a.firstMs < b.firstMs; });
    std::vector<Heard> joined;
    for (const Heard& h : stretches) {
      if (!joined.empty() && h.firstMs <= joined.back().lastMs + kJoinMs) {
        joined.back().lastMs = std::max(joined.back().lastMs, h.lastMs);
      } else {
        joined.push_back(h);
      }
    }
    for (const Heard& h : joined) {
      where << QStringLiteral("CD%1 at %2-%3")
                   .arg(deck + 1)
                   .arg(setTimeText(h.firstMs / 1000), setTimeText((h.lastMs + 999) / 1000));
    }
  }
  return QStringLiteral("%1 unreadable sectors played as silence (%2 s): %3")
      .arg(total)
      .arg(static_cast<double>(total) / kFramesPerSecond, 0, 'f', 1)
      .arg(where.join(QStringLiteral(", ")))
      .toStdString();
}

}  // namespace korbix
