// The state of a one-dimensional search for the value of a variable at which a function that a whole
// equilibrium evaluates changes sign: a target search, the pressure search of a constant volume, and
// each step of a phase mapping. And the state that a phase mapping keeps between its calls.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/equilibrium_state.h"

namespace phasica {

/// x of a search that has not been placed yet, and the mark of a point that the mapping made up.
inline constexpr double unsetSearchValue = 172.693881974553;
/// y of a point without a value: its calculation failed, or the target function had none there.
inline constexpr double noTargetValue = -1e6;
/// y with which a phase mapping marks a point beyond a phase that its partner stands in for.
inline constexpr double mappingMarkValue = 1e6;

// What the step control leaves in ENGSTAT while the search goes on: the caller evaluates the next point.
inline constexpr EngineStatus openingStep = static_cast<EngineStatus>(-3);  ///< the second and third points
/// Chosen for a change of the present phases between the brackets, or a jump to a limit.
inline constexpr EngineStatus phaseChangeStep = static_cast<EngineStatus>(-1);
inline constexpr EngineStatus ordinaryStep = static_cast<EngineStatus>(-2);

/// A point of the search, with what a bracket keeps of the equilibrium there.
struct SearchPoint {
  double x;
  double y;
};

/// What a bracket saves of the equilibrium at its point, for the interpolation of the final state.
struct BracketState {
  PhaseSet present;        ///< PHPRES
  PerName<double> amount;  ///< SPAMT of every constituent
  PerName<double> value;   ///< a compound's ln a; a mixture constituent's PHSSUM x its fraction
  PerMixture<double> sum;  ///< PHSSUM of each mixture
  Array<double, maxConditions> converted;  ///< a mapped mixing fraction: each condition's converted amount
};

/// The search record.
struct TargetSearch {
  double x;      ///< ln P, ln V, T in K or ln of the mixing fraction; `unsetSearchValue` until placed
  double lower;  ///< limits of x
  double upper;
  double firstStep;  ///< signed: the first direction
  int iterations;    ///< steps taken since the search began

  Array<SearchPoint, 3> points;  ///< the three latest; while there are two, points[3].x is the last step
  SearchPoint B;                 ///< the latest point with y <= 0; y = 0 while there is none
  SearchPoint A;                 ///< the latest point with y > 0; y = 0 while there is none
  BracketState savedB;
  BracketState savedA;

  double windowLow;  ///< the search window, inside the limits
  double windowHigh;
  double probeDistance;  ///< 0.01 |first step|; 0 once the probe has been used
  int limitJumps;        ///< 0 to 2: jumps to a limit without a bracket
  int retreats;          ///< 0 to 2: retreats after failed calculations
  double retreatPoint;
  bool parabola;  ///< the three-point parabola step may be used
  bool lowerTried;
  bool upperTried;
  /// Set by the target search for the coming step alone: exactly one single-constituent phase is present
  /// at one bracket and not at the other, so that the values of y near 0 do not end the search.
  bool singlePhaseChange;
};
inline TargetSearch TGWORK;

/// Where a phase mapping stands in its search for the next boundary.
enum class MappingStage {
  searching = 1,
  afterVanished = 2,   ///< a phase of the previous assemblage vanished
  beyondRejected = 3,  ///< restarted beyond a boundary that was not accepted
};

/// What a phase mapping keeps between its calls, beside the search record and MAPPATH.
struct MappingState {
  double endValue;   ///< x at the end of the current search; pulled back while a search narrows in
  double direction;  ///< sign and size of the largest step: +-1 (ln P, ln V), +-100 K, 0.5
  double startP;     ///< bar, of the first call
  double startT;     ///< K
  double startV;     ///< dm3
  int candidate;     ///< the phase whose stability decides the current point; after a call the one found
  int lastReportedPhase;
  double lastReportedX;
  MappingStage stage;
  double boundaryTolerance;  ///< the relative step with which a search leaves the previous boundary
  double endMargin;          ///< mixing fraction: the relative margin kept from the ends of the range
  bool pairing;              ///< mixing fraction: the boundary concerns a phase whose partner is present
  int phaseRule;             ///< the copy of PHRULE that the assemblage check uses

  PhaseSet endAssemblage;      ///< the start point's phases after the first call; then the end point's
  PhaseSet bracketAssemblage;  ///< the previous assemblage as it was when the current segment began
  PhaseSet coincident;         ///< phases not examined in this call
};
inline MappingState MAPWORK;

}  // namespace phasica
