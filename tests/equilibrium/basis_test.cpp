// The component basis of an assemblage and the bounds of its free potentials, on a small system whose
// records are set by hand: rows, amounts and reference substances as the equilibrium routine leaves
// them.
#include "equilibrium/minimiser/basis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/engine_fixture.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_code.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"
#include "support/host.h"
#include "support/model_conditions.h"
#include "support/small_system.h"

namespace phasica::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Components C, A, B (rows 1, 2, 3 as read). Phases: 1 the empty gas slot, 2 LIQ with A and B, 3 SOL
// with BC and B; the compounds P, Q, R, S, whose formulas each test sets.
constexpr int LIQ = 2, SOL = 3;
constexpr int liqA = 1, liqB = 2, solBC = 3, solB = 4, P = 5, Q = 6, R = 7, S = 8;
constexpr int nameC = 9, nameA = 10, nameB = 11;

SmallSystem basisSystem() {
  return {.components = {"C", "A", "B"},
          .masses = {12, 10, 11},
          .mixtures = {{"GAS", "IDMX", {}, {}},
                       {"LIQ", "IDMX", {{"A", {0, 1, 0}}, {"B", {0, 0, 1}}}, {}},
                       {"SOL", "IDMX", {{"BC", {1, 0, 1}}, {"B", {0, 0, 1}}}, {}}},
          .compounds = {{"P", {1, 1, 0}}, {"Q", {1, 0, 1}}, {"R", {0, 1, 1}}, {"S", {0, 1, 0}}}};
}

using Row = std::array<double, 3>;

Row formulaOf(int name) { return {STOICH[name][1], STOICH[name][2], STOICH[name][3]}; }
void setFormula(int name, Row a) {
  for (const int k : upTo(3)) STOICH[name][k] = a[static_cast<std::size_t>(k) - 1];
}
Row amounts() { return {BAMT[1], BAMT[2], BAMT[3]}; }

Condition condition(int name, ConditionKind kind) {
  Condition entry{};
  entry.name = name;
  entry.kind = kind;
  return entry;
}

auto near(Row expected, double tolerance = 1e-15) {
  return ElementsAre(testing::DoubleNear(expected[0], tolerance), testing::DoubleNear(expected[1], tolerance),
                     testing::DoubleNear(expected[2], tolerance));
}

class Basis : public testing::Test {
 protected:
  void SetUp() override {
    startLibrary();
    load(basisSystem());
    setConditions(1000, 1);
    clear(SPFREE, ASMWORK, CAND, INCOND, FIXPH, PIVEC, PIBOUND, BASISC, BASAMT, SPAMT, XFRAC, PHAMT, GRT,
          PHSOLE);
    clear(CECTRL.target, FINEAMT, GMRESTART, PHDRIVE, PHSSUM);
    CECTRL.RT = gasConstant * 1000;
    SPWST.fill(WorkingStatus::entered);
    PHWST.fill(WorkingStatus::entered);
    STOICH = STOICH0;
    NPOTC = 0;
    NROW = 3;
    ROWFIRST = 1;
    SPAMAX.fill(1e75);
  }

  /// Amounts of the rows as the reference substances C, A and B give them.
  static void setRowAmounts(Row b) {
    for (const int k : upTo(3)) {
      BAMT[k] = BASAMT[k] = b[static_cast<std::size_t>(k) - 1];
      BASISC[k] = nameOfComponent(k);
    }
    BAMTMAX = *std::max_element(b.begin(), b.end());
    BAMTMIN = BAMTMAX;
    for (const double x : b) {
      if (x > 0) BAMTMIN = std::min(BAMTMIN, x);
    }
  }
};

TEST_F(Basis, AComponentThatTheAssemblageLacksMovesLastAndDemotesItsConstituents) {
  // LIQ alone holds A and B; nothing of it holds C, which has no amount. SOL is a dormant candidate.
  PHWST[SOL] = WorkingStatus::dormant;
  SPWST[solBC] = SPWST[solB] = WorkingStatus::dormant;
  ASMWORK.ASMPHL.add(LIQ);
  SPAMT[liqA] = 0.3, SPAMT[liqB] = 0.7;
  PHAMT[LIQ] = 1;
  setRowAmounts({0, 0.3, 0.7});

  ASSERT_TRUE(BASRED(BasisAmounts::freshStart));

  // The rows are now B, A, C.
  EXPECT_THAT(amounts(), ElementsAre(0.7, 0.3, 0.0));
  EXPECT_THAT(formulaOf(solBC), ElementsAre(1, 0, 1));
  EXPECT_THAT(formulaOf(P), ElementsAre(0, 1, 1));
  EXPECT_EQ(ASMWORK.ASMRANK, 2);
  EXPECT_EQ(PHRULE, 2);
  std::vector<int> free;
  for (const int j : constituents()) {
    if (SPFREE[j]) free.push_back(j);
  }
  EXPECT_THAT(free, ElementsAre(solBC, P, Q));
  // SOL reaches C, a free row: group C.
  EXPECT_EQ(CAND.CANDA, 1);
  EXPECT_EQ(CAND.CANDB, 1);
  EXPECT_EQ(CAND.CANDC, 2);
  EXPECT_EQ(CAND.CANDD, 2);
  EXPECT_EQ(ASMPHLAT(2), SOL);
  EXPECT_DOUBLE_EQ(XFRAC[liqA], 0.3);
}

// LIQ alone holds A, with no C and no B in the system. Row C goes; then row B, which LIQ's B touches,
// costs a phase of the phase rule unless another phase touches it too. SOL, the phase to form, does
// with BC when that is active, though the removal of C has just left BC on a free row; a dormant BC
// does not count.
TEST_F(Basis, AZeroRowThatOnlyOnePhaseTouchesCostsAPhase) {
  struct Case {
    WorkingStatus BC;
    int phaseRule;
  };
  for (const auto& [BC, phaseRule] : {Case{WorkingStatus::active, 2}, Case{WorkingStatus::dormant, 1}}) {
    SCOPED_TRACE(static_cast<int>(BC));
    SetUp();
    CECTRL.target.goal = Goal::formation;
    CECTRL.target.phase = SOL;
    SPWST[solBC] = BC;
    SPWST[solB] = WorkingStatus::dormant;
    ASMWORK.ASMPHL.add(LIQ);
    SPAMT[liqA] = 1;
    PHAMT[LIQ] = 1;
    setRowAmounts({0, 1, 0});

    ASSERT_TRUE(BASRED(BasisAmounts::freshStart));

    EXPECT_THAT(amounts(), ElementsAre(0, 1, 0));  // the rows are now B, A, C
    EXPECT_EQ(ASMWORK.ASMRANK, 2);
    EXPECT_TRUE(SPFREE[solBC]);
    EXPECT_EQ(PHRULE, phaseRule);
  }
}

TEST_F(Basis, AnAmountWithNoMemberOfTheRightSignCannotBeSetUp) {
  ASMWORK.ASMPHL.add(LIQ);
  SPAMT[liqA] = 0.3, SPAMT[liqB] = 0.7;
  PHAMT[LIQ] = 1;
  setRowAmounts({0.1, 0.3, 0.7});  // C has an amount; nothing of LIQ holds it
  EXPECT_FALSE(BASRED(BasisAmounts::freshStart));
}

// The compounds P = AC and Q = BC: a composition with C = A + B lies on their line, and row C is then
// free of amount. 0.1 + 0.7 - 0.8 leaves a rounding residue of about 1e-16.
TEST_F(Basis, AmountsThatCancelInTheBasisChangeAreExactlyZero) {
  ASMWORK.ASMSPL.add(P);
  ASMWORK.ASMSPL.add(Q);
  SPAMT[P] = 0.1, SPAMT[Q] = 0.7;
  setRowAmounts({0.8, 0.1, 0.7});

  ASSERT_TRUE(BASRED(BasisAmounts::freshStart));

  EXPECT_EQ(ASMWORK.ASMRANK, 2);
  EXPECT_EQ(BAMT[3], 0.0);
  EXPECT_NEAR(BAMT[1], 0.1, 1e-15);  // the amount of P
  EXPECT_NEAR(BAMT[2], 0.7, 1e-15);  // and of Q
  EXPECT_THAT(formulaOf(P), near({1, 0, 0}));
  EXPECT_THAT(formulaOf(Q), near({0, 1, 0}));
  // Whatever holds C and A apart from P and Q lies on the free row.
  EXPECT_TRUE(SPFREE[liqA]);
  EXPECT_TRUE(SPFREE[R]);
}

TEST_F(Basis, AFailedBasisChangeLeavesStoichiometryAndAmountsAsBefore) {
  ASMWORK.ASMSPL.add(P);
  ASMWORK.ASMSPL.add(Q);
  SPAMT[P] = 0.1, SPAMT[Q] = 0.7;
  setRowAmounts({0.9, 0.1, 0.7});  // off the line of P and Q: the free row would keep 0.1

  // The basis reduction first brings row B to the top (the rows become B, A, C), then changes basis.
  PerName<Formula> expected = STOICH;
  for (const int j : allNames()) std::swap(expected[j][1], expected[j][3]);

  EXPECT_FALSE(BASRED(BasisAmounts::freshStart));

  EXPECT_EQ(ASMWORK.ASMRANK, 0);
  EXPECT_THAT(amounts(), ElementsAre(0.7, 0.1, 0.9));
  for (const int j : allNames()) {
    SCOPED_TRACE(j);
    EXPECT_THAT(formulaOf(j), ElementsAre(expected[j][1], expected[j][2], expected[j][3]));
  }
}

// The basis R1 = (1, 2, 0), R2 = (2, 1, 0), R3 = (1, 1, 1), inverted by hand: the unit formulas are
//   e1 = -1/3 R1 + 2/3 R2,   e2 = 2/3 R1 - 1/3 R2,   e3 = -1/3 R1 - 1/3 R2 + R3.
TEST_F(Basis, TheStoichiometryIsReExpressedInTheReferenceSubstances) {
  setFormula(P, {1, 2, 0});
  setFormula(Q, {2, 1, 0});
  setFormula(R, {1, 1, 1});
  setFormula(S, {4, 4, 1});  // R1 + R2 + R3
  BASISC[1] = P, BASISC[2] = Q, BASISC[3] = R;

  STOITRF(3, 3);

  EXPECT_THAT(formulaOf(P), near({1, 0, 0}));
  EXPECT_THAT(formulaOf(Q), near({0, 1, 0}));
  EXPECT_THAT(formulaOf(R), near({0, 0, 1}));
  EXPECT_THAT(formulaOf(S), near({1, 1, 1}));
  EXPECT_THAT(formulaOf(nameC), near({-1.0 / 3, 2.0 / 3, 0}));
  EXPECT_THAT(formulaOf(nameA), near({2.0 / 3, -1.0 / 3, 0}));
  EXPECT_THAT(formulaOf(nameB), near({-1.0 / 3, -1.0 / 3, 1}));
  EXPECT_EQ(STOICH[nameC][3], 0.0);
}

TEST_F(Basis, RowsWithoutAReferenceKeepAUnitVectorOfAnOldRow) {
  // P = (1, 1, 0) fixes row 1; row 2 takes the old row 1 (the first unit vector that keeps the block
  // regular), row 3, which P does not touch, stays. So e1 = row 2 and e2 = P - e1.
  setFormula(P, {1, 1, 0});
  BASISC[1] = P;

  STOITRF(1, 3);

  EXPECT_THAT(formulaOf(P), near({1, 0, 0}));
  EXPECT_THAT(formulaOf(nameC), near({0, 1, 0}));
  EXPECT_THAT(formulaOf(nameA), near({1, -1, 0}));
  EXPECT_THAT(formulaOf(nameB), near({0, 0, 1}));
}

TEST_F(Basis, CoefficientsUpTo1e7BecomeZeroUnlessTheyCarryAnIncomingAmount) {
  setFormula(P, {1, 2, 0});
  setFormula(Q, {2, 1, 0});
  setFormula(R, {1, 1, 1});
  BASISC[1] = P, BASISC[2] = Q, BASISC[3] = R;
  struct Case {
    int name;
    double share;   // of R2 beside one R1
    bool incoming;  // the name has an amount condition
    double expected;
  };
  const Case cases[] = {{S, 5e-8, false, 0},    {solB, 5e-8, true, 5e-8}, {liqA, 2e-7, false, 2e-7},
                        {liqB, 1e-7, false, 0}, {solBC, -5e-8, false, 0}, {nameA, -5e-8, true, -5e-8}};
  for (const Case& c : cases) {
    setFormula(c.name, {1 + 2 * c.share, 2 + c.share, 0});
    if (c.incoming) INCOND.add(condition(c.name, ConditionKind::amount));
  }
  INCOND.add(condition(liqB, ConditionKind::potential));  // a potential carries no amount

  STOITRF(3, 3);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(STOICH[c.name][1], 1, 1e-14);
    if (c.expected == 0) {
      EXPECT_EQ(STOICH[c.name][2], 0.0);
    } else {
      EXPECT_NEAR(STOICH[c.name][2], c.expected, 1e-14);
    }
    EXPECT_EQ(STOICH[c.name][3], 0.0);
  }
}

TEST_F(Basis, RowSwapExchangesTheRowsOfTheBalanceAndOfItsBackup) {
  setRowAmounts({1, 2, 3});
  STOICHSV.STOICH = STOICH;
  STOICHSV.BAMT = BAMT;
  STOICHSV.BAMT[1] = 10;
  ROWSWAP(1, 3);
  EXPECT_THAT(amounts(), ElementsAre(3, 2, 1));
  EXPECT_THAT(formulaOf(solBC), ElementsAre(1, 0, 1));
  EXPECT_THAT(formulaOf(liqA), ElementsAre(0, 1, 0));
  EXPECT_THAT(formulaOf(liqB), ElementsAre(1, 0, 0));
  EXPECT_EQ(STOICHSV.BAMT[3], 10);
  EXPECT_EQ(STOICHSV.STOICH[liqB][1], 1);
}

// ---- The negligible amount

// The compounds P = CA and Q = CB and the mixture LIQ of A and B form the three rows. Each row is
// carried at most by P or Q: the threshold is 1e-7 of the smaller of those (or of the floor, when that
// is larger). Mixtures whose models hold constituents at tiny amounts, and a mixture whose gap copy is
// present, bring it down to their smallest amount below it: from any positive amount for the former,
// from 1e-12 of the running threshold for the latter; only a mixture with some amount above 1e-3 of
// the threshold counts, and never below 1e-7 of the floor.
TEST_F(Basis, TheNegligibleAmountFollowsTheSmallestAmountsOfTheAssemblage) {
  struct Case {
    const char* model;
    int secondSpecies;  // species on the second sublattice; 0: one sublattice
    bool copyPresent;   // LIQ has a gap copy with an amount
    double nQ, nA, nB;  // amounts of Q, liqA and liqB
    double floor;
    double expected;
  };
  const Case cases[] = {
      {"IDMX", 0, false, 1, 1e-3, 1e-9, 1e-61, 1e-7},      // no refinement
      {"IDMX", 0, false, 1e-4, 1e-3, 1e-9, 1e-61, 1e-11},  // row B carried by 1e-4 of Q at most
      {"IDMX", 0, false, 1e-4, 1e-3, 1e-9, 1e-2, 1e-9},    // the floor is larger
      {"WAGN", 0, false, 1, 1e-3, 1e-9, 1e-61, 1e-9},
      {"WAGN", 0, false, 1, 1e-3, 1e-20, 1e-61, 1e-20},
      {"WAGN", 0, false, 1, 1e-3, 1e-20, 1e-12, 1e-19},  // 1e-7 of the floor
      {"WAGN", 0, false, 1, 1e-11, 1e-12, 1e-61, 1e-7},  // nothing of LIQ above 1e-10
      {"BDEF", 0, false, 1, 1e-3, 1e-20, 1e-61, 1e-20},
      {"IDWZ", 0, false, 1, 1e-3, 1e-20, 1e-61, 1e-20},  // an aqueous model
      {"SUBL", 3, false, 1, 1e-3, 1e-20, 1e-61, 1e-20},
      {"SUBL", 2, false, 1, 1e-3, 1e-9, 1e-61, 1e-7},  // two species: class 0
      {"IDMX", 0, true, 1, 1e-3, 1e-9, 1e-61, 1e-9},
      {"IDMX", 0, true, 1, 1e-3, 1e-20, 1e-61, 1e-7},   // below 1e-12 of the threshold
      {"IDMX", 0, true, 1, 1e-9, 1e-20, 1e-61, 1e-20},  // but not of the running one, 1e-9
      {"IDMX", 0, false, 1, 1e-3, 1e-9, 1e-61, 1e-7},   // the copy has no amount
  };
  ASMWORK.ASMPHL.add(LIQ);
  ASMWORK.ASMSPL.add(P);
  ASMWORK.ASMSPL.add(Q);
  ASMWORK.ASMRANK = 3;
  BAMTMAX = 10;
  SPAMT[P] = 1;
  GAPCOPY[LIQ].clear();
  GAPCOPY[LIQ].add(SOL);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " " << c.secondSpecies << " " << c.copyPresent << " "
                                    << c.nQ << " " << c.nA << " " << c.nB << " " << c.floor);
    setModel(LIQ, ModelCode{c.model});
    NSUBL[LIQ] = c.secondSpecies > 0 ? 2 : 1;
    NSLCON[LIQ][2] = c.secondSpecies;
    PHAMT[SOL] = c.copyPresent ? 0.5 : 0;
    SPAMT[Q] = c.nQ, SPAMT[liqA] = c.nA, SPAMT[liqB] = c.nB;
    EXPECT_DOUBLE_EQ(AMINTHR(c.floor), c.expected);
  }
}

// ni-al.dat: BCC_B2 (BDEF) of Al and Ni, alone in the assemblage, starts a calculation at its ideal
// composition, n_Ni / n_Al = r / (1 - r) with r the ideal fraction of Ni in its header (0.5 in the
// file). Where r = 1 there is no such ratio, and the amounts stay as they were. Later bases keep the
// amounts that the search gave it, also those set up afresh once the passes have converged: moved back
// to r, the B2 that the search had found at x(Al) 0.06 (700 K, with the liquid) or 0.998 (with Al3Ni)
// held amounts that the balance could not keep, and the passes drove it out (error 701).
TEST(BasisStart, ADefectCompoundStartsACalculationAtItsIdealCompositionAndThenKeepsItsOwn) {
  struct Case {
    double r;  // 0: as read
    BasisAmounts amounts;
    double Ni;
  };
  const Case cases[] = {{0, BasisAmounts::calculationStart, 0.3},
                        {0.2, BasisAmounts::calculationStart, 0.075},
                        {1, BasisAmounts::calculationStart, 0.7},
                        {0, BasisAmounts::freshStart, 0.7},
                        {0, BasisAmounts::runningSearch, 0.7}};
  for (const Case& c : cases) {
    const bool start = c.amounts != BasisAmounts::runningSearch;
    SCOPED_TRACE(testing::Message() << c.r << ", amounts " << static_cast<int>(c.amounts));
    prepareEngine("tests/data/files/ni-al.dat", 1000, 1);
    clear(INCOND, CECTRL.target, FINEAMT, GMRESTART, BASISC, BASAMT);
    const int B2 = phaseNamed("BCC_B2");
    const int Al = PHRANGE[B2].first, Ni = Al + 1;
    ASSERT_EQ(PHEXCESS[B2], ExcessModel::binaryDefect);
    if (c.r != 0) BDEFHDR[B2].idealFraction = c.r;
    ASMWORK.ASMPHL.add(B2);
    SPAMT[Al] = 0.3, SPAMT[Ni] = 0.7;
    PHAMT[B2] = 1;
    for (const int k : upTo(2)) {
      BAMT[k] = BASAMT[k] = SPAMT[Al + k - 1];
      BASISC[k] = nameOfComponent(k);
    }
    BAMTMIN = 0.3, BAMTMAX = 0.7;
    SPAMAX.fill(1e75);

    ASSERT_TRUE(BASRED(c.amounts));

    EXPECT_EQ(SPAMT[Al], 0.3);
    EXPECT_DOUBLE_EQ(SPAMT[Ni], c.Ni);
    if (!start) continue;
    // The defect, the phase's third constituent, starts at the negligible amount: 1e-7 of 0.3 mol,
    // the smaller amount that carries a row.
    EXPECT_DOUBLE_EQ(AMINTH, 3e-8);
    EXPECT_DOUBLE_EQ(SPAMT[Ni + 1], 3e-8);
    EXPECT_DOUBLE_EQ(PHAMT[B2], 0.3 + c.Ni + 3e-8);
    EXPECT_DOUBLE_EQ(XFRAC[Ni], c.Ni / PHAMT[B2]);
  }
}

// ---- The bounds of the free potentials

// Row 1 (A) is fixed at pi_A = -2, row 2 (B) is free. Outside the assemblage:
//   P = AB,     G/RT = -10:  pi_A + pi_B <= -10   gives  pi_B <= -8
//   Q = A2B,    G/RT = -15:  2 pi_A + pi_B <= -15  gives  pi_B <= -11
//   R = A2/B,   G/RT = 26:   2 pi_A - pi_B <= 26   gives  pi_B >= -30
// So pi_B lies in [-30, -11].
class PotentialBounds : public Basis {
 protected:
  void SetUp() override {
    Basis::SetUp();
    NROW = 2;
    ASMWORK.ASMRANK = 1;
    ROWFIRST = 2;
    setFormula(P, {1, 1, 0}), setFormula(Q, {2, 1, 0}), setFormula(R, {2, -1, 0});
    GRT[P] = -10, GRT[Q] = -15, GRT[R] = 26;
    for (const int c : {P, Q, R}) {
      PHSOLE[phaseOfCompound(c)] = c;
      SPFREE[c] = true;
    }
    PIVEC[1] = -2;
  }
};

TEST_F(PotentialBounds, AViolatedBoundFixesTheRowAndNamesItsPhase) {
  struct Case {
    double start;  // PIBOUND of the free row
    double expected;
    std::vector<int> fixing;
  };
  const Case cases[] = {
      {-5, -11, {Q}},   // above the upper bound: Q fixes it
      {-40, -30, {R}},  // below the lower bound: R
      {-20, -20, {}},   // within: unchanged
      // Undetermined on the only free row: the lower bound, though there is an upper one too.
      {notAvailable, -30, {R}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    FIXPH.clear();
    ROWFIRST = 2;
    PIBOUND[2] = c.start;
    POTBND();
    EXPECT_DOUBLE_EQ(PIVEC[2], c.expected);
    EXPECT_THAT(std::vector<int>(FIXPH.begin(), FIXPH.end()), ElementsAreArray(c.fixing));
    EXPECT_EQ(ROWFIRST, 1);
    EXPECT_EQ(PIVEC[1], -2);
  }
}

TEST_F(PotentialBounds, WithoutBoundsAnUntestedRowCountsAsAbsent) {
  for (const int c : {P, Q, R}) SPFREE[c] = false;  // none of them reaches a free row
  PIBOUND[2] = notAvailable;
  POTBND();
  EXPECT_EQ(PIVEC[2], absentPotential);
  EXPECT_TRUE(FIXPH.empty());
}

TEST_F(PotentialBounds, ABoundThatRestsOnAnUndeterminedPotentialIsNoBound) {
  // Two free rows, B and C, neither tested. R bounds B from below only, which leaves B undetermined;
  // S = BC would then bound C by pi_B, which is not known.
  NROW = 3;
  setFormula(S, {0, 1, 1});
  GRT[S] = -5;
  PHSOLE[phaseOfCompound(S)] = S;
  SPFREE[P] = SPFREE[Q] = false;
  SPFREE[S] = true;
  PIBOUND[2] = PIBOUND[3] = notAvailable;
  POTBND();
  EXPECT_EQ(PIVEC[2], absentPotential);
  EXPECT_EQ(PIVEC[3], absentPotential);
  EXPECT_TRUE(FIXPH.empty());
}

TEST_F(PotentialBounds, ThePhaseOfAPhaseTargetBoundsNoRowItself) {
  // Q is to form. P alone bounds from above; Q's own bound decides: where it meets the fixing bound it
  // stands, elsewhere the row goes to the bound of the other side.
  struct Case {
    double GP;  // G/RT of P
    double expected;
    int fixing;
  };
  const Case cases[] = {
      {-10, -30, R},  // P gives -8, Q's -11 differs: the lower bound of R
      {-13, -11, P},  // P gives -11, as Q does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.GP);
    FIXPH.clear();
    ROWFIRST = 2;
    GRT[P] = c.GP;
    CECTRL.target.goal = Goal::formation;
    CECTRL.target.phase = phaseOfCompound(Q);
    PIBOUND[2] = -5;
    POTBND();
    EXPECT_DOUBLE_EQ(PIVEC[2], c.expected);
    EXPECT_THAT(std::vector<int>(FIXPH.begin(), FIXPH.end()), ElementsAre(c.fixing));
  }
}

// With one free row, a candidate mixture that the fixed bound leaves supersaturated moves the row to
// the bound of the other side. LIQ, ideal, of A and B outside the assemblage has the stability sum
//   S = exp(pi_A - G_A/RT) + exp(pi_B - G_B/RT);
// with G_A/RT = 10 and G_B/RT = -35 at pi_A = -2 it is exp(-12) + exp(5) at the lower bound -30, and
// exp(-12) + exp(24) at the upper bound -11; with G_B/RT = -25, exp(-12) + exp(-5) at -30.
TEST_F(PotentialBounds, ACandidateSupersaturatedAtTheBoundMovesTheOnlyFreeRowToTheOtherSide) {
  struct Case {
    double start;       // PIBOUND of the free row
    double GB;          // G/RT of liqB
    double drive;       // PHDRIVE of LIQ before: -1 untested
    int candidates;     // CANDC - CANDA
    double expected;    // potential of row B
    int fixing;         // the constituent that fixed it
    double driveAfter;  // PHDRIVE of LIQ after
  };
  const double sumAtLower = std::exp(-12.0) + std::exp(-5.0);
  const Case cases[] = {
      {-40, -35, -1, 1, -11, Q, -1},  // fixed from below, supersaturated: to the upper bound
      {-5, -35, -1, 1, -30, R, -1},   // fixed from above: to the lower bound
      {-40, -25, -1, 1, -30, R, 0},   // undersaturated: stays, tested
      {-40, -35, 0, 1, -30, R, 0},    // tested before: not again
      {-40, -35, -1, 0, -30, R, -1},  // no candidate of groups B and C
  };
  setFormula(liqA, {1, 0, 0});
  setFormula(liqB, {0, 1, 0});
  GRT[liqA] = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.GB << " " << c.drive << " " << c.candidates);
    FIXPH.clear();
    ROWFIRST = 2;
    PIBOUND[2] = c.start;
    GRT[liqB] = c.GB;
    XFRAC[liqA] = XFRAC[liqB] = SPTRIAL[liqA] = SPTRIAL[liqB] = 0;
    PHDRIVE[LIQ] = c.drive;
    PHSSUM[LIQ] = 0.5;
    CAND.CANDA = 0;
    CAND.CANDB = 0;
    CAND.CANDC = CAND.CANDD = c.candidates;
    ASMPHLAT(1) = LIQ;

    POTBND();

    EXPECT_DOUBLE_EQ(PIVEC[2], c.expected);
    EXPECT_THAT(std::vector<int>(FIXPH.begin(), FIXPH.end()), ElementsAre(c.fixing));
    EXPECT_EQ(PHDRIVE[LIQ], c.driveAfter);
    if (c.driveAfter == 0 && c.drive == -1) {
      EXPECT_NEAR(PHSSUM[LIQ], sumAtLower, 1e-8 * sumAtLower);
    } else if (c.driveAfter == -1 && c.candidates == 1) {
      EXPECT_EQ(PHSSUM[LIQ], 0);
    } else {
      EXPECT_EQ(PHSSUM[LIQ], 0.5);
    }
  }
}

}  // namespace
}  // namespace phasica::test
