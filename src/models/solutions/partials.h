// From a molar quantity of a mixture, and its slopes, to the partial molar quantities.
//
// A model states G as a function of fractions, and differentiates as if they were independent.
// PARTIALS then forms  mu_j = d(n G)/dn_j.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/solution_data.h"

namespace phasica {

using Fractions = PerName<double>;   ///< by constituent, like XFRAC
using Potentials = PerName<double>;  ///< by constituent, like MURT

/// G and dG/dx for each constituent. Starts as 0.
struct FractionSlopes {
  double value = 0;
  PerConstituent<double> by{};
};

/// G and dG/dy for each species on each sublattice. Starts as 0.
struct SiteSlopes {
  double value = 0;
  PerSpecies<double> by;

  explicit SiteSlopes(int phase) {
    for (const int s : sublattices(phase)) {
      // The common sizes in one sweep of known length, which needs no loop.
      constexpr int few = 4;
      for (const int i : upTo(few)) by[s][i] = 0;
      for (const int i : Range{few + 1, NSLCON[phase][s]}) by[s][i] = 0;
    }
  }

  double& operator[](Site site) { return by[site.sublattice][site.species]; }
  double operator[](Site site) const { return by[site.sublattice][site.species]; }
};

/// Adds  G + dG/dx_j - sum_k x_k dG/dx_k  to mu_j of every constituent that is not marked.
void PARTIALS(int phase, const FractionSlopes& G, const Fractions& x, Potentials& mu);

/// Adds  G + sum_s (dG/dy_sj - sum_i y_si dG/dy_si)  to mu_j, where sj is j's species on sublattice s.
void PARTIALS(int phase, const SiteSlopes& G, const PerSpecies<double>& y, Potentials& mu);

}  // namespace phasica
