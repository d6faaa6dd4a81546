#pragma once

#include <memory>
#include <string>

#include "discs/cdio_log.h"
#include "discs/disc_source.h"

namespace korbix {

/// Opens a cdrdao TOC image (`nrg` false) or a Nero NRG image (`nrg` true) through libcdio. Throws
/// DiscImageError when libcdio cannot read it or it has no audio track.
std::unique_ptr<DiscSource> openCdioImage(const std::string& path, bool nrg);

// installCdioLogHandler(), the one libcdio log handler of the process, is in cdio_log.h.

}  // namespace korbix
