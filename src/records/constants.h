// The capacities of this build and the physical constants.
#pragma once

#include <type_traits>

#include "base/array.h"

namespace phasica {

inline constexpr int maxComponents = 3;
inline constexpr int maxConstituents = 30;
inline constexpr int maxNames = maxConstituents + maxComponents;
inline constexpr int maxMixtures = 5;                   ///< solution phases, the gas slot among them
inline constexpr int maxPhaseGroups = maxMixtures + 1;  ///< the mixtures and the group of all compounds
inline constexpr int maxPhases = 33;
inline constexpr int maxNameLength = 24;

inline constexpr int maxIntervalsPerConstituent = 12;
inline constexpr int maxIntervals = 150;
inline constexpr int maxCoefficients = 6;  ///< of an interval, and of one set of an excess term
inline constexpr int maxPowerTerms = 6;    ///< extra terms of an interval

inline constexpr int maxExcessSlots = 200;    ///< of one phase, the end of the list included
inline constexpr int maxMagneticSlots = 100;  ///< likewise
inline constexpr int maxTermIntegers = 8;
inline constexpr int maxTernaryRecords = 99;
inline constexpr int maxSublattices = 3;
inline constexpr int maxSpeciesPerSublattice = 12;
inline constexpr int maxCells = 15;  ///< cations of a cell model, species of a pair model

inline constexpr int maxConditions = 30;
inline constexpr int maxStreams = 30;

inline constexpr double gasConstant = 8.31451;         ///< J/(mol K)
inline constexpr double faradayConstant = 96485.309;   ///< C/mol
inline constexpr double standardTemperature = 298.15;  ///< K

template <class T>
using PerComponent = Array<T, maxComponents>;
template <class T>
using PerConstituent = Array<T, maxConstituents>;
template <class T>
using PerName = Array<T, maxNames>;
template <class T>
using PerMixture = Array<T, maxMixtures>;
template <class T>
using PerGroup = Array<T, maxPhaseGroups>;
template <class T>
using PerPhase = Array<T, maxPhases>;
template <class T>
using PerSublattice = Array<T, maxSublattices>;
/// `table[sublattice][species]`. A phase without sublattices has all its constituents on the first.
template <class T>
using PerSpecies = Matrix<T, maxSublattices, maxConstituents>;

/// Calls `body` with a number of rows, 0 to maxComponents (0 for any other), as a constant of type
/// std::integral_constant, so that the loops over the rows of a formula unroll.
template <class Body>
decltype(auto) withConstantRows(int rows, Body body) {
  static_assert(maxComponents == 3, "a number of rows without its case below");
  switch (rows) {
    case 1: return body(std::integral_constant<int, 1>{});
    case 2: return body(std::integral_constant<int, 2>{});
    case 3: return body(std::integral_constant<int, 3>{});
    default: return body(std::integral_constant<int, 0>{});
  }
}

/// Gives records the values that they had when the library was loaded.
template <class... Records>
void clear(Records&... records) {
  ((records = Records{}), ...);
}

}  // namespace phasica
