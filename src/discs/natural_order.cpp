/*
 * Compares two names in step, taking digit runs as numbers and the rest as bytes. The first
 * difference decides.
 */
#include "discs/natural_order.h"

#include <cctype>
#include <string_view>

namespace korbix {

bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = std::isdigit(static_cast<unsigned char>(a[i]));
    const bool digitB = std::isdigit(static_cast<unsigned char>(b[j]));
    if (digitA && digitB) {
      size_t endA = i, endB = j;
      while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
      while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
      std::string_view numA(a.data() + i, endA - i), numB(b.data() + j, endB - j);
      while (numA.size() > 1 && numA.front() == '0') numA.remove_prefix(1);
      while (numB.size() > 1 && numB.front() == '0') numB.remove_prefix(1);
      // Without leading zeros the longer run is the larger number: "10" has two digits, "2" has
      // one. Nothing is converted, so runs of any length work without overflow.
      if (numA.size() != numB.size()) return numA.size() < numB.size();
      if (numA != numB) return numA < numB;
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // One name is used up here; the one with less left comes first.
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}

}  // namespace korbix
