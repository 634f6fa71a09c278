// Excess coefficients turned into values at T and P, the model-specific adjustments of a mixture
// phase's standard Gibbs energies, and the Debye-Hueckel constant of water.
#include "models/interaction_parameters.h"

#include <cmath>

#include "models/temperature_terms.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// XSVAL of every slot of every term: sum_c XSCOEF_c IB_c/RT, plus P times the second set from the
/// code 101 on.
void evaluateTerms(int p) {
  for (const int m : firstSlots(XSTERMS[p])) {
    const bool pressureSet = XSTERMS[p][m].XSTYPE > 100;
    for (int j = m; j < m + XSTERMS[p][m].XSCOUNT; ++j) {
      const ExcessSlot& slot = XSTERMS[p][j];
      double value = 0;
      double pressurePart = 0;
      for (const int c : IB.positions()) {
        value += slot.XSCOEF[c] * TPTERMS.of(IB[c]);
        pressurePart += slot.XSCOEF2[c] * TPTERMS.of(IB[c]);
      }
      XSVAL[p][j] = pressureSet ? value + CECTRL.P * pressurePart : value;
    }
  }
}

/// Multiplies every slot of the terms that satisfy the predicate by factor(term).
template <class Factor>
void scaleTerms(int p, Factor factor) {
  for (const int m : firstSlots(XSTERMS[p])) {
    const double f = factor(XSTERMS[p][m]);
    for (int j = m; j < m + XSTERMS[p][m].XSCOUNT; ++j) XSVAL[p][j] *= f;
  }
}

/// SUBS: a term between two sublattices is taken per s1 s2/(s1 + s2) sites, and each end-member is
/// the sum over the sublattices of its species' energies times their sites.
void buildSublatticeEndMembers(int p) {
  const PhaseRange& range = PHRANGE[p];
  scaleTerms(p, [p](const ExcessSlot& term) {
    if (term.kind != TermKind::partialAcross) return 1.0;
    const double s1 = SITENUM[p][term.member[1].sublattice];
    const double s2 = SITENUM[p][term.member[2].sublattice];
    return s1 * s2 / (s1 + s2);
  });
  // MURT holds the species' own values meanwhile, and keeps them.
  for (const int J : range.inUse()) MURT[J] = GRT[J];
  for (const int J : range.all()) GRT[J] = 0;
  for (const int k : sublattices(p)) {
    for (const int J : range.all()) {
      GRT[J] += MURT[range.offset() + SLOFF(p, k) + SLSPEC[J][k]] * SITENUM[p][k];
    }
  }
}

// ---- The quadruplet model

/// SUBG: a quadruplet term's second coefficients add to its value c_i times 1/RT, T/RT and T ln T/RT
/// times P^e_i (i = 1..3), and c_i T^e_i/RT (i = 4..6), with ln P and ln T in place of the power where
/// the exponent is 99.
double quadrupletTermPowers(const ExcessSlot& term) {
  constexpr double logarithmic = 99;
  const double T = CECTRL.T;
  const double P = CECTRL.P;
  const double inverseRT = TPTERMS.inverseRT;
  const Array<double, 3> byTemperature{{inverseRT, T * inverseRT, T * TPTERMS.lnT * inverseRT}};
  double value = 0;
  for (const int c : upTo(maxCoefficients)) {
    const double coefficient = term.XSCOEF2[c];
    if (coefficient == 0) continue;
    const double e = term.subg.XSQCOEF[c];
    if (c <= 3) {
      value += coefficient * byTemperature[c] * (e == logarithmic ? TPTERMS.lnP : std::pow(P, e));
    } else {
      value += coefficient * (e == logarithmic ? TPTERMS.lnT : std::pow(T, e)) * inverseRT;
    }
  }
  return value;
}

/// A term that only gives its quadruplet an energy: it names a generated quadruplet and has neither
/// exponents nor further species.
bool isQuadrupletEnergy(const ExcessSlot& term, const PhaseRange& range) {
  const auto& n = term.XSIDX;
  return term.subg.quadruplet > range.lastInUse && n[5] <= 0 && n[6] <= 0 && n[7] <= 0 && n[8] <= 0 &&
         term.subg.third[1] <= 0 && term.subg.third[2] <= 0;
}

/// SUBG: the energies of the quadruplets. A pair A2/X2 counts per quadruplet (SPWEIGHT quadruplets in
/// its formula unit). A generated quadruplet takes the energies of its pairs in the proportions of its
/// species, each species counting 1/Z per position (Pelton, Chartrand and Eriksson, Metall. Mater.
/// Trans. A 32 (2001) 1409), plus the energy terms that name it. Of several such terms the first carries
/// their sum. An energy term of letter B on a mixed quadruplet is evaluated by the excess model instead,
/// and then a reciprocal quadruplet takes no energy term of its own.
void averageQuadruplets(int p) {
  const PhaseRange& range = PHRANGE[p];
  PerConstituent<int> energyTerm{};  // the term that carries the energy of a generated quadruplet
  bool reciprocalTerms = true;
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& term = XSTERMS[p][m];
    XSVAL[p][m] += quadrupletTermPowers(term);
    if (!isQuadrupletEnergy(term, range)) continue;
    const int J = term.subg.quadruplet;
    if (term.subg.XSQLET == 'B' && J <= NQUADX[p]) {
      reciprocalTerms = false;
    } else if (energyTerm[J] == 0) {
      energyTerm[J] = m;
    } else {
      XSVAL[p][energyTerm[J]] += XSVAL[p][m];
      XSVAL[p][m] = 0;
    }
  }
  const auto energyOf = [p, &energyTerm](int J) {
    return energyTerm[J] == 0 ? 0.0 : XSVAL[p][energyTerm[J]];
  };
  const double zeta = HDRREAL[p];
  const double T = CECTRL.T;
  for (const int J : range.unmarked()) {
    GRT[J] /= SPWEIGHT[J];
    const auto& g = SUBGVAL[J];
    SUBGPG[J] = 4 / zeta * (g[1] + g[2] * T + g[3] * T * TPTERMS.lnT) * TPTERMS.inverseRT;
  }
  const auto& N = QUADNUM;
  const auto& z = QUADZ;
  // AB/X2 and A2/XY: half of each pair A2/X2 and B2/X2 (or A2/X2 and A2/Y2), scaled to the mixing species'
  // share 1/Z in the quadruplet against 2/Z in its pair.
  for (const int J : Range{range.lastInUse + 1, NQUADX[p]}) {
    const int a = QUADPR[J][1];
    const int b = QUADPR[J][3];
    double W = 0;
    if (N[J][1] == N[J][2]) {
      W = N[J][3] == N[a][3] ? GRT[a] * z[a][3] / z[J][3] + GRT[b] * z[b][4] / z[J][4]
                             : GRT[a] * z[a][3] / z[J][4] + GRT[b] * z[b][4] / z[J][3];
    } else {
      W = N[J][1] == N[a][1] ? GRT[a] * z[a][1] / z[J][1] + GRT[b] * z[b][2] / z[J][2]
                             : GRT[a] * z[a][1] / z[J][2] + GRT[b] * z[b][2] / z[J][1];
    }
    GRT[J] = (W + energyOf(J)) / 2;
  }
  // AB/XY: its four pairs, each weighted by its anion's valence over the anion's Z in the quadruplet
  // (alike when weights of both signs cancel), then a quarter of the energy terms of its four mixed
  // quadruplets.
  for (const int J : Range{NQUADX[p] + 1, range.last}) {
    Array<double, 4> weight{};
    Array<double, 4> energy{};
    for (const int k : upTo(4)) {
      const int q = QUADPR[J][k];
      weight[k] = VALENCE[p][2][QUADSP[q][3]] / (N[q][3] == N[J][3] ? z[J][3] : z[J][4]);
      energy[k] = GRT[q] * (N[q][1] == N[J][1] ? z[q][1] / z[J][1] : z[q][2] / z[J][2]);
    }
    double S = sumOf(upTo(4), [&](int k) { return weight[k]; });
    if (S == 0) {
      weight = {{1, 1, 1, 1}};
      S = 4;
    }
    const double G = sumOf(upTo(4), [&](int k) { return weight[k] * energy[k]; }) / S;
    double E = 0;
    for (const int k : Range{5, 8}) {
      const int q = QUADPR[J][k];
      const double V = energyOf(q);
      if (V == 0) continue;
      if (N[q][1] == N[q][2]) {
        E += N[q][1] == N[J][1] ? V * z[q][1] / z[J][1] : V * z[q][2] / z[J][2];
      } else {
        E += N[q][3] == N[J][3] ? V * z[q][3] / z[J][3] : V * z[q][4] / z[J][4];
      }
    }
    GRT[J] = G + E / 4 + (reciprocalTerms ? energyOf(J) : 0.0);
  }
}

/// The aqueous phases whose activity model needs the Debye-Hueckel constant.
bool needsDebyeHueckel(ModelCode code) {
  return code.aqueous() && !code.is("IDWZ") && !code.is("HELZ") && !code.is("HTSZ");
}

}  // namespace

bool XPAREVAL(int p, int mode) {
  const ModelCode code = MODELCD[p];
  const PhaseRange& range = PHRANGE[p];
  if (!code.startsWith("ID")) {
    evaluateTerms(p);
    if (SLKIND[p] != SublatticeKind::none) {
      PHWORK[p].energy = 1.0;
      if (SLKIND[p] == SublatticeKind::perSite) {
        // Energies per mole of sites become energies per formula unit.
        const double sites = SITEFAC[p];
        for (const int J : range.unmarked()) GRT[J] *= sites;
        scaleTerms(p, [sites](const ExcessSlot&) { return sites; });
      } else if (code.is("SUBS")) {
        buildSublatticeEndMembers(p);
      }
    } else if (code.startsWith("SUBG")) {
      averageQuadruplets(p);
    } else if (code.startsWith("QUSL")) {
      for (const int J : range.unmarked()) GRT[J] /= SPWEIGHT[J];
    } else if (code.is("QUAS")) {
      if (mode == 3) {
        for (const int J : range.unmarked()) GRT[J] /= SPWEIGHT[J];
        // The pairs follow the constituents in use, (i, j) for i < j in order; each is the mean.
        int k = range.lastInUse;
        for (int i = range.first; i <= range.lastUnmarked; ++i) {
          for (int j = i + 1; j <= range.lastUnmarked; ++j) GRT[++k] = (GRT[i] + GRT[j]) / 2;
        }
      }
    } else if (code.is("BDEF")) {
      GRT[range.first] = GRT[range.first + 2];
      GRT[range.first + 1] = GRT[range.first + 2];
    }
    if (NLFLAG[p]) {
      for (const int J : range.unmarked()) NLBOUND[J] = NLVAL[J].energy * TPTERMS.inverseRT;
    }
  }
  if (needsDebyeHueckel(code)) DHSLOPE = WATERDH(CECTRL.P, CECTRL.T);
  return true;
}

double WATERDH(double P, double T) {
  // Specific volume of liquid water, m3/kg, from the reduced pressure and temperature.
  constexpr double a1 = 0.8438375405, a2 = 0.0005362162162, a3 = 1.72, a4 = 0.07342278489, a5 = 0.0497585887,
                   a6 = 0.65371543, a7 = 1.15e-06, a8 = 1.51e-05, a9 = 0.14188, a10 = 7.002753165,
                   a11 = 0.0002995284926, a12 = 0.204;
  constexpr double A11 = 7.982692717, A12 = -0.02616571843, A13 = 0.00152241179, A14 = 0.02284279054,
                   A15 = 242.1647003, A16 = 1.269716088e-10, A17 = 2.074838328e-07, A18 = 2.17402035e-08,
                   A19 = 1.105710498e-09, A20 = 12.93441934, A21 = 1.308119072e-05, A22 = 6.047626338e-14;
  const double beta = P / 220.64;    // critical pressure, bar
  const double theta = T / 647.073;  // critical temperature, K
  const double Y = 1 - a1 * theta * theta - a2 * std::pow(theta, -6);
  const double Z = std::abs(Y + std::sqrt(std::abs(a3 * Y * Y - 2 * (a4 * theta - a5 * beta))));
  const double v =
      0.00317 * (A11 * a5 * std::pow(Z, -5.0 / 17) + A12 + A13 * theta + A14 * theta * theta +
                 A15 * std::pow(a6 - theta, 10) + A16 / (a7 + std::pow(theta, 19)) -
                 (A17 + 2 * A18 * beta + 3 * A19 * beta * beta) / (a8 + std::pow(theta, 11)) -
                 A20 * std::pow(theta, 18) * (a9 + theta * theta) * (a11 - 3 * std::pow(a10 + beta, -4)) +
                 3 * A21 * (a12 - theta) * beta * beta + 4 * A22 * std::pow(beta, 3) * std::pow(theta, -20));
  // Dielectric constant, Bradley and Pitzer, J. Phys. Chem. 83 (1979) 1599.
  const double epsilon1000 = 342.79 * std::exp(-0.0050866 * T + 9.469e-07 * T * T);
  const double C = -2.0525 + 3115.9 / (T - 182.89);
  const double B = -8032.5 + 4214200 / T + 2.1417 * T;
  const double r = (B + P) / (B + 1000);
  const double epsilon = r > 0 ? epsilon1000 + C * std::log(r) : epsilon1000;
  return 44290.7596 / std::sqrt(std::abs(std::pow(epsilon * T, 3) * v));
}

}  // namespace phasica
