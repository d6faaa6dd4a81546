#pragma once

#include <string>
#include <vector>

namespace korbix::test {

/// What a run of a program of the system gave.
struct ToolRun {
  bool found = false;  // the program is installed (on PATH)
  int exitCode = -1;   // -1 when it did not end by itself
  std::string out;
  std::string err;
};

/// Runs `program` with `arguments` in `folder` and waits for it to end. Where it is not installed,
/// `found` is false: a test then skips, naming it.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder);

}  // namespace korbix::test
