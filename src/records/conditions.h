// What the caller has asked for: conditions, streams, the target, and the limits of its variable.
#pragma once

#include "base/array.h"
#include "base/text.h"
#include "records/constants.h"
#include "records/properties.h"

namespace phasica {

enum class ConditionMode { none, streams, global };

/// What a calculation is to reach.
enum class Goal {
  none,
  systemProperty,     ///< Cp, H, S, G or V of the system
  phaseProperty,      ///< the same of one phase
  mappingEnds,        ///< a phase mapping, at its start and end points
  mappingBoundary,    ///< a phase mapping, looking for its next boundary
  precipitation,      ///< a second phase appears beside a mixture
  formation,          ///< a phase appears, or reaches an amount
  activity,           ///< of a constituent
  moleFraction,       ///< of a constituent in its phase
  componentFraction,  ///< of a component in a phase
};

/// What is varied to reach it.
enum class Variable { none, pressure, volume, temperature, mixingFraction };

struct Target {
  Goal goal;
  Variable variable;
  Property property;  ///< of a property target
  int phase;          ///< of a phase property, precipitation, formation or component fraction; else 0
  int constituent;    ///< of an activity or mole fraction; else 0
  int component;      ///< of a component fraction
  double value;       ///< in internal units; an amount in the caller's unit

  bool mapping() const { return goal == Goal::mappingEnds || goal == Goal::mappingBoundary; }
};

struct CalculationControl {
  double T;               ///< K
  double P;               ///< bar
  double RT;              ///< J/mol, as of the last evaluation of standard states
  double fixedVolume;     ///< dm3; 0 when the pressure is given instead
  double resultVolume;    ///< dm3, of the phases whose properties were summed last
  double mixingFraction;  ///< 0 to 1: how far the varied conditions are along their ranges
  ConditionMode mode;
  bool searchingPressure;  ///< a volume is being met by a search over pressure, for want of a gas
  Target target;
};
inline CalculationControl CECTRL;

enum class ConditionKind { amount, potential, activity };

/// An incoming amount (mol), or a potential or activity as the caller gave it.
struct Condition {
  int name;  ///< name index of a constituent or component
  ConditionKind kind;
  int stream;
  double value;      ///< also the lower end of a mapped condition
  double upper;      ///< upper end of a mapped condition
  double span;       ///< upper - value; 0 when it is not mapped
  double start;      ///< its value at the mixing fraction 0
  double range;      ///< its change up to the mixing fraction 1; 0 when it does not vary
  double working;    ///< the value that the next equilibrium uses
  double converted;  ///< the amount that the last equilibrium took in

  bool isAmount() const { return kind == ConditionKind::amount; }
};
inline List<Condition, maxConditions> INCOND;

struct Stream {
  Text<150> name;  ///< without trailing blanks
  double T;        ///< K
  double P;        ///< bar
};
inline List<Stream, maxStreams> STREAMS;
/// The stream that the last look-up found or defined: CONDSLOT files a stream's conditions under it.
inline int CURSTREAM;

/// The range of a mapping along pressure, volume or temperature, in bar, dm3 or K.
struct MappingRange {
  Variable variable;  ///< none when no such range is set
  double start;
  double end;
};
inline MappingRange MAPRANGE;

struct Limits {
  double low;
  double high;
  bool operator==(const Limits&) const = default;
};

struct TargetLimits {
  Limits P;  ///< bar
  Limits V;  ///< dm3
  Limits T;  ///< K
  bool operator==(const TargetLimits&) const = default;
};
inline constexpr TargetLimits defaultTargetLimits{{1e-50, 1e7}, {1e-7, 1e50}, {298.15, 6000}};
inline TargetLimits TGLIM;

/// A calculation has run since the system was last read or changed, so that TQCEN is allowed.
inline bool PREVCALC;

}  // namespace phasica
