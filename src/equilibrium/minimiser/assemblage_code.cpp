// The bookkeeping that keeps the minimiser's search over phase assemblages finite.
//
// An assemblage is coded in two words of 30 bits, a bit per phase: the mixtures by their number, the
// compounds by the bit that the minimiser gives them afresh (STOBIT, their rank). The tried list keeps
// the code of every assemblage of the running minimisation, the current one last; a change of assemblage
// that would lead back into the list is refused, and a transition taken twice already is a cycle. When
// the search from amounts runs out, the subsets of the first word are enumerated in ascending order of
// their code; the part of the enumeration already passed counts as tried.
#include "equilibrium/minimiser/assemblage_code.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/array.h"
#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/results.h"
#include "records/conditions.h"
#include "records/constants.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Phases that the two words can hold.
constexpr int codedPhases = 2 * phasesPerCodeWord;

/// The entry of the current assemblage; an empty list gets one, so that it can be rewritten.
AssemblageCode& currentEntry() {
  if (TRIED.empty()) TRIED.add({});
  return TRIED.back();
}

AssemblageCode withBit(AssemblageCode code, int phase, bool add) {
  ASMBIT(phase, add, code);
  return code;
}

/// The first word belongs to the part of the exhaustive enumeration already passed.
bool passedByEnumeration(int32_t word1) { return word1 < SUBSETCD && SUBSTEP > 0 && word1 % SUBSTEP == 0; }

/// The compound that has this bit in the code of the running minimisation; 0 when none has.
int compoundWithBit(int bit) {
  return firstOf(compounds(), [&](int c) { return STOBIT[c] == bit; });
}

/// The constituent may have an amount in an assemblage. Whether the last basis left it on a free row
/// does not matter: the assemblage looked at is another one, whose basis is yet to be formed.
bool takesAmount(int constituent) { return SPWST[constituent] == WorkingStatus::entered; }

/// The name's coefficient in the row has the sign of the row's amount: an amount of it can form the row.
bool formsRow(int name, int row) {
  const double a = STOICH[name][row];
  return BAMT[row] > 0 ? a > 0 : BAMT[row] < 0 && a < 0;
}

/// G/RT of one mole of a mixture at its composition: sum_j x_j mu_j/RT.
double molarGibbsEnergy(int phase) {
  double g = 0;
  for (const int j : PHRANGE[phase].all()) {
    if (XFRAC[j] != 0) g += XFRAC[j] * MURT[j];
  }
  return g;
}

using Compounds = List<int, maxConstituents>;

/// The rank of the compounds' formulas over the rows 1 to NROW, the compound at position `leftOut`
/// counted as a column of zeros.
int compoundRank(const Compounds& members, int leftOut = 0) {
  Matrix<double, maxComponents, maxConstituents> A{};
  for (const int m : members.positions()) {
    for (const int k : upTo(NROW)) A[k][m] = m == leftOut ? 0 : STOICH[members[m]][k];
  }
  return GAUSRANK(A, NROW, members.size());
}

/// Whether the compounds, but the one at position `leftOut`, form the amounts of the rows with no
/// negative amount: the balance over those rows, solved for the compounds alone.
bool compoundsFormRows(const Compounds& members, int leftOut, Range rows) {
  BASMTX system{};
  int n = 0;
  for (const int m : members.positions()) {
    if (m == leftOut) continue;
    ++n;
    int i = 0;
    for (const int k : rows) system.A[++i][n] = STOICH[members[m]][k];
  }
  if (n == 0) return true;
  int i = 0;
  for (const int k : rows) system.b[++i] = BAMT[k];
  const auto solution = GAUSSOLV(system, 1, rows.size(), n);
  return allOf(upTo(n), [&](int m) { return solution.x[m] >= 0; });
}

// ---- The phase to leave

/// A phase proposed to leave, by its natural number, and the value by which it was chosen.
struct DropChoice {
  int phase = 0;
  double value = -notAvailable;

  void offer(int candidate, double candidateValue) {
    if (candidateValue <= value) return;
    phase = candidate;
    value = candidateValue;
  }
};

bool volumeIsGiven() { return CECTRL.fixedVolume > 0; }

/// The compound with the largest G/RT times amount whose removal leaves an untried assemblage. A
/// compound whose formula the others need to stay independent stays.
void offerCompounds(const PhaseSet& rejected, bool independent, DropChoice& choice) {
  const Compounds& members = ASMWORK.ASMSPL;
  const int n = members.size();
  for (const int m : members.positions()) {
    const int c = members[m];
    if (rejected[phaseOfCompound(c)]) continue;
    const bool eligible = independent || n <= 2 || compoundRank(members, m) >= n - 1;
    if (!eligible || ASMTRIED(STOBIT[c], TriedChange::withoutPhase)) continue;
    choice.offer(phaseOfCompound(c), GRT[c] * SPAMT[c]);
  }
}

/// Puts the composition of lower G on the lower-numbered of two present gap copies, or the copy that has
/// just entered there.
void orderPresentCopies(int entered) {
  for (const int P : ASMWORK.ASMPHL) {
    for (const int Q : GAPCOPY[P]) {
      if (Q <= P || PHAMT[Q] == 0) continue;
      if (Q == entered || molarGibbsEnergy(Q) < molarGibbsEnergy(P)) PHSWAP(P, Q);
    }
  }
}

/// Whether the mixture with gap copies is looked at: left free, the highest-numbered present copy; after
/// an entry, none of the entered phase's copies. With all its copies present, its removal is tested
/// even when the assemblage without it was tried.
struct CopyTest {
  bool tested;
  bool forced;
};
CopyTest copyTest(int p, int entered) {
  const List<int, 2>& copies = GAPCOPY[p];
  if (copies.empty()) return {true, false};
  const bool tested =
      entered == 0 ? allOf(copies, [&](int q) { return q < p || PHAMT[q] == 0; }) : !copies.contains(entered);
  return {tested, allOf(copies, [](int q) { return PHAMT[q] != 0; })};
}

/// The mixture of the largest molar G/RT (times its amount, while the phase rule holds) whose removal
/// leaves an untried assemblage. The gas stays under a given volume; it also stays beside a compound
/// candidate.
void offerMixtures(const PhaseSet& rejected, int entered, DropChoice& choice) {
  const bool compoundOffered = choice.phase != 0;
  for (const int p : mixturePhases().descending()) {
    if (rejected[p] || PHAMT[p] == 0 || !ASMWORK.ASMPHL.contains(p)) continue;
    if (p == gasPhase && (volumeIsGiven() || compoundOffered)) continue;
    const CopyTest test = copyTest(p, entered);
    if (!test.tested) continue;
    if (!test.forced && ASMTRIED(p, TriedChange::withoutPhase)) continue;
    // Without its only mixture the compounds alone have to form the amount rows.
    if (ASMWORK.ASMPHL.size() == 1 && !compoundsFormRows(ASMWORK.ASMSPL, 0, {NPOTC + 1, ASMWORK.ASMRANK})) {
      continue;
    }
    const double g = molarGibbsEnergy(p);
    choice.offer(p, ASMWORK.size() <= PHRULE ? g * PHAMT[p] : g);
  }
}

DropChoice bestToDrop(const PhaseSet& rejected, int entered) {
  DropChoice choice;
  const Compounds& members = ASMWORK.ASMSPL;
  const bool independent = members.size() < 2 || compoundRank(members) == members.size();
  offerCompounds(rejected, independent, choice);
  if (independent && !ASMWORK.ASMPHL.empty()) {
    orderPresentCopies(entered);
    offerMixtures(rejected, entered, choice);
  }
  return choice;
}

/// Whether a row with an amount would be left that no other member of the assemblage forms. Of a
/// mixture only the unmarked constituents count here.
bool leavesRowUnformed(int phase) {
  const int leaving = isMixture(phase) ? 0 : compoundOfPhase(phase);
  for (const int k : Range{ROWFIRST, ASMWORK.ASMRANK}) {
    if (BAMT[k] == 0) continue;
    const bool formed = anyOf(ASMWORK.ASMPHL,
                              [&](int p) {
                                return p != phase && anyOf(PHRANGE[p].unmarked(), [&](int j) {
                                         return takesAmount(j) && formsRow(j, k);
                                       });
                              }) ||
                        anyOf(ASMWORK.ASMSPL, [&](int c) { return c != leaving && formsRow(c, k); });
    if (!formed) return true;
  }
  return false;
}

/// Without mixtures and beyond the phase rule, the compounds that stay have to form the amounts.
bool restFormsAmounts(int phase) {
  if (isMixture(phase) || !ASMWORK.ASMPHL.empty() || ASMWORK.size() <= PHRULE) return true;
  const Compounds& members = ASMWORK.ASMSPL;
  const int leaving =
      firstOf(members.positions(), [&](int m) { return members[m] == compoundOfPhase(phase); });
  return compoundsFormRows(members, leaving, {ROWFIRST, ASMWORK.ASMRANK});
}

Dropped removePhase(int phase) {
  if (!phases().contains(phase)) return Dropped::nothing;
  if (isMixture(phase)) {
    PHAMT[phase] = 0;
    return Dropped::mixture;
  }
  SPAMT[compoundOfPhase(phase)] = 0;
  return Dropped::compound;
}

// ---- The exhaustive enumeration

/// The next code above SUBSETCD in the enumeration's step without the bit of `phase`, less the step: the
/// codes with the bit and the same higher bits are all skipped, none without it.
int32_t skipCodesWith(int phase) {
  const int32_t bit = POW2(phase);
  return (SUBSETCD & ~(bit - 1)) + bit - SUBSTEP;
}

/// The next code above SUBSETCD that holds no more than `most` phases, less the step. Every code in
/// [n, n + lowest bit of n) holds all the phases of n, so that a crowded n skips the whole interval.
int32_t skipCrowdedCodes(int most, int32_t end) {
  int64_t n = int64_t{SUBSETCD} + SUBSTEP;
  while (n < end && std::popcount(static_cast<uint32_t>(n)) > std::max(most, 1)) n += n & -n;
  return static_cast<int32_t>(std::min<int64_t>(n, end)) - SUBSTEP;
}

/// Lists the members of SUBSETCD. False when the code is not usable; SUBSETCD then holds the code
/// from which to go on.
bool listSubset(int32_t end) {
  Assemblage& assemblage = ASMWORK;
  assemblage.ASMPHL.clear();
  assemblage.ASMSPL.clear();
  const int32_t code = SUBSETCD;
  if (code % 2 != 0) assemblage.ASMPHL.add(gasPhase);
  for (const int k : Range{2, phasesPerCodeWord}) {
    if ((code & POW2(k)) == 0) continue;
    const int c = isMixture(k) ? 0 : compoundWithBit(k);
    const bool entered =
        isMixture(k) ? PHWST[k] == WorkingStatus::entered : c != 0 && SPWST[c] == WorkingStatus::entered;
    if (!entered) {
      SUBSETCD = skipCodesWith(k);
      return false;
    }
    if (assemblage.size() >= MAXPHASES) {
      SUBSETCD = skipCrowdedCodes(MAXPHASES, end);
      return false;
    }
    if (isMixture(k)) {
      assemblage.ASMPHL.add(k);
      continue;
    }
    Compounds& members = assemblage.ASMSPL;
    members.add(c);
    if (members.size() >= 2 && compoundRank(members) < members.size()) {
      // Every code that holds these compounds and the same higher bits is as dependent.
      int32_t mixtures = 0;
      for (const int p : assemblage.ASMPHL) mixtures += POW2(p);
      SUBSETCD += POW2(STOBIT[members[1]]) - SUBSTEP - mixtures;
      return false;
    }
  }
  return true;
}

/// Of a mixture, the constituents with records of their own count here, the marked ones too; the
/// species that its model generates do not.
bool formedByMembers(int row) {
  return anyOf(ASMWORK.ASMPHL,
               [&](int p) {
                 return anyOf(PHRANGE[p].inUse(), [&](int j) { return takesAmount(j) && formsRow(j, row); });
               }) ||
         anyOf(ASMWORK.ASMSPL, [&](int c) { return takesAmount(c) && formsRow(c, row); });
}

/// The bit of the first phase outside the subset that can form the row: a mixture from phase 2 on,
/// else a compound in the order of rank; 0 when there is none.
int phaseFormingRow(int row) {
  const int mixture = firstOf(Range{2, NSOL}, [&](int p) {
    return PHWST[p] == WorkingStatus::entered && !ASMWORK.ASMPHL.contains(p) &&
           anyOf(PHRANGE[p].inUse(), [&](int j) { return takesAmount(j) && formsRow(j, row); });
  });
  if (mixture != 0) return mixture;
  if (STOSWEEP() < SYSDIM.firstCompound) return 0;
  return firstOf(Range{NSOL + 1, phaseOfCompound(STOSWEEP())}, [&](int bit) {
    const int c = compoundWithBit(bit);
    return c != 0 && takesAmount(c) && formsRow(c, row) && !ASMWORK.ASMSPL.contains(c);
  });
}

/// Adds to the subset, for each amount row that none of its members forms, the first phase that can,
/// into the current entry too. The bit of the last one added (0: none); -1 when a row stays unformed.
int completeSubset() {
  int added = 0;
  for (const int k : Range{ROWFIRST, NROW}) {
    if (BAMT[k] == 0 || formedByMembers(k)) continue;
    if (ASMWORK.size() >= MAXPHASES) return -1;
    const int bit = phaseFormingRow(k);
    if (bit == 0) return -1;
    if (isMixture(bit)) {
      ASMWORK.ASMPHL.add(bit);
    } else {
      ASMWORK.ASMSPL.add(compoundWithBit(bit));
    }
    ASMBIT(bit, true, currentEntry());
    added = bit;
  }
  return added;
}

/// Whether a mixture of the subset has the same start composition as another copy of its phase that is
/// in the subset too. Two copies that start alike stay alike: their rows of the assemblage system are
/// equal, it is singular, and the subset would fail whatever its equilibrium.
bool startsLikeListedCopy(int p) {
  return anyOf(GAPCOPY[p], [p](int q) {
    return ASMWORK.ASMPHL.contains(q) &&
           allOf(PHRANGE[p].all(), [q](int j) { return SPSTART[j] == SPSTART[counterpart(j, q)]; });
  });
}

/// Whether the search left two copies of a phase at different compositions.
bool leftApart(int p, int q) {
  return anyOf(PHRANGE[p].all(), [q](int j) { return std::abs(XFRAC[j] - XFRAC[counterpart(j, q)]) > 1e-6; });
}

/// The mixtures start from their start compositions; each compound from the mean amount of the mixtures,
/// within what the rows allow. Copies of one phase that would start alike start instead from the
/// compositions that the search left them, when those differ: a miscibility gap of the subset then
/// starts on both of its sides.
void setStartAmounts() {
  for (const int p : upTo(NSOL)) PHAMT[p] = 0;
  for (const int c : compounds()) SPAMT[c] = 0;
  PerMixture<bool> fromLastComposition{};
  for (const int p : ASMWORK.ASMPHL) {
    fromLastComposition[p] = startsLikeListedCopy(p) && anyOf(GAPCOPY[p], [p](int q) {
                               return ASMWORK.ASMPHL.contains(q) && leftApart(p, q);
                             });
  }
  for (const int p : ASMWORK.ASMPHL) {
    double sum = 0;
    for (const int j : PHRANGE[p].all()) {
      if (!takesAmount(j)) continue;
      SPAMT[j] = fromLastComposition[p] ? BAMTMAX * XFRAC[j] : SPSTART[j];
      sum += SPAMT[j];
    }
    PHAMT[p] = sum != 0 ? sum : BAMTMAX;
  }
}

void setCompoundAmounts() {
  const List<int, maxMixtures>& mixtures = ASMWORK.ASMPHL;
  const double mean =
      mixtures.empty() ? BAMTMAX : sumOf(mixtures, [](int p) { return PHAMT[p]; }) / mixtures.size();
  ASMNEW = {};
  for (const int c : ASMWORK.ASMSPL) {
    ASMBIT(STOBIT[c], true, ASMNEW);
    SPAMT[c] = std::min(mean, SPAMAX[c]);
  }
}

}  // namespace

void ASMBIT(int phase, bool add, AssemblageCode& code) {
  if (phase < 1 || phase > codedPhases) return;
  int32_t& word = phase <= phasesPerCodeWord ? code.W1 : code.W2;
  const int32_t bit = POW2(phase <= phasesPerCodeWord ? phase : phase - phasesPerCodeWord);
  // As a set operation: the same as adding or subtracting the value when the caller's promise holds,
  // and no other phase's bit is changed when it does not.
  word = add ? word | bit : word & ~bit;
}

bool ASMTRIED(int phase, TriedChange change) {
  const int entries = TRIED.size();
  if (entries < 2) return false;
  AssemblageCode code = TRIED.back();
  if (change != TriedChange::asItIs) ASMBIT(phase, change == TriedChange::withPhase, code);
  for (const int i : upTo(entries - 1)) {
    if (TRIED[i] == code) return true;
  }
  return passedByEnumeration(code.W1);
}

void ASMADD(int phase, double measure) {
  if (phase >= 1 && phase <= codedPhases && ASMTRIED(phase, TriedChange::withPhase)) {
    // The search has moved from this assemblage to the one with the phase before: the third time is a
    // cycle.
    const AssemblageCode from = TRIED.back();
    const AssemblageCode to = withBit(from, phase, true);
    int taken = 0;
    for (const int i : upTo(TRIED.size() - 2)) {
      if (TRIED[i] == from && TRIED[i + 1] == to && ++taken == 2) {
        STPFLAG = 1;
        return;
      }
    }
  }
  STEPREC.STPIDX = phase;
  STEPREC.STPMAX = measure;
}

Dropped ASMDROP(int phase) {
  if (phase >= 1) return removePhase(phase);
  const int entered = -phase;
  PhaseSet rejected{};
  // Each round removes a phase, finds none, or rejects one of at most maxPhases candidates.
  for (int round = 0; round <= maxPhases; ++round) {
    const DropChoice choice = bestToDrop(rejected, entered);
    if (choice.phase == 0) return Dropped::nothing;
    if (leavesRowUnformed(choice.phase) || !restFormsAmounts(choice.phase)) {
      rejected[choice.phase] = true;
      continue;
    }
    return removePhase(choice.phase);
  }
  return Dropped::nothing;
}

void ASMCOPY() {
  for (int& listed : ASMWORK.ASMPHL) {
    for (int k = NGAPCPY(listed); k >= 1; --k) {
      const int P = listed;
      if (k > NGAPCPY(P)) continue;
      const int Q = GAPCOPY[P][k];
      if (Q >= P || PHAMT[Q] != 0) continue;
      AssemblageCode& code = currentEntry();
      ASMBIT(Q, true, code);
      ASMBIT(P, false, code);
      PHSWAP(P, Q);
      listed = Q;
    }
  }
}

void ASMENUM() {
  const int32_t end = ALLCODE() + 2;
  // Every round raises SUBSETCD, so the codes run out.
  if (SUBSTEP < 1) {
    SUBSETCD = end;
    return;
  }
  for (;;) {
    SUBSETCD += SUBSTEP;
    if (SUBSETCD >= end) return;
    if (!listSubset(end)) continue;
    currentEntry() = {SUBSETCD, 0};
    SUBSETW2 = 0;
    const int added = completeSubset();
    if (added < 0) continue;
    if (SUBSTEP == 2) {
      // A phase that the subset needed and that lies above it: go on from the subsets that hold it.
      if (added != 0 && added <= phasesPerCodeWord && POW2(added) > SUBSETCD) {
        SUBSETCD = POW2(added) - SUBSTEP;
        continue;
      }
      SUBSETCD = currentEntry().W1;
      SUBSETW2 = currentEntry().W2;
    }
    setStartAmounts();
    // When the gas is enumerated too (SUBSTEP 1), a subset that needed another phase is not its code's.
    if (!(currentEntry() == AssemblageCode{SUBSETCD, SUBSETW2})) continue;
    setCompoundAmounts();
    return;
  }
}

}  // namespace phasica
