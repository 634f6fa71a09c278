// The five thermodynamic properties that the library reports, as one value.
#pragma once

#include <array>

namespace phasica {

enum class Property { Cp, H, S, G, V };
inline constexpr std::array allProperties{Property::Cp, Property::H, Property::S, Property::G, Property::V};

/// In J/K, J, J/K, J and dm3, or those per mole and divided by RT.
struct Properties {
  double Cp;
  double H;
  double S;
  double G;
  double V;

  double& operator[](Property k) { return this->*field(k); }
  double operator[](Property k) const { return this->*field(k); }

  Properties& operator+=(const Properties& other) {
    for (const Property k : allProperties) (*this)[k] += other[k];
    return *this;
  }
  friend Properties operator*(double factor, const Properties& a) {
    return {factor * a.Cp, factor * a.H, factor * a.S, factor * a.G, factor * a.V};
  }

 private:
  static constexpr double Properties::*field(Property k) {
    constexpr std::array fields{&Properties::Cp, &Properties::H, &Properties::S, &Properties::G,
                                &Properties::V};
    return fields[static_cast<std::size_t>(k)];
  }
};

}  // namespace phasica
