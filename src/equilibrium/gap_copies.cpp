// The copies of a phase that a miscibility gap can fill, and phases that are one and the same substance.
//
// A demixing solution is loaded with one or two copies of itself. The minimiser has to keep the copies
// apart: a candidate copy whose composition coincides with a copy already present is the same phase and
// is merged into it; a copy whose trial composition has run onto its sibling's is restarted from a
// demixed composition; and an ordered phase whose sublattices are equivalent (A:B and B:A are the same
// ordered state) is put into one canonical order, largest site fraction first, before copies are compared.
//
// Separately, single-constituent phases of the same formula per atom and the same data per atom (a
// compound A2B2 beside AB, or a pure liquid beside the same liquid as a one-constituent solution) make
// the equilibrium indeterminate: any split between them has the same Gibbs energy. Only one of them may
// take part.
#include "equilibrium/gap_copies.h"

#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "data/derived_data.h"
#include "equilibrium/results.h"
#include "models/site_fractions.h"
#include "models/solution_phase.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

// ---- Working statuses as steps of two

/// One step up the ladder dormant, active, entered; a constituent on a free row stays on it.
WorkingStatus raised(WorkingStatus status) {
  switch (status) {
    case WorkingStatus::excluded: return WorkingStatus::excluded;
    case WorkingStatus::dormant: return WorkingStatus::active;
    case WorkingStatus::active:
    case WorkingStatus::entered: return WorkingStatus::entered;
  }
  return status;
}

WorkingStatus lowered(WorkingStatus status) {
  switch (status) {
    case WorkingStatus::excluded:
    case WorkingStatus::dormant: return WorkingStatus::excluded;
    case WorkingStatus::active: return WorkingStatus::dormant;
    case WorkingStatus::entered: return WorkingStatus::active;
  }
  return status;
}

// ---- Identical phases

/// Per-atom values agree to this, relatively.
constexpr double formulaTolerance = 1e-5;

bool agreeRelatively(double a, double b, double tolerance) {
  if (a == 0 || b == 0) return a == b;
  return std::abs(a / b - 1) < tolerance;
}

/// The constituent that a phase consists of, when only one takes part; 0 otherwise.
int soleConstituent(int phase) { return isMixture(phase) ? PHSOLE[phase] : compoundOfPhase(phase); }

/// A single-constituent phase that may become present: its constituent active or entered, and entered by
/// the caller.
bool mayTakePart(int c) { return c > 0 && SPWST[c] >= WorkingStatus::active && isEntered(c); }

/// The same formula per atom on every row: both coefficients 0, or their values per atom agree.
bool sameFormulaPerAtom(int c, int d) {
  return allOf(components(), [&](int k) {
    return agreeRelatively(STOICH[c][k] * RATOMS[c], STOICH[d][k] * RATOMS[d], formulaTolerance);
  });
}

/// G/RT per atom of the phase's one constituent. A mixture is evaluated at the pure constituent, which
/// then is its composition.
double gibbsEnergyPerAtom(int phase, int c) {
  if (!isMixture(phase)) return RATOMS[c] * GRT[c];
  for (const int j : PHRANGE[phase].all()) XFRAC[j] = j == c ? 1 : 0;
  SOLNEVAL(phase, SolutionMode::withPairs);
  return RATOMS[c] * MURT[c];
}

/// Outside a search over P, V or T the identical phases form groups, of which the one of lowest energy
/// takes part; during such a search an identical later phase is only held back, so that the choice does
/// not jump between points of the search.
bool groupingMode() {
  const Target& target = CECTRL.target;
  const bool searchOverState = target.variable == Variable::pressure || target.variable == Variable::volume ||
                               target.variable == Variable::temperature;
  return target.goal == Goal::mappingEnds || !searchOverState;
}

/// The phase that a target names, whose statuses the target sets itself. An activity or mole-fraction
/// target names a constituent, never a phase: it holds no phase back.
int targetPhase() { return CECTRL.target.phase; }

struct IdenticalGroup {
  List<int, maxConstituents + 1> members;
  int best;
  double bestEnergy;
};

/// One substance may take part: the best member is raised to entered, when any member is entered, and
/// the other entered members are held back.
void settleGroup(const IdenticalGroup& group) {
  if (!anyOf(group.members, [](int c) { return SPWST[c] == WorkingStatus::entered; })) return;
  const int best = group.best;
  if (SPWST[best] != WorkingStatus::entered && phaseOf(best) != targetPhase())
    SPWST[best] = raised(SPWST[best]);
  for (const int c : group.members) {
    if (c != best && SPWST[c] == WorkingStatus::entered) SPWST[c] = lowered(SPWST[c]);
  }
}

struct SavedStatuses {
  PerName<WorkingStatus> status;
  PerName<bool> free;
};
SavedStatuses IDSAVED;  ///< the statuses as a call found them, outside grouping mode

bool stillAsSaved(int c) { return SPWST[c] == IDSAVED.status[c] && SPFREE[c] == IDSAVED.free[c]; }

// ---- Copies

/// Fractions of two phases of the same constituents agree to the tolerance, position by position.
bool fractionsAgree(int phase, int copy, double tolerance) {
  return allOf(PHRANGE[phase].all(),
               [&](int J) { return std::abs(XFRAC[J] - XFRAC[counterpart(J, copy)]) < tolerance; });
}

bool inAssemblage(int phase) { return ASMWORK.ASMPHL.contains(phase); }

/// Driving forces at or below this count as none: such a candidate is not examined.
constexpr double negligibleDrive = 1e-10;
/// Fractions of a candidate and a present copy closer than this make them one phase.
constexpr double mergeTolerance = 1e-5;
/// A quadruplet fraction at or below this is absent.
constexpr double absentQuadruplet = 1e-40;

/// The quadruplet model: the candidate lacks a quadruplet that the copy has.
bool lacksQuadrupletOfCopy(int phase, int copy) {
  return anyOf(PHRANGE[phase].all(), [&](int J) {
    return XFRAC[J] <= absentQuadruplet && XFRAC[counterpart(J, copy)] >= absentQuadruplet;
  });
}

/// The candidate becomes the copy: the same activity as a phase, no driving force of its own.
void mergeInto(int phase, int copy) {
  PHSSUM[phase] = 1;
  PHDRIVE[phase] = 0;
  for (const int J : PHRANGE[phase].all()) {
    const int K = counterpart(J, copy);
    LNACT[J] = LNACT[K];
    XFRAC[J] = XFRAC[K];
    SPTRIAL[J] = SPTRIAL[K];
  }
}

/// A trial composition has reached a copy when every fraction lies within this of the copy's.
constexpr double reachedTolerance = 0.001;
/// Stability sums of a phase and its copy within this share of the copy's belong to one minimum.
constexpr double sameSumShare = 0.01;
/// A sum this close to 1 counts as being on either side of it.
constexpr double sumAtOne = 1e-14;

bool sumsAlike(double ownSum, double copySum) {
  const bool sameSide =
      (ownSum - 1) * (copySum - 1) > 0 || std::abs(ownSum - 1) < sumAtOne || std::abs(copySum - 1) < sumAtOne;
  return std::abs(ownSum - copySum) < sameSumShare * std::abs(copySum) && sameSide;
}

/// The activity of a copy as a phase: 1 when it is present, whatever its last test left.
double stabilitySum(int copy) { return PHAMT[copy] > 0 ? 1.0 : PHSSUM[copy]; }

/// The first copy that the trial composition of the phase has run onto, or 0.
int copyReached(int p) {
  for (const int C : GAPCOPY[p]) {
    if (GSSTATE.GSRESTART != 0 && !sumsAlike(PHSSUM[p], stabilitySum(C))) continue;
    if (NEQSL(p) > 0) SUBLORD(p, SublatticeOrder::residualsAndTrials);
    if (fractionsAgree(p, C, reachedTolerance)) return C;
  }
  return 0;
}

/// The first species with a site fraction on the first of the equivalent sublattices; 0 when none has.
int firstOccupiedMember(int p) {
  const int a = EQSL[p][1];
  return firstOf(speciesOn(p, a), [&](int i) { return SITEFR[p][a][i] != 0; });
}

// A species generated by the model must have at least this fraction to be a start; in a sublattice
// phase of more than three constituents at least the second.
constexpr double leastGeneratedFraction = 0.001;
constexpr double leastSublatticeFraction = 0.01;

/// Whether a constituent can be the one that a demixed start is rich in.
bool canLeadStart(int p, int c) {
  if (c > PHRANGE[p].lastUnmarked) {
    const bool crowdedSublattices = MODELCD[p].startsWith("SUB") && NCONST(p) > 3;
    return XFRAC[c] >= leastGeneratedFraction && c > PHRANGE[p].lastInUse &&
           !(crowdedSublattices && XFRAC[c] < leastSublatticeFraction);
  }
  if (MODELCD[p].is("QSOL") && SPWEIGHT[c] < 0) return false;  // an anion goes with its cation
  // Of the equivalent orderings only the canonical one is tried.
  return NEQSL(p) == 0 || SLSPEC[c][EQSL[p][1]] <= firstOccupiedMember(p);
}

/// The next constituent in the order of the restarts, counting from where the counter stands; 0 when
/// the list is exhausted.
int nextLeadingConstituent(int p) {
  for (const int c : PHCLIST) {
    if (!canLeadStart(p, c)) continue;
    ++GSSTATE.GSNEXT;
    if (GSSTATE.GSNEXT >= GSSTATE.GSRESTART) {
      GSSTATE.GSRESTART = GSSTATE.GSNEXT;
      return c;
    }
  }
  return 0;
}

// The share of a demixed start that the constituents other than the leading one get.
constexpr double nearlyPureShare = 0.001;
constexpr double nearlyAbsentShare = 0.999;

// ---- Sublattice order

/// The partner of a constituent when sublattices a and b exchange their species: the constituent with
/// c's species of a on b and of b on a, and c's species elsewhere; 0 when there is none.
int exchangePartner(int p, int c, int a, int b) {
  return firstOf(PHRANGE[p].unmarked(), [&](int d) {
    return SLSPEC[d][a] == SLSPEC[c][b] && SLSPEC[d][b] == SLSPEC[c][a] &&
           allOf(sublattices(p), [&](int k) { return k == a || k == b || SLSPEC[d][k] == SLSPEC[c][k]; });
  });
}

void exchangeSublattices(int p, int a, int b, SublatticeOrder carry) {
  for (const int i : speciesOn(p, a)) std::swap(SITEFR[p][a][i], SITEFR[p][b][i]);
  SITEFRY(p, SiteFractionStep::normalise);
  const bool amounts = carry == SublatticeOrder::amounts && inAssemblage(p);
  const bool trials = carry == SublatticeOrder::residualsAndTrials;
  if (!amounts && !trials) return;
  for (const int c : PHRANGE[p].unmarked()) {
    const int d = exchangePartner(p, c, a, b);
    if (d <= c) continue;  // each pair once; a constituent alike on both is its own partner
    if (amounts) std::swap(SPAMT[c], SPAMT[d]);
    if (trials) {
      std::swap(SPDELTA[c], SPDELTA[d]);
      std::swap(SPTRIAL[c], SPTRIAL[d]);
    }
  }
}

}  // namespace

void IDENTPH() {
  const bool grouping = groupingMode();
  if (!grouping) {
    IDSAVED.status = SPWST;
    IDSAVED.free = SPFREE;
  }
  PerName<bool> grouped{};  // members of a group already settled: later phases pass them by
  const Range all = phases();
  for (const int p : Range{all.first, all.last - 1}) {
    const int c = soleConstituent(p);
    if (!mayTakePart(c) || grouped[c]) continue;
    IdenticalGroup group{};
    group.members.add(c);
    group.best = c;
    group.bestEnergy = grouping ? gibbsEnergyPerAtom(p, c) : 0;
    for (const int q : Range{p + 1, all.last}) {
      const int d = soleConstituent(q);
      if (!mayTakePart(d) || grouped[d] || !sameFormulaPerAtom(c, d)) continue;
      const bool sameData = !DATADIFF(d, c);
      if (grouping) {
        const double g = gibbsEnergyPerAtom(q, d);
        group.members.add(d);
        if (!sameData && g < group.bestEnergy) {
          group.best = d;
          group.bestEnergy = g;
        }
      } else if (sameData && stillAsSaved(d)) {
        SPWST[d] = lowered(SPWST[d]);
      }
    }
    if (!grouping || group.members.size() < 2) continue;
    settleGroup(group);
    for (const int member : group.members) grouped[member] = true;
  }
}

void GAPMERGE(int first, int last) {
  for (const int i : Range{first, last}) {
    const int P = ASMPHLAT(i);
    if (VACPHASE(P)) {
      PHDRIVE[P] = 0;
      continue;
    }
    if (NGAPCPY(P) == 0 || !(PHDRIVE[P] > negligibleDrive)) continue;
    for (const int C : GAPCOPY[P]) {
      if (inAssemblage(C)) {
        if (NEQSL(P) > 0) {
          SUBLORD(C, SublatticeOrder::amounts);
          SUBLORD(P, SublatticeOrder::fractionsOnly);
        }
        if (fractionsAgree(P, C, mergeTolerance)) mergeInto(P, C);
      }
      if (PHEXCESS[P] == ExcessModel::quadruplet && lacksQuadrupletOfCopy(P, C)) mergeInto(P, C);
    }
  }
}

bool GAPSTART(int phase) {
  const int p = phase;
  if (!isMixture(p) || NGAPCPY(p) == 0) return false;
  if (copyReached(p) == 0) return false;
  const int participants = PHCLIST.size();
  if (participants <= 1) return false;
  ++GSSTATE.GSRESTART;
  GSSTATE.GSNEXT = NGAPCPY(p) - 1;
  if (GSSTATE.GSFIRST && GSSTATE.GSRESTART < 2 && NGAPCPY(p) == 2) {
    // The first restart of a phase of three copies starts from the mean of its constituents.
    for (const int c : PHCLIST) XFRAC[c] = 1.0 / participants;
  } else {
    const int leading = nextLeadingConstituent(p);
    if (leading == 0) return true;
    const double others = GSSTATE.GSFIRST ? nearlyPureShare : nearlyAbsentShare;
    for (const int c : PHCLIST) XFRAC[c] = others / (participants - 1);
    XFRAC[leading] = 1 - others;
  }
  for (const int J : PHRANGE[p].all()) SPTRIAL[J] = XFRAC[J];
  PHSSUM[p] = 1;
  return true;
}

void SUBLORD(int phase, SublatticeOrder carry) {
  const int p = phase;
  if (!isMixture(p) || NEQSL(p) < 2) return;
  SITEFRY(p, SiteFractionStep::sum);
  const int m = firstOccupiedMember(p);
  if (m == 0) return;
  // A bubble sort, descending by the site fraction of member m: each sweep ends where the previous one
  // made its last exchange, behind which the order is final.
  const List<int, maxSublattices>& equivalent = EQSL[p];
  for (int end = equivalent.size(); end > 1;) {
    int lastExchange = 0;
    for (const int j : Range{1, end - 1}) {
      const int a = equivalent[j];
      const int b = equivalent[j + 1];
      if (!(SITEFR[p][a][m] < SITEFR[p][b][m])) continue;
      exchangeSublattices(p, a, b, carry);
      lastExchange = j;
    }
    end = lastExchange;
  }
}

}  // namespace phasica
