#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "set/entry_span.h"

namespace korbix {

/// What a set keeps beside its set file, whose format has no room for it: which entries are synced,
/// how the synced transitions glide back, and each deck's key lock. A set without any of it has no
/// sync file, and its set file is what it always was.
struct SetSyncData {
  /// An entry marked "Sync", by its place in the set and, to tell a set file changed behind the
  /// sync file's back, its disc and track.
  struct Mark {
    int index = 0;
    std::string diskId;
    int32_t trackNo = 0;
    bool operator==(const Mark&) const = default;
  };
  int entryCount = 0;
  SyncChoices choices;
  std::array<bool, 2> keyLocks{false, false};
  std::vector<Mark> marks;
  bool operator==(const SetSyncData&) const = default;
};

/// The sync file of set file `setFile`: its name with ".sync" added ("backup.cds.sync").
QString syncFileOf(const QString& setFile);

/// The file's text: a versioned header line, then one line per value.
std::string syncFileText(const SetSyncData& data);
/// The data of a sync file's text; none, with `why` saying what is wrong, when it is not a sync file
/// of a version this program reads, or holds a value out of its range.
std::optional<SetSyncData> parseSyncFile(std::string_view text, std::string& why);

/// A sync file is small: a longer one is not one.
inline constexpr int64_t kMaxSyncFileBytes = 1 << 20;

}  // namespace korbix
