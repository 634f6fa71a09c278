#include "support/listed_calculation.h"

#include "support/host.h"

namespace phasica::test {

ListedCalculation calculateListed(int32_t channel) {
  const TemporaryFile file;
  require(QXTQOPEN, file.path(), channel);
  require(QXTQCIO, "LIST", channel);
  const double values[2] = {0, 0};
  const int32_t error = call(QXTQCEL, " ", int32_t{0}, int32_t{0}, values);
  require(QXTQCLOS, channel);
  return {error, contentsOf(file.path())};
}

}  // namespace phasica::test
