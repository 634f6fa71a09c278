// Pitzer's equations (Pitzer, J. Phys. Chem. 77 (1973) 268; Pitzer and Mayorga, J. Phys. Chem. 77 (1973)
// 2300 and J. Solution Chem. 3 (1974) 539; Pitzer, Activity Coefficients in Electrolyte Solutions, 2nd
// ed. (1991), chapter 3). The excess Gibbs energy of 1 kg of solvent over RT is
//   W = -A (4 I / b) ln(1 + b sqrt I)
//       + sum_ca m_c m_a (2 B_ca + Z C_ca) + 2 sum_ij m_i m_j (theta_ij + Etheta_ij) + sum_ijk m_i m_j m_k
//       psi_ijk
// with b = 1.2, B = beta0 + beta1 g(alpha1 sqrt I) + beta2 g(alpha2 sqrt I), g(y) = 2 (1 - (1 + y) e^-y) /
// y^2, Z = sum_j m_j |z_j| and C = Cphi / (2 sqrt|z_c z_a|). theta and the neutral solutes' lambda are terms
// of the kind of beta0. The unsymmetrical mixing of two ions of like sign (Pitzer 1975) is
//   Etheta_ij = z_i z_j / (4 I) (J(x_ij) - J(x_ii)/2 - J(x_jj)/2),  x_ij = 6 z_i z_j A sqrt I.
//
// A term of the phase names its solutes from the solvent on (the first solute is 2) and, as its third
// integer, its kind: 0 beta0, theta or lambda; 1 beta1; 2 beta2; 3 or more Cphi. A term of three solutes
// is psi. PIMZ and PICZ give each term its own alpha.
#include "models/aqueous/pitzer.h"

#include <cmath>

#include "base/numeric.h"
#include "models/excess_work.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

constexpr double b = 1.2;  ///< kg^1/2 mol^-1/2, of the Debye-Hueckel term

/// alpha of beta1 and beta2, for a pair of two divalent ions and for any other pair: Pitzer and Mayorga
/// (1973, 1974); the alpha of beta2 of other pairs is this system's choice.
constexpr double alpha1 = 2.0;
constexpr double alpha1Divalent = 1.4;
constexpr double alpha2 = 50.0;
constexpr double alpha2Divalent = 12.0;

/// Chebyshev coefficients a(0..20) of J(x), for x <= 1 and for x > 1: Harvie (1981), as tabulated in
/// Pitzer (1991), chapter 3, table B-1.
constexpr double belowOne[21] = {
    1.925154014814667,  -0.060076477753119, -0.029779077456514, -0.007299499690937, 0.000388260636404,
    0.000636874599598,  0.000036583601823,  -0.000045036975204, -0.000004537895710, 0.000002937706971,
    0.000000396566462,  -0.000000202099617, -0.000000025267769, 0.000000013522610,  0.000000001229405,
    -0.000000000821969, -0.000000000050847, 0.000000000046333,  0.000000000001943,  -0.000000000002563,
    -0.000000000010991};
constexpr double aboveOne[21] = {
    0.628023320520852,  0.462762985338493, 0.150044637187895,  -0.028796057604906, -0.036552745910311,
    -0.001668087945272, 0.006519840398744, 0.001130378079086,  -0.000887171310131, -0.000242107641309,
    0.000087294451594,  0.000034682122751, -0.000004583768938, -0.000003548684306, -0.000000250453880,
    0.000000216991779,  0.000000080779570, 0.000000004558555,  -0.000000006944757, -0.000000002849257,
    0.000000000237816};

/// What the third integer of a term of two solutes says it is.
enum class PitzerKind { beta0 = 0, beta1 = 1, beta2 = 2, cphi = 3 };

PitzerKind kindOf(int integer) {
  if (integer >= 3) return PitzerKind::cphi;
  return static_cast<PitzerKind>(integer);
}

/// The unsymmetrical mixing of every pair of solutes of like sign: W += 2 m_i m_j Etheta_ij.
void addUnsymmetricalMixing(const AqueousSolution& s, ActivityTerms& t) {
  const double X0 = 6 * s.A * std::sqrt(s.I);
  for (const int i : s.solutes) {
    const double mi = GEXWORK[i];
    const double zi = CHARGE[i];
    if (!(mi > 0) || zi == 0) continue;
    for (int j = i + 1; j <= s.solutes.last; ++j) {
      const double mj = GEXWORK[j];
      const double zj = CHARGE[j];
      if (!(mj > 0) || !(zi * zj > 0)) continue;
      // 2 m_i m_j Etheta_ij = -sum_k c_k J(x_k), and its slope by I over the z^2 it multiplies.
      const double x[3] = {X0 * zi * zj, X0 * zi * zi, X0 * zj * zj};
      const double w = -zi * zj * mi * mj / (8 * s.I);
      const double c[3] = {-2 * w, w, w};
      double E = 0;
      for (int k = 0; k < 3; ++k) {
        const MixingIntegral J = harvieJ(x[k]);
        E -= c[k] * 2 * J.J;
        t.S += c[k] * J.xJprime;
      }
      t.f += E;
      MURT[i] -= E / mi;
      MURT[j] -= E / mj;
    }
  }
}

/// alpha of a beta1 or beta2 term.
double alphaOf(const AqueousSolution& s, const ExcessSlot& term, PitzerKind kind, int i, int j) {
  const ModelCode code = MODELCD[s.phase];
  if (code.is("PIMZ") || code.is("PICZ")) return term.XSEXTRA;
  const bool divalent = std::abs(CHARGE[i]) == 2 && std::abs(CHARGE[j]) == 2;
  if (kind == PitzerKind::beta1) return divalent ? alpha1Divalent : alpha1;
  return divalent ? alpha2Divalent : alpha2;
}

/// The phase's beta, Cphi, theta, lambda and psi terms.
void addVirialTerms(const AqueousSolution& s, ActivityTerms& t) {
  const double Z = sumOf(s.solutes, [](int j) { return GEXWORK[j] * std::abs(CHARGE[j]); });
  const double sqrtI = std::sqrt(s.I);
  forEachSolutePair(s, [&](const SolutePair& pair) {
    const ExcessSlot& term = pair.term;
    const int i = pair.i, j = pair.j;
    const double mi = pair.mi, mj = pair.mj, V = pair.V;
    const double c = mi * mj * V;
    if (term.order() == 3) {
      // psi: W += m_i m_j m_l psi
      const int l = soluteOf(s, term.XSIDX[3]);
      if (l == 0 || !(GEXWORK[l] > 0)) return;
      const double ml = GEXWORK[l];
      t.S += 2 * c * ml;
      MURT[i] += mj * V * ml;
      MURT[j] += mi * V * ml;
      MURT[l] += c;
      return;
    }
    if (term.XSIDX[3] < 0) return;  // no kind
    switch (const PitzerKind kind = kindOf(term.XSIDX[3])) {
      case PitzerKind::beta0:
        // W += 2 m_i m_j V
        t.S += 2 * c;
        MURT[i] += 2 * mj * V;
        MURT[j] += 2 * mi * V;
        break;
      case PitzerKind::beta1:
      case PitzerKind::beta2: {
        // W += 2 m_i m_j V g(y) = c gg; G = 2 e^-y, and dgg/dI = (G - gg) / I.
        const double y = alphaOf(s, term, kind, i, j) * sqrtI;
        const double G = y > logHuge ? 0.0 : 2 * std::exp(-y);
        const double gg = 2 * (2 - y * G - G) / (y * y);
        t.f += (G - gg) * c;
        t.S += G * c;
        MURT[i] += gg * mj * V;
        MURT[j] += gg * mi * V;
        break;
      }
      case PitzerKind::cphi: {
        // W += m_i m_j Z Cphi / (2 sqrt|z_i z_j|); the root of a product of charges of like sign is taken of
        // its magnitude, and a neutral member has no such term.
        const double zz = CHARGE[i] * CHARGE[j];
        if (zz == 0) break;
        const double r = 1 / std::sqrt(std::abs(zz));
        t.S += c * Z * r;
        MURT[i] += mj * V * Z * r / 2;
        MURT[j] += mi * V * Z * r / 2;
        for (const int k : s.solutes) MURT[k] += std::abs(CHARGE[k]) * c * r / 2;
        break;
      }
    }
  });
}

}  // namespace

MixingIntegral harvieJ(double x) {
  const bool small = x <= 1;
  const double(&a)[21] = small ? belowOne : aboveOne;
  const double u = small ? 4 * std::pow(x, 0.2) - 2 : (40 * std::pow(x, -0.1) - 22) / 9;
  const double dz = small ? 0.2 * std::pow(x, -0.8) : -std::pow(x, -1.1) / 9;  // du/dx over 4
  // Clenshaw's recurrence b(n) = u b(n+1) - b(n+2) + a(n), and its slope by u, d(n) = db(n)/du.
  double b0 = 0, b1 = 0, b2 = 0;
  double d0 = 0, d1 = 0, d2 = 0;
  for (int n = 20; n >= 0; --n) {
    b2 = b1;
    b1 = b0;
    b0 = u * b1 - b2 + a[n];
    d2 = d1;
    d1 = d0;
    d0 = u * d1 - d2 + b1;
  }
  return {.J = x / 4 - 1 + (b0 - b2) / 2, .xJprime = x * (0.25 + 2 * dz * (d0 - d2))};
}

ActivityTerms pitzerTerms(const AqueousSolution& s, ModelCode code) {
  ActivityTerms t;
  // The Debye-Hueckel term W = (2/b) Q ln(1 + b sqrt I), Q = -2 I A, with its osmotic sum Q sqrt I / q.
  const double sqrtI = std::sqrt(s.I);
  const double Q = -2 * s.I * s.A;
  const double q = 1 + b * sqrtI;
  t.f = (2 / b) * Q * std::log(q);
  t.S = Q * sqrtI / q;
  const bool mixing = !code.is("PIWZ") && s.solutes.size() > 1;
  if (mixing) addUnsymmetricalMixing(s, t);
  // For the terms so far (f + S) / (2 I) is half the slope of W by I, which multiplies z^2 in ln gamma;
  // the beta terms add their own share of it to f.
  t.f += t.S;
  if (code.startsWith("PI")) addVirialTerms(s, t);
  t.f /= 2 * s.I;
  return t;
}

}  // namespace phasica
