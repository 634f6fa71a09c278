// What the assemblage search of the minimiser and its passes share: the stages that they hand one
// another, the record of the search and the record of the passes. GMIN (minimiser.cpp) runs the stages
// in one loop; the passes over a fixed assemblage are in pass.cpp.
#pragma once

#include <cstdint>

#include "base/array.h"
#include "base/numeric.h"
#include "base/step_control.h"
#include "records/constants.h"
#include "records/engine.h"

namespace phasica::minimiser {

/// The stages of one minimisation. Each stage is a function that does its work and names the next.
enum class Stage {
  // The search over assemblages.
  init,           ///< (re)start: empty tried list, rank the compounds
  assemble,       ///< the compounds of the assemblage from the present amounts
  head,           ///< record the assemblage, list its mixtures, respect the phase rule
  basis,          ///< the component basis of the assemblage, and the controls of its passes
  add,            ///< a phase enters (STEPREC.STPIDX)
  next,           ///< the assemblage failed: drop a phase or enumerate
  enumerate,      ///< the next subset of the exhaustive enumeration
  dropPhase,      ///< a phase must leave (Search::leavingPhase or Search::leavingCompound)
  phaseVanished,  ///< a mixture of the assemblage has lost its amount (Search::vanishedPhase)
  finish,         ///< the passes converged (Search::finishState): revive, check, split gap copies
  exit,           ///< the status is set: restart or resume once, else end
  // The passes over one assemblage.
  iterate,           ///< a new sequence of passes
  pass,              ///< solve the assemblage system; revive; test the assemblage
  update,            ///< the damped step of the amounts
  adapt,             ///< adapt the step length
  count,             ///< count the pass, watch the limits
  halve,             ///< halve the cap of the relaxation ratio
  quiet,             ///< count quiet passes, then choose: another pass, a check, or the end
  confirm,           ///< a start that its first pass left where it was: test it, and end
  convergenceCheck,  ///< the refinement has settled or has run out of checks
  done,
};

/// The record of the assemblage search. A fresh one belongs to each minimisation.
struct Search {
  bool BASFLAG = false;           ///< the basis reduction keeps the amounts of the running search
  bool calculationStart = false;  ///< the next basis is the first of a calculation from its start estimate
  bool fromEquilibrium = false;   ///< the next basis is the first of a restart, from the last equilibrium
  double RATIOCAP = 1024;         ///< cap of the relaxation ratio; -1 marks a gap copy just added
  double BESTDF = notAvailable;   ///< the lowest driving force of a mixture whose gap copy was split off
  PerMixture<double> PHBEST{};    ///< of each copy, the driving force at which it was split off
  PerName<double> SPSAVE{};       ///< the amounts when BESTDF last improved, mol
  bool SAVED = false;             ///< SPSAVE holds amounts
  bool RESUMED = false;           ///< the search has resumed from SPSAVE once
  bool VOLOFF = true;             ///< the fine thresholds (FINEAMT) are not raised by the search
  bool restartFine = false;       ///< they are raised for the first assemblage of a restart
  bool confirmsStart = false;     ///< the passes start from an equilibrium: a first pass may confirm it
  bool SHRUNK = false;            ///< a vanishing constituent was removed from this assemblage
  bool VACCHK = true;             ///< the vacancy check of the converged assemblage may still run
  bool NEWASM = false;            ///< the assemblage had not been tried before
  int32_t LASTDROP = 0;           ///< the first code word left when a mixture last vanished

  // What a stage hands to the next.
  /// The mixture that has just entered, until the first step of the passes after it: STPIDX names it
  /// until then, and from then on the constituent whose correction the step tracks.
  int enteringMixture = 0;
  int leavingPhase = 0;     ///< the mixture that must leave; 0: a compound must
  int leavingCompound = 0;  ///< the compound, as a constituent, that must leave
  int vanishedPhase = 0;    ///< the mixture that has lost its amount
  int finishState = 0;      ///< 0: the passes converged; 2: the refinement ran out of checks
};

/// The record of the passes over one assemblage.
struct Pass {
  /// The relaxation ratio R (RATIO, ratio.R), the bound R/(R + 1) of a relative decrease (RATIOF,
  /// ratio.OUT) and the state of its controller (CTLSTATE, ratio.state).
  StepControl ratio{0.125};
  /// A limit of the ratio: at most 0.125 as HALVE and QUIET set it, equal to the cap once the step's
  /// adaptation has doubled the cap; the passes compare it with the ratio and the cap.
  double RATIOLIM = 0.125;
  double PREVFAC = 0;    ///< the step factor of the previous pass
  int NSTALL = 1;        ///< passes without alarm since the last alarm; 0 after one
  int NHALVE = 0;        ///< alarms counted in the search
  int NQUIET = 0;        ///< quiet passes with a small cap
  bool POTMOVE = false;  ///< a potential of the assemblage moved: look for a constituent to revive
  int NACTCOL = 0;       ///< the active columns of the last pass: participants, compounds, potential rows
  /// After a first step from an equilibrium that moved nothing, the mixtures whose evaluation waits: they
  /// have the fractions of their new amounts and the potentials of the old ones.
  List<int, maxMixtures> unevaluated;
};

/// Runs one stage and names the next.
[[nodiscard]] Stage runStage(Stage stage, Search& search, Pass& pass);

// ---- The stages of the passes (pass.cpp)

[[nodiscard]] Stage iteratePasses(Search& search, Pass& pass);
[[nodiscard]] Stage solveAssemblage(Search& search, Pass& pass);
[[nodiscard]] Stage updateAmounts(Search& search, Pass& pass);
[[nodiscard]] Stage adaptStep(Search& search, Pass& pass);
[[nodiscard]] Stage countPass(Search& search, Pass& pass);
[[nodiscard]] Stage halveCap(Search& search, Pass& pass);
[[nodiscard]] Stage watchQuietPasses(Search& search, Pass& pass);
[[nodiscard]] Stage checkConvergence(Search& search, Pass& pass);
[[nodiscard]] Stage confirmStart(Search& search, Pass& pass);

/// Evaluates the mixtures whose evaluation waits (Pass::unevaluated), before anything reads them.
void evaluateWaitingMixtures(Pass& pass);

// ---- The limits of the passes

inline constexpr int passesBeforeWatch = 250;   ///< passes of an assemblage before the limits apply
inline constexpr int maxPasses = 24000;         ///< passes of an assemblage
inline constexpr int maxStagnantPasses = 6000;  ///< passes while the step factor stagnates
inline constexpr int maxRefinementChecks = 9000;
inline constexpr int quietPassesToRelax = 150;
inline constexpr int stalledPassesToHalve = 49;
inline constexpr int alarmsToHalve = 4;
/// A step factor that marks a step cut short by a constituent whose correction jumped.
inline constexpr double collapsedStep = 1e-9;

// ---- Small facts about the assemblage

inline int NASMSOL() { return ASMWORK.ASMPHL.size(); }
inline int NASMSTO() { return ASMWORK.ASMSPL.size(); }
inline int NASMPH() { return ASMWORK.size(); }

/// Entered, and on the rows of the assemblage: it may hold an amount in it.
inline bool enteredOnRows(int constituent) {
  return SPWST[constituent] == WorkingStatus::entered && !SPFREE[constituent];
}

/// Whether a first code word belongs to the part of the enumeration already passed.
inline bool enumeratedAlready(int32_t word) { return word < SUBSETCD && word % SUBSTEP == 0; }

inline AssemblageCode& currentEntry() { return TRIED[TRIED.size()]; }

/// DROPPH for a mixture or for a compound (a constituent).
inline Stage dropMixture(Search& search, int phase) {
  search.leavingPhase = phase;
  search.leavingCompound = 0;
  return Stage::dropPhase;
}
inline Stage dropCompound(Search& search, int constituent) {
  search.leavingPhase = 0;
  search.leavingCompound = constituent;
  return Stage::dropPhase;
}
inline Stage finishWith(Search& search, int state) {
  search.finishState = state;
  return Stage::finish;
}

}  // namespace phasica::minimiser
