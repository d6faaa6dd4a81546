#pragma once

#include <string>

namespace korbix {

struct DemoDiscs;

/// Writes a set file that plays the demo discs' tracks in turn, disc 1 on CD1 and disc 2 on CD2,
/// each mixed into the next eight seconds before its end with a short fade. False with the reason
/// in `error` when the file cannot be written.
bool writeDemoSet(const std::string& path, const DemoDiscs& demo, std::string& error);

}  // namespace korbix
