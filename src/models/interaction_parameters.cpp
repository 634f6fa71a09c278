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

/// The aqueous phases whose activity model needs the Debye-Hueckel constant.
bool needsDebyeHueckel(ModelCode code) {
  return code.aqueous() && !code.is("IDWZ") && !code.is("HELZ") && !code.is("HTSZ");
}

}  // namespace

bool XPAREVAL(int p, int mode) {
  const ModelCode code = MODELCD[p];
  const PhaseRange& range = PHRANGE[p];
  bool complete = true;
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
      complete = false;  // here the quadruplet energies will be averaged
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
  return complete;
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
