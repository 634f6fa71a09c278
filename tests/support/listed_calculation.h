// A calculation together with the listing that it writes, for the tests that read listings.
#pragma once

#include <cstdint>
#include <string>

namespace phasica::test {

/// The error number of a calculation with TQCEL, and the listing that it wrote.
struct ListedCalculation {
  int32_t error;
  std::string listing;
};

/// Calculates with TQCEL under the conditions set, its listing going to a file of its own on `channel`.
ListedCalculation calculateListed(int32_t channel);

}  // namespace phasica::test
