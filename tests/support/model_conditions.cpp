#include "support/model_conditions.h"

#include <gtest/gtest.h>

#include <string>

#include "records/conditions.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {

void loadSystem(std::string_view path) {
  require(QXTQINI);
  ASSERT_EQ(loadDataFile(DataForm::ascii, repositoryFile(path)), 0) << path;
}

void loadQuietly(std::string_view path) {
  loadSystem(path);
  require(QXTQCIO, "ERROR", int32_t{0});
}

void setConditions(double T, double P) {
  CECTRL.T = T;
  CECTRL.P = P;
  TPREF = {T, P};
}

int phaseNamed(std::string_view name) {
  for (const int p : mixturePhases()) {
    if (PHNAME[p].name() == name) return p;
  }
  ADD_FAILURE() << "no phase " << name;
  return 0;
}

}  // namespace phasica::test
