// Aqueous phases outside the range of their models, and phases without their solvent, are left out.
#include <gtest/gtest.h>

#include <vector>

#include "equilibrium/preparation.h"
#include "records/conditions.h"
#include "records/equilibrium_state.h"
#include "records/system.h"
#include "support/model_conditions.h"

namespace phasica::test {
namespace {

using enum WorkingStatus;

// nacl-aq-ideal.dat: three aqueous phases, each of H2O (the solvent), Na+ and Cl-; no gas.
TEST(PhaseRemoval, AqueousPhasesGoOutsideTheirRangeAndSolutesWithoutTheirSolvent) {
  struct Case {
    double T, P;
    std::vector<WorkingStatus> before;  ///< of the first phase's constituents
    Removal removal;
    std::vector<WorkingStatus> after;
  };
  const std::vector<Case> cases{
      {1273.15, 5000, {entered, entered, entered}, Removal::none, {entered, entered, entered}},
      {1000, 5000.001, {entered, dormant, entered}, Removal::outOfRange, {excluded, excluded, excluded}},
      {1273.16, 1, {entered, entered, entered}, Removal::outOfRange, {excluded, excluded, excluded}},
      {1000, 1, {excluded, entered, active}, Removal::noSolvent, {excluded, excluded, excluded}},
      {1000, 1, {excluded, excluded, entered}, Removal::noSolvent, {excluded, excluded, excluded}},
      // Removed for its range, it gets no note of its solvent.
      {1000, 6000, {excluded, entered, entered}, Removal::outOfRange, {excluded, excluded, excluded}},
      // Nothing left to remove: no note.
      {1000, 6000, {excluded, excluded, excluded}, Removal::none, {excluded, excluded, excluded}},
      {1000, 1, {excluded, excluded, excluded}, Removal::none, {excluded, excluded, excluded}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.T << " K " << c.P << " bar");
    loadSystem("tests/data/files/nacl-aq-ideal.dat");
    const int p = SYSDIM.firstPhase;
    ASSERT_TRUE(MODELCD[p].aqueous());
    SPWST.fill(entered);
    for (int i = 0; i < 3; ++i) SPWST[PHRANGE[p].first + i] = c.before[i];
    CECTRL.T = c.T;
    CECTRL.P = c.P;
    PHDELFLG.fill(Removal::noSolvent);
    PHNOTES(true);
    EXPECT_EQ(PHDELFLG[p], Removal::none);
    PHNOTES(false);
    EXPECT_EQ(PHDELFLG[p], c.removal);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SPWST[PHRANGE[p].first + i], c.after[i]) << i;
    // A second removal finds nothing more to do, and keeps the note.
    PHNOTES(false);
    EXPECT_EQ(PHDELFLG[p], c.removal);
  }
}

}  // namespace
}  // namespace phasica::test
