// The work records that the solution models share while one phase is evaluated: the integral excess
// Gibbs energy with its slopes, the cells of the term kernels, and the magnetic scalars. A kernel adds
// the value of one term and its slopes by the fractions of its members; PARTIALS turns the sums into
// the potentials of the constituents. Every energy is divided by RT.
#pragma once

#include "base/array.h"
#include "records/constants.h"
#include "records/constituent_data.h"

namespace phasica {

/// What a solution phase is evaluated for. The model routines receive the same value.
enum class SolutionMode {
  withoutIdeal = 1,    ///< standard part and excess, no ideal mixing
  withIdeal = 2,       ///< with the ideal mixing terms
  withPairs = 3,       ///< as withIdeal, and the pair models convert their pair fractions
  refreshAmounts = 4,  ///< as withPairs, and a sublattice phase rewrites the amounts of its constituents
};

/// The values of a phase's coefficient slots, numbered from 1: XSVAL, or the Tc or beta plane of the
/// magnetic terms.
class SlotValues {
 public:
  template <int N>
  SlotValues(const Array<double, N>& values) : values_{values.begin()}, count_{N} {}  // NOLINT: a view

  double operator[](int slot) const {
    assert(1 <= slot && slot <= count_);
    return values_[slot - 1];
  }

 private:
  const double* values_;
  int count_;
};

// ---- The integral and its slopes

inline double XSGINT;                       ///< integral G/RT of the phase's terms so far
inline PerConstituent<double> XSDX;         ///< dG/dx of each constituent, by the fractions of GEXWORK
inline PerSpecies<double> XSDY;             ///< dG/dy of each species on each sublattice
inline PerSpecies<double> TCDY;             ///< dTc/dy of the mixed Curie or Neel temperature, K
inline PerSpecies<double> BETADY;           ///< dbeta/dy of the mixed magnetic moment
inline PerConstituent<MagneticPair> MAGDX;  ///< dTc/dx (K) and dbeta/dx of each constituent
inline PerConstituent<double> GEXWORK;      ///< the fractions with which the kernels weight the constituents
inline PerConstituent<double> XSSAVE;  ///< potentials saved around PARTIALS, and other sums by constituent

// ---- The term that is being evaluated

inline Array<double, 8> TRMY;         ///< fractions of its members, in member order
inline double TRMQ;                   ///< product of the fractions of its spectators; 1 when it has none
inline double TRMG;                   ///< its value without the spectator product
inline Array<double, 3> TRMD;         ///< its slopes by the fractions of members 1 to 3
inline Array<int, 2> TRMSL;           ///< sublattice of the first and of the second interacting pair
inline Array<int, 4> TRMMEM;          ///< its members, as constituents
inline Array<int, 2> TRMGRP;          ///< the two charge groups that an ionic term compares
inline PerConstituent<int> XSGRP;     ///< extrapolation group of each constituent
inline PerConstituent<double> XSEFF;  ///< effective fraction of a binary member, lumped constituents added
/// For each third constituent of a binary term: the member that it is lumped with, itself when it
/// enters symmetrically, or 0 when it is not involved.
inline PerConstituent<int> XSASSIGN;

// ---- The magnetic term of a phase, G/RT = ln(beta + 1) f(tau)

inline double MAGF;     ///< f(tau)
inline double MAGDTAU;  ///< -tau df/dtau
inline double MAGLNB;   ///< ln(beta + 1)
inline double MAGINVB;  ///< 1/(beta + 1)
inline double MAGLNBT;  ///< ln(beta + 1)/Tc, 1/K; 0 when the mixed Tc is not positive
inline double MAGGTC;   ///< dG/dTc, 1/K
inline double MAGGB;    ///< dG/dbeta

// ---- Weights of single models

/// SUBI: the site weights W1 and W2 of a constituent, its sites on a sublattice over that sublattice's
/// sites. For a marked constituent of any model: its share of the phase, then its saved fraction.
inline PerConstituent<Array<double, 2>> SITEWT;
/// SUBG: the fraction of each pair of members; SUBO: the partner's fractions, kept while it is evaluated
/// at the ordered phase's composition.
inline PerConstituent<double> PAIRFR;

}  // namespace phasica
