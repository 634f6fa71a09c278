// The passes of the minimiser over one assemblage.
//
// A pass solves the linearised element-potential equations of the assemblage (PHCOMPOT) for the
// potentials pi_k of its rows, a relative correction psi_p of each mixture and the amounts of its
// compounds, and moves every amount a damped step towards them:
//   mixture constituent   n_j := n_j (1 - f d_j),   d_j = -(psi_p + sum_k a_jk pi_k - mu_j/RT)
//   compound              n_s := n_s + f (n_s^solved - n_s)
// The common factor f (STPFAC) keeps every relative increase within R and every relative decrease within
// R/(R + 1); R follows the sign of the largest correction from pass to pass (StepControl), under a cap
// that the search sets per assemblage and that the pass lowers when it stalls and raises when it is
// quiet. Between passes the fixed-assemblage iteration (ASMITER) tests convergence and stability.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/elimination.h"
#include "equilibrium/minimiser/basis.h"
#include "equilibrium/minimiser/compositions.h"
#include "equilibrium/minimiser/search.h"
#include "equilibrium/minimiser/stability.h"
#include "models/component_potentials.h"
#include "models/solution_phase.h"
#include "records/conditions.h"
#include "records/model_state.h"

namespace phasica::minimiser {
namespace {

using State = StepControl::State;

/// A row whose potential lies beyond this, over RT, is not watched for movement.
constexpr double watchedPotential = 10000;
/// A potential moved when it changed by more than this share of itself between passes.
constexpr double potentialMove = 5e-5;
/// A revived constituent starts at most this many times the negligible amount.
constexpr double revivalCeiling = 1e7;
constexpr double markedAmount = tiny;  ///< a compound whose solved amount is 0: it only fixes potentials
/// A first pass that moves no amount by more than this share of itself confirms its start: a hundredth
/// of the last change below which the passes count as settled (GMTOL). The rounding of the potentials
/// alone moves a constituent of 1e-39 mol by a few parts in 1e12.
constexpr double startMove = 1e-10;

/// The scratch of the rank test of a vanishing constituent: a row per column of the basis.
Matrix<double, eliminationSize, maxComponents> RANKWORK;

double solvedAmount(int member) { return PHCSOL[NPI + member]; }
double correctionOf(int row) { return PHCSOL[row]; }

/// Revives the entered constituent of zero amount that the potentials of the assemblage favour most;
/// nothing when none stands out. Returns the next stage when it jumps.
std::optional<Stage> reviveConstituent(Pass& pass) {
  SOLCOMP(1, NASMSOL(), CompositionUse::assemblage, ASMWORK.ASMRANK);
  int best = 0;
  double bestAmount = AMINTH;
  for (const int p : ASMWORK.ASMPHL) {
    for (const int j : PHRANGE[p].all()) {
      if (SPAMT[j] != 0 || SPREVIV[j] >= 2 || !enteredOnRows(j)) continue;
      const double amount = XFRAC[j] * PHAMT[p];
      if (!(amount > AMINTH || amount > 0.01 * PHAMT[p])) continue;
      if (best == 0 || amount > bestAmount) {
        best = j;
        bestAmount = amount;
      }
    }
  }
  if (best == 0 || bestAmount <= 1e-61) {
    for (const int p : ASMWORK.ASMPHL) PHUPDT(p);
    pass.unevaluated.clear();  // none waits now
    pass.POTMOVE = false;
    return std::nullopt;
  }
  const double ceiling = revivalCeiling * AMINTH;
  if (NASMSTO() > 0 && bestAmount < ceiling) {
    if (anyOf(upTo(NASMSTO()), [](int i) { return solvedAmount(i) < 0; })) return Stage::next;
  }
  SPAMT[best] = std::min(bestAmount, ceiling);
  PHUPDT(SPPHASE[best]);
  SPREVIV[best] += 1;
  return Stage::iterate;
}

/// Whether a potential of a row with an amount moved, or the scan leaves POTMOVE set: then look
/// for a constituent to revive.
bool potentialsAskForRevival(Pass& pass) {
  for (const int k : Range{NPOTC + 1, ASMWORK.ASMRANK}) {
    const double pi = PIVEC[k];
    if (std::abs(pi) >= watchedPotential) return false;
    if (std::abs(pi) < 1e-7 || std::abs(pi - PIPREV[k]) < potentialMove * std::abs(pi)) continue;
    pass.POTMOVE = true;
    if (BAMT[k] != 0) return false;
  }
  return pass.POTMOVE;
}

/// The entering mixture of the first pass takes a correction beyond 1000 when its amounts are far too
/// large for it: they are brought down towards the negligible amount first. After the first step
/// STPIDX names a constituent, not the entering phase: read as a phase, the number of a constituent
/// had a listed mixture divided again at every second pass, so that the passes never counted on.
std::optional<Stage> scaleEnteringMixture(const Search& search) {
  const int p = search.enteringMixture;
  if (p < 1) return std::nullopt;
  const int position = firstOf(upTo(NASMSOL()), [p](int i) { return ASMWORK.ASMPHL[i] == p; });
  if (position == 0 || !(correctionOf(ASMWORK.ASMRANK + position) > 1000)) return std::nullopt;
  double s = 1000;
  if (AMINTH > 0) {
    for (const int j : PHRANGE[p].all()) {
      if (SPAMT[j] > 0) s = std::min(s, SPAMT[j] / AMINTH);
    }
  }
  if (s == 1) return std::nullopt;
  for (const int j : PHRANGE[p].all()) SPAMT[j] /= s;
  PHAMT[p] /= s;
  return Stage::iterate;
}

/// The relative corrections of the compounds and of the participating constituents, and the common
/// step factor. Returns the next stage when a compound holds a component treated as absent.
std::optional<Stage> takeCorrections(const Pass& pass) {
  // Only a row whose potential stands for an absent component can make a residual ln 1e-75.
  const int rows = ASMWORK.ASMRANK;
  const bool absentRow = anyOf(upTo(rows), [](int k) { return PIVEC[k] == absentPotential; });
  for (const int i : upTo(NASMSTO())) {
    const int c = ASMWORK.ASMSPL[i];
    const double solved = solvedAmount(i);
    if (solved == 0 || SPAMT[c] <= tiny) {
      SPDELTA[c] = 0;
      continue;
    }
    if (EQRESID(absentRow, rows, c) == logFloor) return Stage::next;
    STPPREV = SPDELTA[c];
    SPDELTA[c] = (SPAMT[c] - solved) / SPAMT[c];
    if (std::abs(SPDELTA[c]) > GMTOL) STEPREC.STEPLIM(c, SPDELTA[c], STPPREV, pass.ratio);
  }
  for (const auto& [j, row] : PHCL2) {
    const double e = EQRESID(absentRow, rows, j);
    if (e == logFloor) {
      SPDELTA[j] = 0;
      continue;
    }
    STPPREV = SPDELTA[j];
    SPDELTA[j] = -(e + correctionOf(row));
    if (std::abs(SPDELTA[j]) > GMTOL) STEPREC.STEPLIM(j, SPDELTA[j], STPPREV, pass.ratio);
  }
  if (STEPREC.STPFLAG) STPFLAG = 1;
  return std::nullopt;
}

/// Whether the stoichiometry of the potential rows' reference constituents, the participants that keep
/// an amount and the compounds still spans the rows of the assemblage.
bool basisKeepsItsRank() {
  const int rows = ASMWORK.ASMRANK;
  int columns = 0;
  const auto addColumn = [&](int name) {
    if (name <= 0 || columns == eliminationSize) return;
    ++columns;
    for (const int k : upTo(rows)) RANKWORK[columns][k] = STOICH[name][k];
  };
  for (const int k : potentialRows()) addColumn(BASISC[k]);
  for (const auto& [j, row] : PHCL2) {
    if (SPAMT[j] > 0) addColumn(j);
  }
  for (const int c : ASMWORK.ASMSPL) addColumn(c);
  // RANKWORK holds a species a row: its rows are the columns of the stoichiometry.
  return GAUSRANK(RANKWORK, columns, rows) >= rows;  // NOLINT(readability-suspicious-call-argument)
}

/// Some amount row of the assemblage has, in the phase of j, no other constituent with an amount.
bool onlyCarrier(int j) {
  const int p = SPPHASE[j];
  for (const int k : Range{NPOTC + 1, ASMWORK.ASMRANK}) {
    const bool carried =
        anyOf(PHRANGE[p].all(), [&](int i) { return i != j && SPAMT[i] > ZEROTHR && STOICH[i][k] != 0; });
    if (!carried) return true;
  }
  return false;
}

/// Constituents that fall below the vanishing amount leave their phase. Returns the next stage when the
/// assemblage must change.
std::optional<Stage> removeVanishing(Search& search, Pass& pass) {
  for (const auto& [j, row] : PHCL2) {
    if (!(SPAMT[j] > 0 && SPAMT[j] < ZEROTHR)) continue;
    if (ASMWORK.ASMRANK != pass.NACTCOL) {  // more columns than rows: the basis does without it
      SPAMT[j] = 0;
      pass.NACTCOL -= 1;
      continue;
    }
    if (currentEntry() == AssemblageCode{SUBSETCD, SUBSETW2}) return Stage::next;
    if (NASMSOL() == 1 && NASMSTO() == 0 && ASMWORK.ASMRANK != 2 && onlyCarrier(j)) {
      SPAMT[j] = 0;
      pass.NACTCOL -= 1;
      continue;
    }
    if (search.SHRUNK) return Stage::next;
    SPAMT[j] = 0;
    if (!basisKeepsItsRank()) return Stage::next;
    search.BASFLAG = true;
    search.SHRUNK = true;
    return Stage::basis;
  }
  return std::nullopt;
}

/// Whether a full step moved no amount by more than startMove of itself, `change(j)` being the change of
/// a participant j: then the start is an equilibrium of the assemblage already, far inside the tolerance
/// to which the passes settle, and the passes that would follow could move it only by as little again.
template <class Change>
bool stepKeptTheStart(Change change) {
  if (STEPREC.STPFAC != 1 || STPFLAG != 0) return false;
  const bool mixturesStill = allOf(PHCL2, [&](const Participant& p) {
    return std::abs(change(p.constituent)) <= startMove * SPAMT[p.constituent];
  });
  // The corrections of the compounds are relative to their amounts.
  return mixturesStill &&
         allOf(ASMWORK.ASMSPL, [](int c) { return SPAMT[c] > tiny && std::abs(SPDELTA[c]) <= startMove; });
}

/// Whether the first pass from an equilibrium left it where it was (SPDELTA holds the changes).
bool firstPassLeftTheStart() {
  return pressureSettled(startMove) && stepKeptTheStart([](int j) { return SPDELTA[j]; });
}

/// A mixture of the assemblage whose evaluation may wait after a first step from an equilibrium that
/// moved nothing, until a stage that reads its potentials (runStage) or a revival check evaluates it: it
/// gives nothing but potentials, no volume ties the pressure to its amount, it has no gap copy to be
/// compared with, and no entered constituent without an amount, for which a revival would evaluate it.
bool evaluationMayWait(int p) {
  return givesOnlyPotentials(p) && NGAPCPY(p) == 0 && !(CECTRL.fixedVolume > 0 && p == gasPhase) &&
         allOf(PHRANGE[p].all(), [](int j) { return SPAMT[j] > 0 || !enteredOnRows(j); });
}

/// The phase totals after the step; a gap copy that has become negligible leaves, a mixture that has
/// lost its amount goes to the search. A first step from an equilibrium that moved nothing mostly ends
/// the minimisation, which then has no use for the potentials of the new amounts.
std::optional<Stage> updateTotals(Search& search, Pass& pass) {
  // SPDELTA of a participant holds its amount before the step.
  const bool mayWait = search.confirmsStart && stepKeptTheStart([](int j) { return SPDELTA[j] - SPAMT[j]; });
  for (const int p : ASMWORK.ASMPHL) {
    if (mayWait && evaluationMayWait(p)) {
      if (updateFractions(p)) pass.unevaluated.add(p);
    } else {
      PHUPDT(p);
    }
  }
  for (const int p : ASMWORK.ASMPHL) {
    if (NGAPCPY(p) == 0) continue;
    const int copy = GAPCOPY1(p);
    if (PHAMT[copy] > 0 && PHAMT[copy] < 1e-15 * PHAMT[p]) return dropMixture(search, copy);
  }
  for (const int p : ASMWORK.ASMPHL) {
    if (PHAMT[p] == 0) {
      search.vanishedPhase = p;
      return Stage::phaseVanished;
    }
  }
  return std::nullopt;
}

/// The compound whose solved amount is the smallest; 0 when there is none.
int weakestCompound() {
  int weakest = 0;
  for (const int i : upTo(NASMSTO())) {
    if (weakest == 0 || solvedAmount(i) < solvedAmount(weakest)) weakest = i;
  }
  return weakest;
}

/// Between passes, once they have got going: a constituent that the potentials favour is revived, and
/// while the search is on, the fixed-assemblage iteration tests convergence and the stability of the
/// phases outside. Returns the next stage when the search must change course.
std::optional<Stage> testAssemblage(Pass& pass) {
  if (NASMSOL() > 0 && potentialsAskForRevival(pass)) {
    if (const auto jump = reviveConstituent(pass)) return *jump;
  }
  const bool stepCollapsed = STEPREC.STPFAC < 1e-7 && pass.ratio.R < 1e-7;
  if (GMMODE < 0 && !stepCollapsed && STPFLAG == 0 && STEPREC.STPFAC != collapsedStep) {
    if (GMRESTART == 0) GMRESTART = 1;
    ASMITSEEN = true;
    switch (ASMITER()) {
      case IterationResult::addPhase: return Stage::add;
      case IterationResult::stalled: return Stage::next;
      case IterationResult::goOn: break;
    }
  }
  return std::nullopt;
}

}  // namespace

Stage iteratePasses(Search&, Pass& pass) {
  GMITER = 0;
  forgetLastChange();
  GMMODE = ALLCODE() > 0 ? -1 : 0;
  pass.NSTALL = 1;
  pass.NHALVE = 0;
  pass.NQUIET = 0;
  for (const int k : Range{ROWFIRST, ASMWORK.ASMRANK}) PIVEC[k] = 0;
  for (const int k : Range{ROWFIRST, std::min(NROWX, smallSystemSize)}) PHCSOL[k] = 0;
  return Stage::pass;
}

Stage solveAssemblage(Search& search, Pass& pass) {
  const int rank = ASMWORK.ASMRANK;
  for (const int k : Range{ROWFIRST, rank}) PIPREV[k] = PIVEC[k];
  if (const int r = PHCOMPOT(assemblageSystem, ROWFIRST, NROWX); r != 0) {
    if (NASMPH() == 1 || r <= rank) return Stage::next;
    if (r > NPI) return dropCompound(search, ASMWORK.ASMSPL[r - NPI]);
    return dropMixture(search, ASMWORK.ASMPHL[r - rank]);
  }
  GMTOL = GMITER < 1500 ? 1e-8 : 1e-7;

  if (GMITER <= 1) {
    search.BASFLAG = false;
    if (const auto jump = scaleEnteringMixture(search)) return *jump;
    return Stage::update;
  }

  if (const auto jump = testAssemblage(pass)) return *jump;
  return Stage::update;
}

Stage updateAmounts(Search& search, Pass& pass) {
  search.enteringMixture = 0;  // the step tracks a constituent in STPIDX from here on
  pass.PREVFAC = STEPREC.STPFAC;
  STPFLAG = 0;
  STEPREC.STPFLAG = false;
  STEPREC.STPFAC = 1;
  STEPREC.STPMAX = GMTOL;
  STEPREC.STPMAXP = 0;
  if (const auto jump = takeCorrections(pass)) return *jump;

  // A step cut to a hundredth of the last by an amount with atoms: mark it, so that the stability test
  // waits and the step control treats the pass as collapsed.
  const int tracked = STEPREC.STPIDX;
  if (pass.PREVFAC > 0.01 && STEPREC.STPFAC > collapsedStep && STEPREC.STPFAC < 0.01 * pass.PREVFAC &&
      allNames().contains(tracked) && RATOMS[tracked] != 0) {
    STEPREC.STPFAC = collapsedStep;
  }
  const double f = STEPREC.STPFAC;

  for (const auto& [j, row] : PHCL2) {
    const double old = SPAMT[j];
    SPAMT[j] = old - f * SPDELTA[j] * old;
    SPDELTA[j] = old;
  }
  for (const int i : upTo(NASMSTO())) {
    const int c = ASMWORK.ASMSPL[i];
    const double solved = solvedAmount(i);
    if (solved == 0) {
      SPAMT[c] = markedAmount;
    } else if (SPAMT[c] <= tiny) {  // a compound revived from nothing starts small, and the search resumes
      SPAMT[c] = std::min(std::abs(solved), 1e-10 * BAMTMAX);
      GMMODE = ALLCODE() > 0 ? -1 : 0;
    } else {
      SPAMT[c] += f * (solved - SPAMT[c]);
    }
  }

  if (fineAmounts()) {
    ZEROTHR = fineThreshold;
  } else {
    AMINTH = AMINTHR(1e-61);
    if (search.NEWASM && search.RATIOCAP > pass.RATIOLIM) {
      if (GMMODE != -1 && isCompound(tracked) && SPAMT[tracked] < AMINTH) {
        SPAMT[tracked] = 0;
        return Stage::assemble;
      }
      ZEROTHR = AMINTH;
    } else {
      ZEROTHR = fineThreshold;
    }
  }
  pass.NACTCOL = NPHCL2() + NASMSTO() + NPOTC;

  if (NASMSOL() > 0) {
    if (const auto jump = removeVanishing(search, pass)) return *jump;
  }
  // The next pass needs the totals and potentials of the new amounts, the tests below the totals.
  if (const auto jump = updateTotals(search, pass)) return *jump;

  for (const auto& [j, row] : PHCL2) SPDELTA[j] -= SPAMT[j];
  return Stage::adapt;
}

Stage adaptStep(Search& search, Pass& pass) {
  double& cap = search.RATIOCAP;
  const double f = STEPREC.STPFAC;
  const double previous = pass.PREVFAC;
  StepControl& ratio = pass.ratio;

  if (STEPREC.STPMAXP == 0) {  // no tracked amount with a history
    ratio.state = State::noHistory;
    return Stage::count;
  }
  if (previous < collapsedStep) {
    const int tracked = STEPREC.STPIDX;
    if (GMMODE < 0 && mixtureConstituents().contains(tracked) &&
        (pass.RATIOLIM == cap || f < previous / cap)) {
      if (NASMPH() == 1) return Stage::next;
      return dropMixture(search, SPPHASE[tracked]);
    }
  } else {
    const double d = previous - f;
    if (cap < 8 && d > 0 && d < 1e-8 * f) {
      cap *= 2;
      pass.RATIOLIM = cap;
    } else if (f >= 0.125 && pass.RATIOLIM != cap) {
      if (std::abs(f - ratio.OUT) < 1e-7) {
        cap = 1024;
      } else if (search.NEWASM || ratio.R > 1) {
        cap = std::clamp(cap / 4, 1.0, 8.0);
      } else {
        cap = std::clamp(cap / 4, 0.125, 1.0);
      }
    }
  }
  ratio.STEPCTL(SPDELTA[STEPREC.STPIDX], STEPREC.STPMAXP, cap);

  if (GMMODE == -1) {
    if (ratio.R < 1e-7 && f < 1e-7 && f != collapsedStep) return Stage::next;
    if (f < previous && GMITER > 15 && f < 1e-15) {
      // The step has died: the compound that the solution wants least leaves, unless it still holds
      // a real amount.
      const int i = weakestCompound();
      if (i == 0) return Stage::next;
      const int c = ASMWORK.ASMSPL[i];
      if (std::abs(solvedAmount(i)) > 1e-10 && SPAMT[c] > 1e-10) return Stage::next;
      const int bit = STOBIT[c];
      if (bit <= phasesPerCodeWord && enumeratedAlready(currentEntry().W1 - POW2(bit)))
        return Stage::enumerate;
      SPAMT[c] = 0;
      return Stage::assemble;
    }
  } else if (f < 1e-15 && f < previous) {
    return Stage::next;
  }
  return Stage::count;
}

Stage countPass(Search& search, Pass& pass) {
  GMITER += 1;
  if (GMITER == 1 && std::exchange(search.confirmsStart, false) && firstPassLeftTheStart()) {
    return Stage::confirm;
  }
  if (GMITER < passesBeforeWatch) return GMITER == 1 ? Stage::pass : Stage::quiet;
  // The limit holds whatever the alarm: an assemblage whose passes raise it on every pass would
  // otherwise never be given up.
  if (GMITER > maxPasses) return Stage::next;

  const double f = STEPREC.STPFAC;
  const StepControl& ratio = pass.ratio;
  if (STPFLAG == 0) {
    pass.NSTALL += 1;
    if (pass.RATIOLIM != ratio.R && ratio.R < search.RATIOCAP && pass.NSTALL % stalledPassesToHalve == 0) {
      return Stage::halve;
    }
    if (search.RATIOCAP == ratio.R && GMMODE >= 0 && f == 1) pass.ratio.state = State::halved;
    return Stage::quiet;
  }
  if (GMMODE == -1 && pass.NSTALL > 0) {
    pass.NHALVE += 1;
    pass.NSTALL = 0;
    if (pass.NHALVE % alarmsToHalve == 0) return Stage::halve;
  } else if (GMITER > maxStagnantPasses && pass.NSTALL == 0 && f < pass.PREVFAC * (1 + 1e-7)) {
    return Stage::next;
  }
  return Stage::quiet;
}

Stage halveCap(Search& search, Pass& pass) {
  double& cap = search.RATIOCAP;
  cap /= 2;
  pass.RATIOLIM = std::min(cap, 0.125);
  if (cap < pass.ratio.R) pass.ratio.setRatio(cap);
  return Stage::pass;
}

Stage watchQuietPasses(Search& search, Pass& pass) {
  double& cap = search.RATIOCAP;
  const double R = pass.ratio.R;
  if (cap < 1) {
    if (cap <= R || pass.RATIOLIM == R) {
      pass.NQUIET += 1;
      if (pass.NQUIET >= quietPassesToRelax) {
        if (GMITER > maxStagnantPasses && GMMODE == -1) return Stage::next;
        cap = std::min(2 * cap, 1.0);
        pass.RATIOLIM = std::min(2 * pass.RATIOLIM, 0.125);
        pass.NQUIET = 0;
      }
    } else {
      pass.NQUIET = 0;
    }
  }

  const State state = pass.ratio.state;
  if (STPFLAG == 2 || (GMMODE == 0 && STPFLAG == 1 && state == State::noHistory)) return Stage::next;
  if (GMMODE < 0) return Stage::pass;
  switch (state) {
    // No amount is tracked any more, but the pressure of a given volume may still be moving.
    case State::noHistory:
      return pressureSettled(convergenceTolerance()) ? finishWith(search, 0) : Stage::pass;
    case State::halved: return Stage::convergenceCheck;
    default:
      if (GMMODE > 0) GMMODE += 1;
      return Stage::pass;
  }
}

Stage checkConvergence(Search& search, Pass& pass) {
  const auto amountSettled = [](const Participant& p) {
    return std::abs(SPDELTA[p.constituent]) < 1e-8 * SPAMT[p.constituent];
  };
  const bool settled = STEPREC.STPFAC == 1 && search.RATIOCAP == pass.ratio.R &&
                       allOf(PHCL2, amountSettled) && pressureSettled(1e-8);
  if (settled) return finishWith(search, 0);
  GMMODE += 1;
  // At or beyond: the count also grows on the passes between the checks.
  if (GMMODE >= maxRefinementChecks) return finishWith(search, 2);
  return Stage::pass;
}

/// A start from an equilibrium that the first pass left where it was needs no passes to settle it: the
/// tests that the passes would make once they had got going are made at once, and when they leave the
/// assemblage as it is, the minimisation ends with it.
Stage confirmStart(Search& search, Pass& pass) {
  if (const auto jump = testAssemblage(pass)) return *jump;
  return GMMODE == 0 ? finishWith(search, 0) : Stage::pass;
}

void evaluateWaitingMixtures(Pass& pass) {
  for (const int p : pass.unevaluated) PHUPDT(p);
  pass.unevaluated.clear();
}

}  // namespace phasica::minimiser
