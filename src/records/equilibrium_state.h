// The state of the running equilibrium calculation, and the results that it leaves.
//
// The mass balance is held as rows, one per component. A calculation re-expresses the rows in a basis
// of its own. The first NPOTC rows have their potential fixed by a condition; the others, the
// amount rows, have their amount fixed.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/array.h"
#include "base/numeric.h"
#include "records/constants.h"
#include "records/properties.h"
#include "records/system.h"

namespace phasica {

/// How a calculation ended. A failure becomes error 700 + its value.
enum class EngineStatus {
  unstable = -2,  ///< a result, though its last refinement did not settle
  ok = 0,
  allAssemblagesTried = 1,
  tooManyAssemblages = 2,
  impossibleInput = 3,
  noIndependentAmount = 4,
  massBalanceUnsolvable = 5,
  volumeImpossible = 6,
  tooManyTargetSteps = 7,
  targetWithPotentials = 8,
  targetWithNegativeAmount = 9,
  targetPhaseImpossible = 10,
  noSolutionInInterval = 11,
  belowLowerLimit = 12,
  aboveUpperLimit = 13,
};
constexpr bool failed(EngineStatus status) { return status > EngineStatus::ok; }

inline EngineStatus ENGSTAT;  ///< of the last equilibrium

// ---- Who takes part

/// How a constituent, or a mixture phase, takes part in the running calculation.
enum class WorkingStatus : char {
  excluded,  ///< not at all
  dormant,   ///< it gets an activity, no amount
  active,    ///< held back by the calculation itself, which watches its activity
  entered,   ///< it may have an amount
};
inline PerName<WorkingStatus> SPWST;
inline PerName<bool> SPFREE;  ///< it contains a component whose potential the assemblage leaves free
inline PerGroup<WorkingStatus> PHWST;

inline PerPhase<int> PHSOLE;  ///< the only constituent of a phase that is not excluded; 0 when there are more

/// Why the calculation has left an aqueous or dilute phase out.
enum class Removal { none, outOfRange, noSolvent };
inline PerMixture<Removal> PHDELFLG;

// The range of the aqueous models.
inline constexpr double highestAqueousPressure = 5000;        ///< bar
inline constexpr double highestAqueousTemperature = 1273.15;  ///< K

inline bool outsideAqueousRange(double T, double P) {
  return P > highestAqueousPressure || T > highestAqueousTemperature;
}

/// An aqueous or dilute (WAGN) phase is made of its solutes in its solvent, its first constituent:
/// without the solvent the solutes have no reference.
inline bool madeInASolvent(int phase) {
  return MODELCD[phase].aqueous() || MODELCD[phase].startsWith("WAGN");
}

// ---- The mass balance

inline int NPOTC;  ///< rows with a fixed potential
inline int NROW;   ///< independent rows

inline Range potentialRows() { return upTo(NPOTC); }
inline Range amountRows() { return {NPOTC + 1, NROW}; }

inline PerName<Formula> STOICH;    ///< coefficient of each row in each name
inline PerComponent<double> BAMT;  ///< amount of each row, mol; of a potential row, its condition over RT
inline PerComponent<int> BASISC;   ///< the name that each row was first expressed in

/// Potential of each row over RT; `notAvailable` while it is undetermined, `absentPotential` for a
/// component that is not there.
inline PerComponent<double> PIVEC;
inline constexpr double absentPotential = tiny;

/// A set of phases that are, or are tried as, present together.
struct Assemblage {
  List<int, maxMixtures> ASMPHL;      ///< its mixture phases
  List<int, maxConstituents> ASMSPL;  ///< its compounds, as constituents
  int ASMRANK;                        ///< the rows 1 to ASMRANK are those whose potentials it fixes

  int size() const { return ASMPHL.size() + ASMSPL.size(); }
};
inline Assemblage ASMWORK;
/// The unknowns of the assemblage system are numbered: the potentials of rows 1 to ASMRANK, then one
/// per mixture of the assemblage up to NPI = ASMRANK + their number, then one per compound.
inline int NPI;

// An assemblage is coded in two words of 30 bits: phase k of a word is the bit POW2(k).
inline constexpr int phasesPerCodeWord = 30;
constexpr int32_t POW2(int k) { return int32_t{1} << (k - 1); }

/// The code of every phase of the first word but phase 1: POW2(2) + ... + POW2(n) = 2^n - 2.
inline int32_t ALLCODE() {
  const int n = std::clamp(SYSDIM.lastPhase, 1, phasesPerCodeWord);
  return 2 * POW2(n) - 2;
}

/// The last position, counted as a constituent, of the compounds that an assemblage built from amounts
/// can hold: the two words have room for 60 phases, NSOL of them mixtures.
inline int STOSWEEP() { return std::min(NSPEC, mixtureConstituents().last - NSOL + 2 * phasesPerCodeWord); }

inline int PHRULE;  ///< the most phases that the phase rule allows with the last basis

/// The single-constituent phases, as constituents, that bound a free potential without being present.
inline List<int, 2 * maxComponents> FIXPH;

// ---- Stability

using PhaseSet = PerPhase<bool>;

inline constexpr double noStability = -1e6;

inline PerName<double> LNACT;      ///< ln activity; `logFloor` when there is none
inline PerMixture<double> PHSSUM;  ///< activity of a mixture as a phase; 1 when it is present
inline PerPhase<double> PHSTAB;    ///< 0 when present, negative when unstable; or `noStability`
inline PhaseSet PHPRES;            ///< the phase is present
inline PhaseSet PHBAL;             ///< a compound phase has a coefficient on an amount row

/// What a phase mapping has noted about a phase.
enum class MappingMark { none, justLeft, heldOut, leftEarlier };

/// The part of a phase mapping's state that decides which phases its equilibria may hold.
struct MappingPath {
  PhaseSet previous;  ///< the phases taken as stable on the present stretch of the path
  PerPhase<MappingMark> mark;
};
inline MappingPath MAPPATH;

// ---- Results

/// Whether the calculation under way may leave the extensive and phase properties of its result to be
/// worked out when they are first asked for: a plain calculation or restart, without a target, streams
/// or a volume, whose listing nobody reads.
inline bool PROPLATER = false;
/// The properties of the last equilibrium, worked out when first asked for, are not available: data far
/// beyond the ordinary gave some that no double holds where its Gibbs energy is finite.
inline bool PROPLOST = false;

inline PerName<double> ACTIV;  ///< activity

struct ExtensiveProperties {
  Properties reported;  ///< the equilibrium's, less the streams' in stream mode; or the target phase's
  Properties streams;   ///< of what comes in, at its own temperatures and pressures
  Properties equilibrium;
};
inline ExtensiveProperties EXTPROP;

struct MixtureResults {
  PerComponent<double> composition;  ///< mole fractions of the system components
  double Eh;                         ///< V, or `notAvailable`
  double pH;                         ///< or `notAvailable`
};
inline PerMixture<MixtureResults> PHRES;

struct PhaseProperties {
  double density;      ///< g/cm3; `notAvailable` when the phase has none of these
  double expansivity;  ///< 1/K
  double bulkModulus;  ///< bar
  double Cv;           ///< J/(mol K)
  double grueneisen;
};
inline PerPhase<PhaseProperties> PHPROPS;

inline double condensedDensity;  ///< g/cm3, of the phases other than the gas; or `notAvailable`

}  // namespace phasica
