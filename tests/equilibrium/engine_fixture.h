// The engine's records set up by hand on c-h-o.dat and pb-sn.dat, for the tests of the stability test
// and of the composition updates: every row an amount row in the system components, every
// constituent entered, no assemblage yet.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "equilibrium/minimiser/stability.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"
#include "support/host.h"
#include "support/loaded_system.h"
#include "support/model_conditions.h"

namespace phasica::test {

// c-h-o.dat: the gas (phase 1) of 24 constituents, then C(graphite) and H2O(liq); components C, H, O.
namespace cho {
inline constexpr int gas = 1;
inline constexpr int CO = 12, CO2 = 13, H2 = 17, O2 = 19, H2O = 22;
inline constexpr int graphite = 25, water = 26;
/// The formulas of the constituents in C, H, O, as their names give them.
inline constexpr std::array<std::array<int, 3>, 27> formula{{{0, 0, 0},                        //
                                                             {1, 0, 0}, {2, 0, 0}, {3, 0, 0},  // C C2 C3
                                                             {1, 1, 0}, {1, 2, 0}, {1, 3, 0},  // CH CH2 CH3
                                                             {1, 4, 0}, {2, 1, 0}, {2, 2, 0},  // CH4 C2H C2H2
                                                             {2, 4, 0}, {2, 6, 0}, {1, 0, 1},  // C2H4 C2H6 CO
                                                             {1, 0, 2}, {1, 1, 1}, {1, 2, 1},  // CO2 HCO HCHO
                                                             {0, 1, 0}, {0, 2, 0}, {0, 0, 1},  // H H2 O
                                                             {0, 0, 2}, {0, 0, 3}, {0, 1, 1},  // O2 O3 OH
                                                             {0, 2, 1}, {0, 1, 2}, {0, 2, 2},  // H2O HO2 H2O2
                                                             {1, 0, 0}, {0, 2, 1}}};           // C(gr) H2O(l)
inline int atoms(int i) { return formula[i][0] + formula[i][1] + formula[i][2]; }
/// sum_j pi_j a_ij from the formula of the name.
inline double potentialSum(int i, const std::array<double, 3>& pi) {
  return pi[0] * formula[i][0] + pi[1] * formula[i][1] + pi[2] * formula[i][2];
}
}  // namespace cho

/// Loads the file at T and P, with the standard states evaluated and the engine's records in the state
/// of a fresh calculation with every row an amount row.
/// A file given by an absolute path is loaded from there, any other from the repository.
inline void prepareEngine(std::string_view file, double T, double P) {
  if (file.starts_with('/')) {
    require(QXTQINI);
    ASSERT_EQ(loadDataFile(DataForm::ascii, std::string{file}), 0);
  } else {
    loadSystem(file);
  }
  setConditions(T, P);
  CECTRL.fixedVolume = 0;
  ASSERT_TRUE(STDGIBBS(3, 1, NSPEC));
  for (const int i : allNames()) STOICH[i] = STOICH0[i];
  NPOTC = 0;
  NROW = NEL;
  ROWFIRST = 1;
  NROWX = NEL;
  PIVEC.fill(0);
  SPWST.fill(WorkingStatus::entered);
  SPFREE.fill(false);
  PHWST.fill(WorkingStatus::entered);
  SPAMT.fill(0);
  XFRAC.fill(0);
  PHAMT.fill(0);
  SPSTART.fill(0);
  ASMWORK = {};
  CAND = {};
  TRIED.clear();
  STOBIT.fill(0);
  STOORD.fill(0);
  for (const int c : compounds()) STOBIT[c] = phaseOfCompound(STOORD[c] = c);  // their own order
  GMITER = 0;
  GMTOL = 1e-8;
  GMMODE = -1;
  STPFLAG = 0;
  STEPREC = {.STPMAX = 0};
  // Nothing that the stability tests of another calculation left behind.
  clear(PHDRIVE, PHSSUM, SPTRIAL, SPDELTA, SPREVIV, GSSTATE, FIXPH, PSAVE);
  PIBOUND.fill(notAvailable);
  forgetLastChange();
}

}  // namespace phasica::test
