// The Gibbs energy minimiser: the search for the stable assemblage of phases.
//
// For a fixed assemblage the passes (pass.cpp) relax the potentials of the rows and the amounts. Around
// them the search changes the assemblage: a phase that the stability test finds supersaturated enters,
// one whose amount vanishes or that the phase rule has no room for leaves, a mixture whose gap copy is
// supersaturated splits into it, and when this search fails the assemblages are enumerated as subsets.
// The list of assemblages tried (TRIED) keeps the search finite.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "base/sort.h"
#include "equilibrium/gap_copies.h"
#include "equilibrium/minimiser/assemblage_code.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/minimiser/compositions.h"
#include "equilibrium/minimiser/search.h"
#include "equilibrium/preparation.h"
#include "equilibrium/results.h"
#include "models/component_potentials.h"
#include "models/solution_phase.h"
#include "records/conditions.h"
#include "records/model_state.h"
#include "records/solution_data.h"

namespace phasica::minimiser {
namespace {

/// Tried assemblages beyond which the search gives up once it enumerates.
constexpr int triedBeforeGivingUp = 400;
/// Work of one minimisation (GMWORK) beyond which it gives up (702): a bound on every path through the
/// search, and so on the time of a calculation, of a few seconds at most. The longest searches of the
/// tests and of 100,000 random equilibria on each reference system do less than 100,000.
constexpr long maxWork = 500'000;
/// Two compositions are the same to within this difference of every mole fraction.
constexpr double sameComposition = 1e-9;
/// Amounts that the finished passes revive and simply keep may add at most this share of a row's amount.
constexpr double balanceShare = 1e-9;

bool hasVolumeCondition() { return CECTRL.fixedVolume > 0; }

/// Stops the search's own raise of the fine thresholds, and that of a restart.
void endFineAmounts(Search& search) {
  if (!search.VOLOFF || search.restartFine) FINEAMT = false;
  search.VOLOFF = true;
  search.restartFine = false;
}

/// Orders the compounds: the present ones first by ascending G/RT per atom, then the others by
/// descending driving force of the last stability test, and gives each the bit of its rank.
void rankCompounds() {
  const Range positions = compounds();
  PerConstituent<double> keys{};
  for (const int k : positions) keys[k] = SPAMT[STOORD[k]] > 0 ? notAvailable : SPTRIAL[k];
  SORTDESC(positions, keys, STOORD, SortStart::asTheyAre);
  for (const int k : positions) {
    const int c = STOORD[k];
    keys[k] = SPAMT[c] > 0 ? -GRT[c] * RATOMS[c] : -notAvailable;
  }
  SORTDESC(positions, keys, STOORD, SortStart::asTheyAre);
  for (const int k : positions) STOBIT[STOORD[k]] = phaseOfCompound(k);
}

Stage startAgain(Search& search) {
  SUBSETCD = 0;
  ASMITSEEN = false;
  ENGSTAT = EngineStatus::ok;
  TRIED.clear();
  endFineAmounts(search);  // the raise would otherwise outlive the minimisation
  const bool keepsAmounts = search.BASFLAG;
  const bool atStart = search.calculationStart;
  const bool fromEquilibrium = search.fromEquilibrium;
  search = Search{};
  search.BASFLAG = keepsAmounts;
  search.calculationStart = atStart;
  search.fromEquilibrium = fromEquilibrium;
  search.PHBEST.fill(notAvailable);
  if (!compounds().empty()) rankCompounds();
  return Stage::assemble;
}

Stage assembleCompounds(Search& search) {
  ASMNEW = {};
  ASMWORK.ASMSPL.clear();
  for (const int k : Range{SYSDIM.firstCompound, STOSWEEP()}) {
    const int c = STOORD[k];
    if (SPAMT[c] > 0) {
      ASMBIT(STOBIT[c], true, ASMNEW);
      ASMWORK.ASMSPL.add(c);
    }
  }
  search.LASTDROP = 0;
  return Stage::head;
}

Stage recordAssemblage(Search& search) {
  if (TRIED.size() > triedBeforeGivingUp && (TRIED.full() || SUBSETCD == currentEntry().W1)) {
    ENGSTAT = EngineStatus::tooManyAssemblages;
    return Stage::exit;
  }
  TRIED.add(ASMNEW);
  ASMWORK.ASMPHL.clear();
  for (const int p : mixturePhases()) {
    if (PHAMT[p] > 0) {
      ASMWORK.ASMPHL.add(p);
      ASMBIT(p, true, currentEntry());
    }
  }
  if (NASMSOL() > 0) ASMCOPY();

  if (NASMPH() > MAXPHASES) {
    if (TRIED.size() == 2) {
      TRIED[1] = TRIED[2];
      TRIED.removeLast();
    }
    switch (ASMDROP(-STEPREC.STPIDX)) {
      case Dropped::compound: return Stage::assemble;
      case Dropped::mixture: return Stage::head;
      case Dropped::nothing: return Stage::enumerate;
    }
  }
  search.RATIOCAP = search.RATIOCAP <= 0 ? 16 : 1024;
  search.SHRUNK = false;
  search.VACCHK = true;
  return Stage::basis;
}

Stage setUpBasis(Search& search, Pass& pass) {
  const bool fromEquilibrium = std::exchange(search.fromEquilibrium, false);
  const BasisAmounts amounts = fromEquilibrium           ? BasisAmounts::lastEquilibrium
                               : search.BASFLAG          ? BasisAmounts::runningSearch
                               : search.calculationStart ? BasisAmounts::calculationStart
                                                         : BasisAmounts::freshStart;
  search.calculationStart = false;
  if (!BASRED(amounts)) return Stage::next;
  STEPREC.STPFAC = 1e-7;
  pass.ratio.setRatio(0.125);
  pass.RATIOLIM = 0.125;
  pass.POTMOVE = true;
  NROWX = ASMWORK.ASMRANK + NASMSOL() + NASMSTO();
  search.NEWASM = !ASMTRIED(0, TriedChange::asItIs);
  endFineAmounts(search);
  // The passes go on from the equilibrium as its own last passes ended, with the fine thresholds, until
  // the next basis; a revival may still run them once more.
  if (fromEquilibrium) FINEAMT = search.restartFine = true;
  search.confirmsStart = fromEquilibrium;
  return Stage::iterate;
}

/// The amounts with which a phase enters: a share of the amount of the assemblage.
Stage admitPhase(Search& search, const Pass& pass) {
  const int P = STEPREC.STPIDX;
  if (P > 1 && (isMixture(P) || NASMSOL() > 0)) search.BASFLAG = true;
  const double columns = std::max(pass.NACTCOL - NPOTC, 1);
  double T = 0;
  if (NASMSOL() > 0) {
    for (const int p : ASMWORK.ASMPHL) T += PHAMT[p];
    if (T == 0) T = BAMTMAX;
  } else {
    for (const int c : ASMWORK.ASMSPL) T += SPAMT[c];
  }
  T /= columns;

  search.enteringMixture = isMixture(P) ? P : 0;
  if (!isMixture(P)) {
    const int c = compoundOfBit(P);
    SPAMT[c] = std::min(T, SPAMAX[c]);
    return compoundOfPhase(P) > STOSWEEP() ? Stage::init : Stage::assemble;
  }

  // The trial amounts of the stability test, scaled to fractions by their sum PHSSUM. A sum that is
  // not positive (a copy that took over its sibling's test) is formed afresh; with no trial amount at
  // all, the entered constituents enter in equal shares.
  const Range all = PHRANGE[P].all();
  const auto takesPart = [](int j) { return SPWST[j] == WorkingStatus::entered; };
  double sum = PHSSUM[P];
  bool equalShares = false;
  if (!(sum > 0)) {
    sum = 0;
    for (const int j : all) {
      if (takesPart(j)) sum += SPTRIAL[j];
    }
    if (!(sum > 0)) {
      sum = countOf(all, takesPart);
      equalShares = true;
    }
  }
  if (sum > 0) T /= sum;
  double s = columns;
  for (const int j : all) {
    if (!takesPart(j)) continue;
    SPAMT[j] = T * (equalShares ? 1.0 : SPTRIAL[j]);
    if (SPAMAX[j] > 0 && s * SPAMAX[j] < SPAMT[j]) s = SPAMT[j] / SPAMAX[j];
  }
  for (const int j : all) {
    if (takesPart(j)) SPAMT[j] /= s;
  }
  PHAMT[P] = ARRSUM(all, SPAMT);
  if (NGAPCPY(P) > 0) search.RATIOCAP = -1;
  return Stage::head;
}

Stage abandonAssemblage(Search& search) {
  const int32_t word = currentEntry().W1;
  if (word <= SUBSETCD && word % SUBSTEP == 0) return Stage::enumerate;
  if (NASMPH() != 1) {
    const int choice = search.BASFLAG && NASMPH() > PHRULE ? -STEPREC.STPIDX : 0;
    switch (ASMDROP(choice)) {
      case Dropped::compound: return Stage::assemble;
      case Dropped::mixture: return Stage::head;
      case Dropped::nothing: break;
    }
  }
  if (TRIED.full()) {
    ENGSTAT = EngineStatus::tooManyAssemblages;
    return Stage::exit;
  }
  TRIED.add({});  // the enumeration writes the entry
  return Stage::enumerate;
}

Stage tryNextSubset(Search& search) {
  ASMENUM();
  if (SUBSETCD >= ALLCODE() + 2) {
    ENGSTAT = EngineStatus::allAssemblagesTried;
    return Stage::exit;
  }
  search.LASTDROP = 0;
  search.RATIOCAP = 1024;
  search.SHRUNK = false;
  return Stage::basis;
}

Stage afterDrop(Dropped dropped) {
  switch (dropped) {
    case Dropped::compound: return Stage::assemble;
    case Dropped::mixture: return Stage::head;
    case Dropped::nothing: break;
  }
  return Stage::next;
}

Stage dropLeavingPhase(Search& search) {
  if (search.leavingCompound > 0) {
    const int c = search.leavingCompound;
    if (ASMTRIED(STOBIT[c], TriedChange::withoutPhase)) return Stage::next;
    return afterDrop(ASMDROP(phaseOf(c)));
  }
  const int P = search.leavingPhase;
  int tested = P;
  if (NGAPCPY(P) == 0) {
    if (P == gasPhase && hasVolumeCondition()) return Stage::next;
  } else {
    for (const int copy : GAPCOPY[P]) {
      if (copy > P && PHAMT[copy] > 0) tested = copy;
    }
  }
  if (ASMTRIED(tested, TriedChange::withoutPhase)) return Stage::next;
  return afterDrop(ASMDROP(P));
}

Stage afterVanishedMixture(Search& search) {
  const int p = search.vanishedPhase;
  if (NENTPH == 2) return Stage::next;
  if (p > phasesPerCodeWord) return Stage::head;
  const int32_t w = currentEntry().W1 - POW2(p);
  if (w == 0 && search.LASTDROP == 0) return Stage::head;
  if (w == search.LASTDROP || enumeratedAlready(w)) return Stage::enumerate;
  search.LASTDROP = w;
  return Stage::head;
}

// ---- FINISH

/// The residual below which the refinement counts an amount as settled: its change at a full step,
/// relative to the amount.
constexpr double settledResidual = 1e-8;

/// Whether every amount of the assemblage's mixtures has settled, as far as its last change shows: that
/// change is the step factor times the residual, so that a short step cannot pass for a small residual.
bool refinementSettled() {
  const double f = STEPREC.STPFAC;
  return allOf(PHCL2, [f](const Participant& p) {
    const int j = p.constituent;
    return std::abs(SPDELTA[j]) <= settledResidual * f * SPAMT[j];
  });
}

/// The status of converged passes. A refinement that ran out of its checks leaves a result only when its
/// amounts had settled and the step length alone had not come back to full steps: amounts that still
/// move are no equilibrium. Near the critical point of a miscibility gap the passes approach the two
/// compositions by a share of the distance per pass that tends to nothing, and end the checks far from
/// them.
Stage endWithState(const Search& search) {
  if (search.finishState == 0) {
    ENGSTAT = EngineStatus::ok;
  } else {
    const bool settled = mixtureConstituents().empty() || refinementSettled();
    ENGSTAT = settled ? EngineStatus::unstable : EngineStatus::allAssemblagesTried;
  }
  return Stage::exit;
}

/// Whether the amounts revived outside the passes leave every amount row within balanceShare of its
/// amount: the passes did not see them, so nothing took their atoms from the others.
bool keepsTheBalance(std::span<const int> revived) {
  for (const int k : amountRows()) {
    double added = 0;
    for (const int j : revived) added += SPAMT[j] * std::abs(STOICH[j][k]);
    if (added > balanceShare * std::abs(BAMT[k])) return false;
  }
  return true;
}

/// Entered constituents of zero amount that the converged potentials give a fraction take it up.
/// Tiny ones are simply kept, unless together they would upset the balance; larger ones, and those,
/// restart the passes with fine thresholds, once. After that, larger ones in a sublattice phase are
/// given up.
std::optional<Stage> reviveMissing(Search& search) {
  SOLCOMP(1, NASMSOL(), CompositionUse::assemblage, ASMWORK.ASMRANK);
  for (const int p : ASMWORK.ASMPHL) {
    PHSSUM[p] = 1;
    double largest = AMINTH;
    List<int, maxConstituents> revived;
    for (const int j : PHRANGE[p].all()) {
      if (XFRAC[j] > 0 && SPAMT[j] == 0 && enteredOnRows(j)) {
        SPAMT[j] = XFRAC[j] * PHAMT[p];
        largest = std::max(largest, SPAMT[j]);
        revived.add(j);
      }
    }
    if (revived.empty()) continue;
    const ModelCode code = MODELCD[p];
    const bool tiny = largest < 100 * AMINTH && !code.startsWith("QUSL") && !code.startsWith("SUB");
    // Any revival but a tiny one that keeps the balance restarts the passes with the fine thresholds, the
    // first time; after that a tiny one is kept all the same and a larger one given up.
    const bool keptAsItIs = tiny && keepsTheBalance({revived.begin(), revived.end()});
    if (!keptAsItIs && search.VOLOFF) {
      PHUPDT(p);
      FINEAMT = true;
      search.VOLOFF = false;
      return Stage::iterate;
    }
    if (tiny) {
      PHUPDT(p);
    } else {
      for (const int j : revived) SPAMT[j] = 0;
    }
  }
  return std::nullopt;
}

/// An ordered phase whose composition has become that of its disordered partner hands over to the
/// partner.
std::optional<Stage> handOverToPartner() {
  for (const int p : ASMWORK.ASMPHL) {
    if (!MODELCD[p].startsWith("SUBO") || SUBOPART[p] == 0) continue;
    const int partner = SUBOPART[p];
    List<int, 3> candidates;
    candidates.add(partner);
    for (const int copy : GAPCOPY[partner]) candidates.add(copy);
    for (const int q : candidates) {
      if (PHWST[q] != WorkingStatus::entered || PHAMT[q] != 0 || !SAMECOMP(p, q, sameComposition)) continue;
      STEPREC.STPIDX = q;
      PHAMT[p] = 0;
      for (const int j : PHRANGE[p].all()) SPAMT[j] = 0;
      return Stage::add;
    }
  }
  return std::nullopt;
}

/// A mixture made almost all of vacancies gets its vacancy nearly emptied, once per assemblage, and the
/// basis is set up again.
Stage emptyVacancies(Search& search) {
  for (const int p : ASMWORK.ASMPHL) {
    const int j = firstOf(PHRANGE[p].all(), [](int i) { return RATOMS[i] == 0 && XFRAC[i] > 0.99; });
    if (j != 0) SPAMT[j] = PHAMT[p] * 1e-61;
  }
  search.VACCHK = false;
  return Stage::basis;
}

/// When the converged potentials of the fixed rows have left the bounds of the free ones, the bounds
/// are formed afresh.
void reboundFreePotentials() {
  const int rank = ASMWORK.ASMRANK;
  if (rank >= NROW) return;
  const bool moved = anyOf(Range{NPOTC + 1, rank}, [](int k) {
    return std::abs(PIVEC[k] - PIBOUND[k]) > 1e-7 * std::abs(PIBOUND[k]);
  });
  if (!moved) return;
  FIXPH.clear();
  ROWFIRST = rank + 1;
  ARRSET(Range{ROWFIRST, NROW}, PIBOUND, notAvailable);
  POTBND();
}

void exchangeDrives(int p, int q) { std::swap(PHDRIVE[p], PHDRIVE[q]); }

/// A candidate that cannot split: it has no copy, it is hardly supersaturated, its first copy may not
/// take part, or it is an ordered phase that has the composition of its disordered partner.
bool offersNoSplit(int P) {
  if (NGAPCPY(P) == 0 || PHDRIVE[P] < 1e-10) return true;
  const int C = GAPCOPY1(P);
  if (PHWST[C] != WorkingStatus::entered) return true;
  const int partner = SUBOPART[P];
  if (partner == 0) return PHDRIVE[P] < 1e-7 && !(PHAMT[C] > 0);
  return MODELCD[P].startsWith("SUBO") && SAMECOMP(P, partner, sameComposition);
}

/// The copy that takes the trial of P: its first, or its second when the first is present and the second
/// is empty and may take part, or is present too and the first was split off before.
int copyTakingTheTrial(const Search& search, int P) {
  const int C = GAPCOPY1(P);
  const int second = GAPCOPY2(P);
  if (second == C || !(PHAMT[C] > 0)) return C;
  const bool emptyAndEntered = !(PHAMT[second] > 0) && PHWST[second] == WorkingStatus::entered;
  return emptyAndEntered || (PHAMT[second] > 0 && search.PHBEST[C] < notAvailable) ? second : C;
}

/// The first candidate of groups C and D whose gap copy can take its supersaturated trial either lets an
/// empty copy enter with that trial, or moves a present copy onto the trial composition (the split).
/// When none can, the search ends, and the candidates of groups B and C keep the composition of their
/// test.
Stage splitGapCopies(Search& search) {
  const auto& cand = CAND;
  for (const int k : Range{cand.CANDB + 1, cand.CANDD}) {
    const int P = ASMPHLAT(k);
    if (offersNoSplit(P)) continue;
    // Of two copies, P takes the trial of the more supersaturated one. PHSWAP moves the driving force
    // with the rest of the phase's data: exchanging it once more would leave P the weaker drive beside
    // the stronger trial.
    const int second = GAPCOPY2(P);
    if (NGAPCPY(P) == 2 && P <= second && PHDRIVE[P] < PHDRIVE[second]) PHSWAP(P, second);
    const int C = copyTakingTheTrial(search, P);

    if (!(PHAMT[C] > 0)) {  // the empty copy takes over the candidate's test, and enters
      PHSSUM[C] = PHSSUM[P];
      exchangeDrives(P, C);
      for (const int j : PHRANGE[P].all()) std::swap(SPTRIAL[j], SPTRIAL[counterpart(j, C)]);
      STEPREC.STPIDX = C;
      return Stage::add;
    }

    // A copy split off before is split again only when the drive has fallen by 1 % since; a drive that
    // has risen by 1 % fails the search.
    const double drive = PHDRIVE[P];
    const double best = search.PHBEST[C];
    if (best < notAvailable) {
      if (search.RESUMED || (drive < 1e-7 && best < 1e-7)) continue;
      if (drive > 0.99 * best) {
        if (drive < 1.01 * best) continue;
        ENGSTAT = EngineStatus::allAssemblagesTried;  // the split made it worse
        return Stage::exit;
      }
    }
    const ModelCode code = MODELCD[P];
    const bool splits = code.startsWith("SUBG") || code.startsWith("SUBO") || NASMPH() != 1 ||
                        NEQSL(P) != 0 || code.startsWith("SUBI");
    if (!splits) continue;
    if (drive < search.BESTDF) {
      search.SPSAVE = SPAMT;
      search.BESTDF = drive;
    }
    for (const int j : PHRANGE[P].all()) SPAMT[counterpart(j, C)] = std::min(XFRAC[j] * PHAMT[C], BAMTMAX);
    search.RATIOCAP = 1;
    search.PHBEST[C] = drive;
    search.BASFLAG = true;
    search.SAVED = true;
    return Stage::basis;
  }

  if (cand.CANDC == cand.CANDA) return endWithState(search);
  // The supersaturated candidates of groups B and C are left with the composition of their test.
  for (const int k : Range{cand.CANDA + 1, cand.CANDC}) {
    const int p = ASMPHLAT(k);
    if (!(PHSSUM[p] > 0) || PHDRIVE[p] < 0) continue;
    for (const int j : PHRANGE[p].all()) XFRAC[j] = SPTRIAL[j] / PHSSUM[p];
  }
  return endWithState(search);
}

Stage finishAssemblage(Search& search) {
  for (const int k : Range{ASMWORK.ASMRANK + 1, NROW}) PIVEC[k] = PIBOUND[k];
  if (mixtureConstituents().empty()) return endWithState(search);
  if (NASMSOL() > 0) {
    if (const auto jump = reviveMissing(search)) return *jump;
  }
  if (CAND.CANDD < NASMSOL() + 1) return endWithState(search);
  if (SUBOFLAG) {
    if (const auto jump = handOverToPartner()) return *jump;
  }
  if (search.VACCHK) return emptyVacancies(search);
  reboundFreePotentials();
  if (CAND.CANDD > CAND.CANDC) {
    SOLCOMP(CAND.CANDC + 1, CAND.CANDD, CompositionUse::allRowCandidates, NROW);
    GAPMERGE(CAND.CANDC + 1, CAND.CANDD);
  }
  return splitGapCopies(search);
}

Stage leaveSearch(Search& search) {
  if (GMRESTART == 0) {  // the fixed-assemblage iteration was never reached: once more from the start
    GMRESTART = 2;
    return Stage::init;
  }
  endFineAmounts(search);
  if (!search.RESUMED && search.SAVED && failed(ENGSTAT)) {
    // Once more from the amounts of the best split of a gap copy.
    for (const int j : constituents()) SPAMT[j] = search.SPSAVE[j];
    for (const int p : mixturePhases()) PHAMT[p] = ARRSUM(PHRANGE[p].all(), SPAMT);
    TRIED.clear();
    ENGSTAT = EngineStatus::ok;
    search.BASFLAG = true;
    search.RESUMED = true;
    return Stage::assemble;
  }
  return Stage::done;
}

/// The subset step: 1 lets the gas into the enumerated subsets, when a row's reference constituent is a
/// gas constituent.
int subsetStep() {
  if (!hasGas()) return 2;
  const bool gasBasis = anyOf(Range{ROWFIRST, NROW}, [](int k) {
    const int c = BASISC[k];
    return constituents().contains(c) && SPPHASE[c] == gasPhase;
  });
  return gasBasis ? gasPhase : 2;
}

/// The stages through which the evaluation of mixtures may wait after a first step from an equilibrium
/// that moved nothing (Pass::unevaluated): they read no potential of those mixtures. The others may.
bool leavesEvaluationWaiting(Stage stage) {
  using enum Stage;
  return stage == adapt || stage == count || stage == confirm || stage == finish || stage == exit;
}

}  // namespace

Stage runStage(Stage stage, Search& search, Pass& pass) {
  if (!pass.unevaluated.empty() && !leavesEvaluationWaiting(stage)) evaluateWaitingMixtures(pass);
  switch (stage) {
    case Stage::init: return startAgain(search);
    case Stage::assemble: return assembleCompounds(search);
    case Stage::head: return recordAssemblage(search);
    case Stage::basis: return setUpBasis(search, pass);
    case Stage::add: return admitPhase(search, pass);
    case Stage::next: return abandonAssemblage(search);
    case Stage::enumerate: return tryNextSubset(search);
    case Stage::dropPhase: return dropLeavingPhase(search);
    case Stage::phaseVanished: return afterVanishedMixture(search);
    case Stage::finish: return finishAssemblage(search);
    case Stage::exit: return leaveSearch(search);
    case Stage::iterate: return iteratePasses(search, pass);
    case Stage::pass: return solveAssemblage(search, pass);
    case Stage::update: return updateAmounts(search, pass);
    case Stage::adapt: return adaptStep(search, pass);
    case Stage::count: return countPass(search, pass);
    case Stage::halve: return halveCap(search, pass);
    case Stage::quiet: return watchQuietPasses(search, pass);
    case Stage::convergenceCheck: return checkConvergence(search, pass);
    case Stage::confirm: return confirmStart(search, pass);
    case Stage::done: break;
  }
  return Stage::done;
}

}  // namespace phasica::minimiser

namespace phasica {

/// Searches the stable assemblage: relax the present one, then add or drop a phase, until the
/// stability test finds nothing to add. The outcome is ENGSTAT.
void GMIN(Start start, bool fromEquilibrium) {
  using namespace minimiser;
  // A fresh record, step and alarm for every minimisation: what the last one left must not steer this
  // one, so that equal conditions give equal results.
  Search search{};
  search.BASFLAG = start == Start::restart;
  search.calculationStart = start == Start::fresh;
  search.fromEquilibrium = fromEquilibrium;
  Pass pass{};
  STEPREC = StepLimit{};
  STPFLAG = 0;
  STPPREV = 0;
  GMITER = 0;
  GMMODE = -1;
  FINEAMT = false;
  // The ranking starts from the compounds' own order, in which the preparation left their driving
  // forces (SPTRIAL).
  for (const int k : compounds()) STOORD[k] = k;
  SUBSTEP = subsetStep();

  Stage stage = Stage::init;
  GMWORK = 0;
  while (stage != Stage::done) {
    if (++GMWORK > maxWork) {
      ENGSTAT = EngineStatus::tooManyAssemblages;
      endFineAmounts(search);
      return;
    }
    stage = runStage(stage, search, pass);
  }
}

}  // namespace phasica
