#pragma once

#include <memory>
#include <string>

#include "platform/cd/disc_source.h"

namespace korbix {

/// Opens a cdrdao TOC image (`nrg` false) or a Nero NRG image (`nrg` true) through libcdio. Throws
/// DiscImageError when libcdio cannot read it or it has no audio track.
std::unique_ptr<DiscSource> openCdioImage(const std::string& path, bool nrg);

/// Installs libcdio's log handler (once per process; later calls do nothing). libcdio's own
/// handler writes every message to stderr, and two threads logging at once can crash it; ours drops
/// the chatter and keeps warnings and errors. The physical drive code calls this too.
void installCdioLogHandler();

}  // namespace korbix
