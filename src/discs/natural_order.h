#pragma once

#include <string>

namespace korbix {

/// Names in the order a person expects: runs of digits compare by value ("track2" before
/// "track10", "/dev/sr9" before "/dev/sr10"), the rest byte by byte; names equal as numbers
/// ("sr01" and "sr1") fall back to plain order, so the order is total and fixed from run to run.
bool naturalLess(const std::string& a, const std::string& b);

}  // namespace korbix
