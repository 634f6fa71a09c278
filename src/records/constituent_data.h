// The thermodynamic data of each constituent on its own: Gibbs energy, volume, magnetism, real-gas
// and aqueous parameters.
#pragma once

#include <cstdint>

#include "base/array.h"
#include "records/constants.h"

namespace phasica {

// ---- Gibbs energy

/// The function of T and P that a coefficient multiplies, numbered as in the data-file.
enum class Term { constant = 1, T, TlnT, T2, T3, inverseT, P, P2 };
inline constexpr int termKinds = 8;

using TermList = List<Term, maxCoefficients>;
inline TermList IA;  ///< the terms of the Gibbs-energy coefficients
inline TermList IB;  ///< the terms of the excess coefficients
inline int NTERMA() { return IA.size(); }
inline int NTERMB() { return IB.size(); }

using Coefficients = Array<double, maxCoefficients>;

/// Whether an exponent of an extra term stands for ln T: 0 and 99 do.
inline bool logarithmicExponent(double x) { return x == 0 || x == 99; }

/// coefficient T^exponent, in J/mol; the exponents 0 and 99 stand for coefficient ln T.
struct PowerTerm {
  double coefficient;
  double GEXPO;

  bool logarithmic() const { return logarithmicExponent(GEXPO); }
};

/// G(T) = sum_k GCOEF[k] IA[k](T, P) + the extra terms, up to the temperature TINTERV.
struct Interval {
  double TINTERV;  ///< K
  Coefficients GCOEF;
  List<PowerTerm, maxPowerTerms> GTERMS;  ///< the extra terms
};
inline List<Interval, maxIntervals> INTERVALS;  ///< those of one constituent follow each other

enum class VolumeClass { none, constant, extended };

/// The type code of the data-file, ITYPE = 12 (TYPEHI - 1) + TYPELO: which records a constituent has.
struct TypeCode {
  int ITYPE;

  /// The highest code that the reader accepts: one that can still take the magnetic record.
  static constexpr int highest = INT32_MAX - 12;

  int TYPEHI() const { return (ITYPE - 1) / 12 + 1; }
  int TYPELO() const { return (ITYPE - 1) % 12 + 1; }
  bool givenAsHeatCapacity() const { return TYPELO() > 6; }
  bool hasPowerTerms() const { return (TYPELO() - 1) % 6 >= 3; }
  bool magnetic() const { return TYPEHI() % 2 == 0; }
  /// The same data with magnetic data as well: TYPEHI odd becomes even.
  TypeCode withMagneticData() const { return {ITYPE + 12}; }
  bool brosh() const { return 73 <= ITYPE && ITYPE <= 120; }  ///< follows Brosh's equation of state
  VolumeClass volumeClass() const {
    return ITYPE < 1 ? VolumeClass::none : static_cast<VolumeClass>((ITYPE - 1) % 3);
  }
};

struct ConstituentData {
  Range intervals;  ///< positions in INTERVALS
  TypeCode type;
};
inline PerConstituent<ConstituentData> SPECDAT;

/// The interval of a constituent that holds T; the last one serves beyond its limit.
inline const Interval& intervalAt(int constituent, double T) {
  const Range intervals = SPECDAT[constituent].intervals;
  const Interval* interval = &INTERVALS[intervals.first];
  const Interval* const last = &INTERVALS[intervals.last];
  while (interval < last && interval->TINTERV < T) ++interval;
  return *interval;
}

/// A/T + B is added to G/RT of a marked constituent. Both are held times ln 10.
struct GibbsAdjustment {
  int constituent;
  double A;
  double B;
};
inline List<GibbsAdjustment, maxConstituents> GADJ;

// ---- Volume

inline PerConstituent<double> VOL0;             ///< molar volume V0, cm3/mol
inline PerConstituent<Array<double, 10>> VOLX;  ///< a1 to a10 of an extended volume form

/// What Brosh's equation of state needs, prepared once after a read.
struct BroshData {
  Array<double, 4> weights;  ///< of the four pressure integrals
  double heatCapacity;       ///< Cp/R at 298.15 K and 1 bar
  double enthalpy;           ///< H/R, K
  double entropy;            ///< S/R
};
inline PerConstituent<BroshData> EOSDAT;

// ---- Magnetism

struct MagneticPair {
  double Tc;    ///< critical temperature, K; negative for a Neel temperature
  double beta;  ///< mean magnetic moment, Bohr magnetons
};
inline PerConstituent<MagneticPair> SPMAG;

// A magnetic mixture keeps the next three at its first constituent.
inline PerConstituent<double> MAGAFM;             ///< antiferromagnetic factor
inline PerConstituent<double> MAGSTRF;            ///< structure factor p
inline PerConstituent<Array<double, 7>> MAGPOLY;  ///< coefficients of the two polynomials in T/Tc

// ---- Real gas, ions and aqueous solutes

struct CriticalData {
  double Tc;        ///< K
  double Pc;        ///< bar
  double Vc;        ///< cm3/mol
  double acentric;  ///< acentric factor
};
inline PerConstituent<CriticalData> VIRDAT;

inline PerConstituent<double> CHARGE;  ///< charge number z of an unmarked aqueous constituent
/// A gas constituent's (a e)^2 / 8.854187817e-17, a its coefficient of the gas electron, when the gas
/// has an electron; e = 1.60217653e-19 C.
inline PerConstituent<double> GASCHG;

/// Parameters of the Helgeson-Kirkham-Flowers standard state, in joules.
struct HkfParameters {
  Array<double, 4> a;
  double c1;
  double c2;
  double omega;
};
inline PerConstituent<HkfParameters> HKFDAT;

inline void clearConstituentData() {
  clear(IA, IB, SPECDAT, GADJ, VOL0, VOLX, EOSDAT, SPMAG, MAGAFM, MAGSTRF, MAGPOLY);
  clear(VIRDAT, CHARGE, GASCHG, HKFDAT);
  INTERVALS.clear();
}

}  // namespace phasica
