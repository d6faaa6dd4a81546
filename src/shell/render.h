#pragma once

namespace korbix {

struct CommandLine;

/// Plays the set ("backup.cds" of the working directory, or --set FILE) from its first entry with
/// the real player on the simulated clock, discs served from the shelf, into a WAV file; no window
/// is shown and no question asked. Prints each new text of the two status panels. Returns 0 when
/// the player ended with "PlaySet done.", 1 otherwise.
int renderSet(const CommandLine& line);

}  // namespace korbix
