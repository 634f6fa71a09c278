// The caller's units. Inside, the library works in bar, dm3, K, J and mol.
#pragma once

#include <string_view>

#include "base/array.h"
#include "base/text.h"
#include "frame/errors.h"
#include "records/constants.h"
#include "records/properties.h"

namespace phasica {

enum class UnitCategory { pressure, volume, temperature, energy, amount };

struct Unit {
  std::string_view field;  ///< its text, placed in a field of the width that listings give its category
  double factor;           ///< bar, dm3, J or g in one of it; for a temperature, its degrees in a kelvin
  double atIcePoint = 0;   ///< a temperature scale's reading at 273.15 K

  constexpr std::string_view text() const { return trim(field); }
};

// The first unit of each table is the internal one.
inline constexpr Unit pressureUnits[] = {{"bar ", 1},    {"atm ", 1.01325},    {" Pa ", 1e-5},
                                         {"kPa ", 0.01}, {"psi ", 0.06894757}, {"torr", 1.01325 / 760}};
inline constexpr Unit volumeUnits[] = {
    {"dm3", 1}, {"cm3", 0.001}, {" m3", 1000}, {"ft3", 28.316846592}, {"in3", 0.016387064}};
inline constexpr double icePoint = 273.15;  ///< K
inline constexpr Unit temperatureUnits[] = {{"K", 1, icePoint}, {"C", 1, 0}, {"F", 1.8, 32}};
inline constexpr Unit energyUnits[] = {{" J ", 1}, {"cal", 4.184}, {"Btu", 1055.06}, {"kWh", 3.6e6}};
inline constexpr Unit amountUnits[] = {
    {" mol ", 1}, {" gram", 1}, {"  kg ", 1000}, {"tonne", 1e6}, {"pound", 453.59237}};

/// The unit that the caller has chosen for each category: `UNITCODE.pressure->text()`.
struct UnitChoice {
  const Unit* pressure = pressureUnits;
  const Unit* volume = volumeUnits;
  const Unit* temperature = temperatureUnits;
  const Unit* energy = energyUnits;
  const Unit* amount = amountUnits;

  bool operator==(const UnitChoice&) const = default;
};
inline UnitChoice UNITCODE;

inline bool amountsAreMasses() { return UNITCODE.amount != amountUnits; }
inline bool temperaturesAreKelvin() { return UNITCODE.temperature == temperatureUnits; }

/// One mole of a constituent or component in the caller's amount unit.
inline PerName<double> AMTFAC;

/// Derives AMTFAC and the solvent factors from the units and the molar masses. If a constituent has no
/// positive mass, a mass unit gives way to mol and error 204 is raised.
Status UNITSET();

// ---- Conversion

enum class Direction { toInternal, toCaller };
enum class Dimension { pressure, volume, energy, energyPerDegree };

/// The factor that converts a value. Amounts go by AMTFAC, temperatures by TCONV.
inline double UFACTOR(Dimension dimension, Direction direction) {
  double factor = UNITCODE.energy->factor;
  if (dimension == Dimension::pressure) factor = UNITCODE.pressure->factor;
  if (dimension == Dimension::volume) factor = UNITCODE.volume->factor;
  if (dimension == Dimension::energyPerDegree) factor *= UNITCODE.temperature->factor;
  return direction == Direction::toInternal ? factor : 1 / factor;
}

inline double UFACTOR(Property property, Direction direction) {
  if (property == Property::V) return UFACTOR(Dimension::volume, direction);
  const bool perDegree = property == Property::Cp || property == Property::S;
  return UFACTOR(perDegree ? Dimension::energyPerDegree : Dimension::energy, direction);
}

/// Converts a temperature.
inline double TCONV(double T, Direction direction) {
  if (temperaturesAreKelvin()) return T;
  const Unit& scale = *UNITCODE.temperature;
  return direction == Direction::toInternal ? (T - scale.atIcePoint) / scale.factor + icePoint
                                            : (T - icePoint) * scale.factor + scale.atIcePoint;
}

struct TemperatureDifference {
  double degrees;  ///< in the caller's unit
};

/// Converts a difference of temperatures to K.
inline double TCONV(TemperatureDifference difference) {
  return difference.degrees / UNITCODE.temperature->factor;
}

// ---- Texts for the listings

/// The unit of heat capacities and entropies, placed like the energy's field: " J.K-1 ", "Btu.F-1".
Text<7> perDegreeField();

/// The headings of the columns of amounts and of partial pressures.
struct UnitHeadings {
  std::string_view amount;    ///< 12 characters
  std::string_view pressure;  ///< 15 characters
};
UnitHeadings UNITHDR();

/// The title of a mixture's column of compositions, 19 characters.
std::string_view COLTITLE(int phase);

}  // namespace phasica
