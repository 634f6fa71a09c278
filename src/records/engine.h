// The work records that the parts of the engine share while one equilibrium is calculated: the start
// estimate, the trial compositions of the phases outside the assemblage, the record of the assemblages
// tried, and the bounds of the component potentials. What a single part uses alone stays in its file.
#pragma once

#include <cassert>
#include <cstdint>

#include "base/array.h"
#include "base/step_limit.h"
#include "records/conditions.h"
#include "records/constants.h"
#include "records/equilibrium_state.h"

namespace phasica {

// ---- The rows of the mass balance

inline int ROWFIRST;   ///< the first row that the running step handles; NPOTC + 1 at a fresh start
inline int NROWX;      ///< the last unknown of the assemblage's linear system
inline int MAXPHASES;  ///< the most phases an assemblage may hold: independent amount rows
inline PerComponent<double> BASAMT;  ///< amount of the reference constituent of each row, mol

/// The stoichiometry and the amounts of the rows as they were before a change of basis, or at a
/// fresh start.
struct RowBackup {
  PerName<Formula> STOICH;
  PerComponent<double> BAMT;
};
inline RowBackup STOICHSV;

inline PerName<double> SPAMAX;  ///< the largest amount of a name that the amounts of the rows allow, mol
inline double BAMTMAX;          ///< the largest amount of a row's reference constituent, mol
inline double BAMTMIN;          ///< the smallest positive one
inline int NENTPH;              ///< mixture phases whose working status is `entered`
/// The work of the running minimisation, counted to bound its time: its stages, the passes of the
/// composition updates and stability tests that they run, and the cost of the pair distributions that
/// their evaluations solve.
inline long GMWORK;

// ---- Who takes part

/// A constituent takes part in the composition of its phase when its working status is at least the
/// phase's.
inline bool SPPART(int constituent) { return SPWST[constituent] >= PHWST[SPPHASE[constituent]]; }

/// The bit that a compound has in the code of an assemblage for the running minimisation: its rank
/// among the compounds, counted from NSOL + 1.
inline PerConstituent<int> STOBIT;
/// The compounds in their rank order: the constituent at each rank position, the positions counted as
/// the compounds themselves are (SYSDIM.firstCompound to NSPEC). Each minimisation starts from the
/// compounds' own order and re-ranks it. STOBIT is its inverse.
inline PerConstituent<int> STOORD;
/// The compound whose bit in the code of an assemblage is `bit` (above NSOL).
inline int compoundOfBit(int bit) { return STOORD[compoundOfPhase(bit)]; }

// ---- Trial compositions and stability

inline PerName<double> SPTRIAL;  ///< trial amount in the phase under test; of a compound, its driving force
inline PerName<double> SPSTART;  ///< the start composition offered to a phase outside the assemblage
inline PerName<double> SPDELTA;  ///< the last change of an amount, or a residual inside a stability test
inline PerName<int> SPREVIV;     ///< how often the constituent was revived from zero in this assemblage
/// ln PHSSUM of a mixture's last stability test when the sum exceeds 1, 0 when it does not, and
/// `untestedDrive` when the test was impossible or failed.
inline PerMixture<double> PHDRIVE;
inline constexpr double untestedDrive = -1;
inline List<int, maxConstituents> PHCLIST;  ///< the constituents that take part in the phase under test

inline PerComponent<double> PIBOUND;  ///< the lowest potential that a stability test gave each row
inline PerComponent<double> PIPREV;   ///< the potentials as the last basis set-up of the minimiser left them

/// The phases outside the assemblage that the stability test looks at, behind the assemblage's own in
/// ASMWORK.ASMPHL: positions up to CANDA are group A (entered, on fixed rows only), up to CANDB group B
/// (entered, on a free row), up to CANDC group C (dormant or active, on a free row) and up to CANDD
/// group D (dormant or active, on fixed rows only).
struct CandidateGroups {
  int CANDA, CANDB, CANDC, CANDD;
};
inline CandidateGroups CAND;

/// The mixture at a position of ASMWORK.ASMPHL counted on past the assemblage's own (its size) into the
/// candidate groups, which stand behind them in the same storage.
inline int& ASMPHLAT(int position) {
  assert(1 <= position && position <= maxMixtures);
  return ASMWORK.ASMPHL.begin()[position - 1];
}

/// The restarts that GAPSTART makes of a copy that has converged onto its sibling. The stability test
/// and the composition update set them afresh before each phase they test.
struct GapRestarts {
  int GSRESTART;  ///< restarts made
  int GSNEXT;     ///< constituents tried so far
  bool GSFIRST;   ///< the first restart starts from the mean composition
};
inline GapRestarts GSSTATE;

// ---- Thresholds and counters of the minimiser

inline double AMINTH;   ///< the amount below which a constituent counts as negligible, mol
inline double ZEROTHR;  ///< the amount below which a constituent of a mixture vanishes, mol
inline int GMITER;      ///< passes over the current assemblage
inline double GMTOL;    ///< tolerance of the passes
inline int GMMODE;      ///< -1 while the assemblage is searched; 0 and above, the checks of the refinement
inline int GMRESTART;   ///< 0 until the fixed-assemblage iteration ran; 1 after; 2 during the one restart
inline bool ASMITSEEN;  ///< the fixed-assemblage iteration was reached in this minimisation
/// The minimiser keeps the constituents that it revived at tiny amounts: while this holds, or while a
/// search over pressure meets a volume, the thresholds of the passes and of the basis are
/// `fineThreshold`.
inline bool FINEAMT;
inline constexpr double fineThreshold = 1e-68;  ///< mol
inline bool fineAmounts() { return FINEAMT || CECTRL.searchingPressure; }

// ---- The assemblages tried

/// An assemblage as two words of 30 bits: phase k <= 30 is bit k - 1 of the first word, a higher one bit
/// k - 31 of the second.
struct AssemblageCode {
  int32_t W1;
  int32_t W2;
  bool operator==(const AssemblageCode&) const = default;
};

inline constexpr int maxTriedAssemblages = 999;
/// The assemblages of the running minimisation, the current one last.
inline List<AssemblageCode, maxTriedAssemblages> TRIED;
inline int SUBSTEP;            ///< step of the subset code: 2 leaves phase 1 out of every enumerated subset
inline int32_t SUBSETCD;       ///< the subset code of the exhaustive enumeration; 0 before it starts
inline int32_t SUBSETW2;       ///< the second word that goes with it
inline AssemblageCode ASMNEW;  ///< the compounds of the assemblage built from the present amounts

/// The step of the minimiser's passes (STPFAC, STPMAX, STPMAXP, STPIDX). Its fields also hold the
/// proposal of a phase to enter: STPIDX the phase, STPMAX its stability measure.
inline StepLimit STEPREC;
inline double STPPREV;  ///< the previous change of the constituent being examined
/// The alarm of the minimiser: 1 after a cycle of assemblages or a step that would make an amount
/// negative (the large-step flag of STEPREC, carried over by the pass), 2 after a stall; 0: none.
inline int STPFLAG;
inline double PSAVE;  ///< the pressure of the previous constant-volume pass, bar: the gas model works at it

// ---- The conditions as the calculation took them

/// The potential and activity conditions, as positions in INCOND in table order: the k-th fixes the
/// potential of row k, whose reference constituent is its constituent.
inline List<int, maxComponents> POTCOND;

/// The temperature and pressure of each condition's stream, as the calculation driver found them, for
/// the properties of what comes in: K and bar.
struct StreamState {
  double T;
  double P;
};
inline Array<StreamState, maxConditions> CONDTP;

// ---- Results kept for the caller's later calls

inline PerName<double> XSAVE;        ///< the mole fractions of the mixtures as the results found them
inline PerMixture<double> PHSSUMSV;  ///< the stability sums that the ordering of gap copies kept

}  // namespace phasica
