#pragma once

#include <QString>
#include <optional>

#include "broadcast/broadcast_target.h"

namespace korbix {

/// Where a broadcast goes, or why it cannot go anywhere.
struct BroadcastSetup {
  std::optional<BroadcastTarget> target;
  /// Empty when there is a target.
  QString problem;
};

/// The broadcast's target: the address `commandLineUrl`, else the settings' "broadcast/url"; its
/// bitrate from "broadcast/bitrate" when set; its password from KORBIX_BROADCAST_PASSWORD, else from
/// the settings' "broadcast/password", which is taken only from a settings file that nobody but its
/// owner can read.
BroadcastSetup broadcastSetup(const QString& commandLineUrl);

}  // namespace korbix
