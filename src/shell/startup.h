#pragma once

namespace korbix {

/// The program: start-up, the message loop, and the orderly shutdown. Returns the exit code.
int runKorbix(int argc, char** argv);

}  // namespace korbix
