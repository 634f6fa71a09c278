// The magnetic term of a mixture phase: Tc and beta mixed over its composition and its magnetic excess
// terms, then G/RT = ln(beta + 1) f(T/Tc) of the phase and its slopes by the amounts of the unmarked
// constituents, through dG/dTc = ln(beta + 1) (-tau f')/Tc and dG/dbeta = f/(beta + 1).
#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "models/excess_work.h"
#include "models/magnetic.h"
#include "models/partials.h"
#include "models/solutions/term_kernels.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A term's value is added to the mixed Tc or beta as exactly 0 what cancels to 1e-10 of it.
constexpr double cancellationRatio = 1e10;

/// The two quantities that are mixed: their coefficient planes, values and tables of slopes.
enum class Mixed { curieTemperature, magneticMoment };
constexpr Mixed bothQuantities[] = {Mixed::curieTemperature, Mixed::magneticMoment};

SlotValues coefficients(int phase, Mixed quantity) {
  if (quantity == Mixed::curieTemperature) return MAGTC[phase];
  return MAGBETA[phase];
}

double& valueOf(MagneticPair& pair, Mixed quantity) {
  return quantity == Mixed::curieTemperature ? pair.Tc : pair.beta;
}

PerSpecies<double>& siteSlopes(Mixed quantity) { return quantity == Mixed::curieTemperature ? TCDY : BETADY; }

SlopeTable slopeTable(Mixed quantity) {
  return quantity == Mixed::curieTemperature ? SlopeTable::curieTemperature : SlopeTable::magneticMoment;
}

/// The three parameters of a ternary term: one slot serves all three members; of two, the third is 0.
Array<double, 3> ternaryParameters(SlotValues V, int m, int count) {
  if (count <= 1) return {V[m], V[m], V[m]};
  return {V[m], V[m + 1], count >= 3 ? V[m + 2] : 0.0};
}

void addTo(double& value, double term) { value = SUBCUT(value, -term, cancellationRatio); }

// ---- Mixing on mole fractions

/// The magnetic terms of a phase without sublattices on the fractions x (by constituent): Redlich-Kister
/// binaries, Muggianu ternaries and quaternaries x_i x_j x_k x_l L. Their values are added to `mixed`,
/// their slopes by the members' fractions to `slopes`.
template <class Fractions>
void mixTermsOnFractions(int phase, const Fractions& x, MagneticPair& mixed,
                         PerConstituent<MagneticPair>& slopes) {
  const int offset = PHRANGE[phase].offset();
  for (const int m : firstSlots(XSMAG[phase])) {
    const MagneticSlot& term = XSMAG[phase][m];
    const int n = term.order();
    Array<int, 4> J{};
    for (const int k : upTo(n)) J[k] = offset + term.XSIDX[k];
    if (anyOf(upTo(n), [&](int k) { return x[J[k]] <= 0; })) continue;
    for (const Mixed quantity : bothQuantities) {
      const SlotValues V = coefficients(phase, quantity);
      bool evaluated = false;
      if (n == 2) {
        evaluated = RKBIN(x[J[1]], x[J[2]], V, m, term.XSCOUNT);
      } else if (n == 3) {
        const Array<double, 3> L = ternaryParameters(V, m, term.XSCOUNT);
        evaluated = TERNMUG(x[J[1]], x[J[2]], x[J[3]], L[1], L[2], L[3]);
      } else {
        evaluated = QUATERN(x[J[1]], x[J[2]], x[J[3]], x[J[4]], V[m]);
      }
      if (!evaluated) continue;
      for (const int k : upTo(std::min(n, 3))) valueOf(slopes[J[k]], quantity) += TRMD[k];
      if (n == 4) valueOf(slopes[J[4]], quantity) += TRMQ;
      addTo(valueOf(mixed, quantity), TRMG);
    }
  }
}

// ---- Mixing on site fractions

/// The magnetic terms of a sublattice phase on the site fractions y: their values are added to `mixed`,
/// their slopes by each site fraction to TCDY and BETADY. The members that mix come first; those from
/// the position of the kind on (after all four members of the four-member kinds) are alone on their
/// sublattices, and their product P scales the term.
void mixTermsOnSites(int phase, const PerSpecies<double>& y, MagneticPair& mixed) {
  for (const int m : firstSlots(XSMAG[phase])) {
    const MagneticSlot& term = XSMAG[phase][m];
    const int t = term.order();
    const auto site = [&](int k) -> const Site& { return term.member[k]; };
    Array<double, maxTermIntegers> f{};
    for (const int k : upTo(t)) f[k] = y[site(k).sublattice][site(k).species];
    if (anyOf(upTo(t), [&](int k) { return f[k] == 0; })) continue;
    const int firstAlone = term.kind == TermKind::binary ? 3 : term.kind == TermKind::ternary ? 4 : 5;
    const Range alone{firstAlone, t};
    double P = 1;
    for (const int k : alone) P *= f[k];
    if (P < tiny) continue;
    for (const Mixed quantity : bothQuantities) {
      const SlotValues V = coefficients(phase, quantity);
      PerSpecies<double>& slopes = siteSlopes(quantity);
      TRMQ = P;
      for (const int k : upTo(std::min(t, 4))) TRMY[k] = f[k];
      TRMSL[1] = site(1).sublattice;
      TRMSL[2] = site(t >= 3 ? 3 : 1).sublattice;
      bool evaluated = false;
      switch (term.kind) {
        case TermKind::binary:
          evaluated = RKBIN(f[1], f[2], V, m, term.XSCOUNT);
          if (evaluated) {
            slopes[site(1).sublattice][site(1).species] += TRMD[1] * P;
            slopes[site(2).sublattice][site(2).species] += TRMD[2] * P;
          }
          break;
        case TermKind::ternary:
          evaluated =
              SLTERN(phase, site(1).species, site(2).species, site(3).species, f[1], f[2], f[3],
                     ternaryParameters(V, m, term.XSCOUNT), slopeTable(quantity), VacancyFactor::none);
          break;
        case TermKind::reciprocal:
          evaluated = SLRKBIN(phase, site(1).species, site(2).species, site(3).species, site(4).species, V, m,
                              term.XSCOUNT, slopeTable(quantity));
          break;
        default:
          evaluated = SLRECIP(phase, site(1).species, site(2).species, site(3).species, site(4).species, V, m,
                              slopeTable(quantity));
          break;
      }
      if (!evaluated) continue;
      const double G = TRMG;
      for (const int k : alone) {
        double others = 1;
        for (const int l : alone) others *= l == k ? 1 : f[l];
        slopes[site(k).sublattice][site(k).species] += G * others;
      }
      addTo(valueOf(mixed, quantity), G * P);
    }
  }
}

void clearSiteSlopes(int phase) {
  for (const int s : sublattices(phase)) {
    for (const int i : speciesOn(phase, s)) TCDY[s][i] = BETADY[s][i] = 0;
  }
}

// ---- The disordered partner of an ordered phase

/// The partner of a SUBOM phase at the ordered phase's composition: its mixed Tc and beta and their
/// slopes by the ordered phase's site fractions. The ordered phase evaluates it itself, so that it never
/// adds what the partner's own last evaluation, at another composition, left.
struct PartnerMagnetism {
  MagneticPair mixed;
  PerSpecies<double> TcSlope;
  PerSpecies<double> betaSlope;
};
PartnerMagnetism partnerStore;

/// Species k of a phase, counted over all its sublattices; none when it has fewer.
Site siteOf(int phase, int k) {
  for (const int t : sublattices(phase)) {
    const int before = SLOFF(phase, t);
    if (k <= before + NSLCON[phase][t]) return {t, k - before};
  }
  return {};
}

/// The partner's site fractions at the ordered phase's composition: species i of the ordered phase's
/// sublattice s stands for partner species SLGROUP with SITENUM(s) y(s, i) sites. Each partner sublattice
/// is normalised; `sites` keeps its sum, 0 where the fractions are fixed (a single species, or no sites:
/// then the vacancy's fraction is 1).
void partnerSiteFractions(int ordered, int partner, PerSpecies<double>& yQ, PerSublattice<double>& sites) {
  yQ = {};
  sites = {};
  for (const int s : sublattices(ordered)) {
    for (const int i : speciesOn(ordered, s)) {
      const Site k = siteOf(partner, SLGROUP[ordered][s][i]);
      if (k) yQ[k.sublattice][k.species] += SITENUM[ordered][s] * SITEFR[ordered][s][i];
    }
  }
  for (const int t : sublattices(partner)) {
    double sum = 0;
    for (const int k : speciesOn(partner, t)) sum += yQ[t][k];
    if (NSLCON[partner][t] <= 1) {
      yQ[t][1] = 1;
    } else if (sum > 0) {
      for (const int k : speciesOn(partner, t)) yQ[t][k] /= sum;
      sites[t] = sum;
    } else if (VACSITE[partner].sublattice == t) {
      yQ[t][VACSITE[partner].species] = 1;
    }
  }
}

/// The partner's end members, Tc = sum_J Tc_J prod_t y(t, J), and its slopes by its site fractions.
void mixPartnerEndMembers(int partner, const PerSpecies<double>& yQ, PartnerMagnetism& values) {
  for (const int J : PHRANGE[partner].unmarked()) {
    const MagneticPair& own = SPMAG[J];
    double product = 1;
    for (const int t : sublattices(partner)) product *= yQ[t][SLSPEC[J][t]];
    values.mixed.Tc += own.Tc * product;
    values.mixed.beta += own.beta * product;
    for (const int t : sublattices(partner)) {
      double others = 1;
      for (const int u : sublattices(partner)) others *= u == t ? 1 : yQ[u][SLSPEC[J][u]];
      values.TcSlope[t][SLSPEC[J][t]] += own.Tc * others;
      values.betaSlope[t][SLSPEC[J][t]] += own.beta * others;
    }
  }
}

/// Fills partnerStore with the magnetic partner of the ordered phase; false when it has none.
bool evaluatePartner(int ordered) {
  const int partner = SUBOPART[ordered];
  if (partner <= 0 || !isMixture(partner) || !MODELCD[partner].magnetic()) return false;
  PerSpecies<double> yQ{};
  PerSublattice<double> sites{};
  partnerSiteFractions(ordered, partner, yQ, sites);

  PartnerMagnetism partnerAtOrdered{};
  mixPartnerEndMembers(partner, yQ, partnerAtOrdered);
  if (MODELCD[partner].hasSublattices()) {
    clearSiteSlopes(partner);
    mixTermsOnSites(partner, yQ, partnerAtOrdered.mixed);
    for (const int t : sublattices(partner)) {
      for (const int k : speciesOn(partner, t)) {
        partnerAtOrdered.TcSlope[t][k] += TCDY[t][k];
        partnerAtOrdered.betaSlope[t][k] += BETADY[t][k];
      }
    }
  } else {
    PerConstituent<double> x{};
    PerConstituent<MagneticPair> slopes{};
    const int offset = PHRANGE[partner].offset();
    for (const int J : PHRANGE[partner].unmarked()) x[J] = yQ[1][J - offset];
    mixTermsOnFractions(partner, x, partnerAtOrdered.mixed, slopes);
    for (const int J : PHRANGE[partner].unmarked()) {
      partnerAtOrdered.TcSlope[1][J - offset] += slopes[J].Tc;
      partnerAtOrdered.betaSlope[1][J - offset] += slopes[J].beta;
    }
  }

  // By the chain rule through y(t, k) = N_k / sum_k N_k, N_k = sum SITENUM(s) y(s, i):
  // dTc/dy(s, i) = SITENUM(s)/sum (dTc/dy(t, k) - sum_k y(t, k) dTc/dy(t, k)).
  partnerStore = {.mixed = partnerAtOrdered.mixed, .TcSlope = {}, .betaSlope = {}};
  for (const int s : sublattices(ordered)) {
    for (const int i : speciesOn(ordered, s)) {
      const Site k = siteOf(partner, SLGROUP[ordered][s][i]);
      if (!k || sites[k.sublattice] == 0) continue;
      const int t = k.sublattice;
      double meanTc = 0;
      double meanBeta = 0;
      for (const int l : speciesOn(partner, t)) {
        meanTc += yQ[t][l] * partnerAtOrdered.TcSlope[t][l];
        meanBeta += yQ[t][l] * partnerAtOrdered.betaSlope[t][l];
      }
      const double factor = SITENUM[ordered][s] / sites[t];
      partnerStore.TcSlope[s][i] = factor * (partnerAtOrdered.TcSlope[t][k.species] - meanTc);
      partnerStore.betaSlope[s][i] = factor * (partnerAtOrdered.betaSlope[t][k.species] - meanBeta);
    }
  }
  return true;
}

// ---- The two ways of mixing

/// Substitutional mixing: dTc/dx_J = Tc_J plus the slopes of the terms, in MAGDX.
void mixOnFractions(int phase, MagneticPair& mixed) {
  const Range unmarked = PHRANGE[phase].unmarked();
  for (const int J : unmarked) MAGDX[J] = SPMAG[J];
  mixTermsOnFractions(phase, XFRAC, mixed, MAGDX);
  const double factor = MAGAFM[PHRANGE[phase].first];
  for (const Mixed quantity : bothQuantities) {
    if (valueOf(mixed, quantity) >= 0) continue;
    for (const int J : unmarked) valueOf(MAGDX[J], quantity) *= -factor;
  }
}

/// Sublattice mixing: the end members' share of the slopes, by the amounts, in MAGDX (as PARTIALS turns
/// them from the reference surface sum_J Tc_J prod_s y), the terms' by the site fractions in TCDY and
/// BETADY. A negative mixed value scales both by minus the antiferromagnetic factor.
void mixOnSites(int phase, MagneticPair& mixed) {
  const Range unmarked = PHRANGE[phase].unmarked();
  for (const Mixed quantity : bothQuantities) {
    for (const int J : unmarked) XSDX[J] = valueOf(SPMAG[J], quantity);
    XSGINT = valueOf(mixed, quantity);
    PARTIALS(phase, PartialsMode::magneticMixing);
    for (const int J : unmarked) valueOf(MAGDX[J], quantity) = MURT[J];
  }
  const bool withPartner = MODELCD[phase].startsWith("SUBO") && evaluatePartner(phase);
  clearSiteSlopes(phase);
  mixTermsOnSites(phase, SITEFR[phase], mixed);
  if (withPartner) {
    mixed.Tc += partnerStore.mixed.Tc;
    mixed.beta += partnerStore.mixed.beta;
    for (const int s : sublattices(phase)) {
      for (const int i : speciesOn(phase, s)) {
        TCDY[s][i] += partnerStore.TcSlope[s][i];
        BETADY[s][i] += partnerStore.betaSlope[s][i];
      }
    }
  }
  const double factor = MAGAFM[PHRANGE[phase].first];
  for (const Mixed quantity : bothQuantities) {
    if (valueOf(mixed, quantity) >= 0) continue;
    PerSpecies<double>& slopes = siteSlopes(quantity);
    for (const int s : sublattices(phase)) {
      for (const int i : speciesOn(phase, s)) slopes[s][i] *= -factor;
    }
    for (const int J : unmarked) valueOf(MAGDX[J], quantity) *= -factor;
  }
}

// ---- From Tc and beta to potentials and properties

/// PARTIALS turns L F into the integral and, by constituent, (L/Tc) D dTc + F/(beta + 1) dbeta.
void convert(int phase, double F, double D) {
  MAGF = F;
  MAGDTAU = D;
  PARTIALS(phase, PartialsMode::magneticEnergy);
}

/// Adds the magnetic G, H, S and Cp (over RT; S and Cp also over T) of the unmarked constituents to
/// PROPVEC and of the phase to PHMOLAR, as the slopes of L f, L D1 and L (D1 - D2)/T, from H = -T^2
/// d(G/T)/dT and Cp = dH/dT. MURT and XSGINT are left as the potentials left them.
void addProperties(int phase, const TauFunction& tau) {
  const Range unmarked = PHRANGE[phase].unmarked();
  const double T = CECTRL.T;
  PerConstituent<double> potentials{};
  for (const int J : unmarked) {
    potentials[J] = MURT[J];
    PROPVEC[J].G += MURT[J];
    PROPVEC[J].S -= MURT[J] / T;
  }
  const double G = XSGINT;
  PHMOLAR[phase].G += G;
  PHMOLAR[phase].S -= G / T;

  convert(phase, tau.D1, tau.D2);
  for (const int J : unmarked) {
    PROPVEC[J].H += MURT[J];
    PROPVEC[J].S += MURT[J] / T;
  }
  PHMOLAR[phase].H += XSGINT;
  PHMOLAR[phase].S += XSGINT / T;

  convert(phase, (tau.D1 - tau.D2) / T, (tau.D2 + tau.D3) / T);
  for (const int J : unmarked) PROPVEC[J].Cp += MURT[J];
  PHMOLAR[phase].Cp += XSGINT;

  for (const int J : unmarked) MURT[J] = potentials[J];
  XSGINT = G;
  MAGF = tau.f;
  MAGDTAU = tau.D1;
}

}  // namespace

void MAGNET(int phase, PhaseMagnetism mode) {
  const PhaseRange& range = PHRANGE[phase];
  MagneticPair mixed{};
  for (const int J : range.unmarked()) {
    mixed.Tc += XFRAC[J] * SPMAG[J].Tc;
    mixed.beta += XFRAC[J] * SPMAG[J].beta;
  }
  if (MODELCD[phase].hasSublattices()) {
    mixOnSites(phase, mixed);
  } else {
    mixOnFractions(phase, mixed);
  }

  const int J0 = range.first;
  const double Tc = antiferromagnetic(mixed.Tc, MAGAFM[J0]);
  const double beta = antiferromagnetic(mixed.beta, MAGAFM[J0]);
  MAGRES[phase] = {.Tc = std::copysign(std::abs(Tc), mixed.Tc), .beta = beta};
  const TauFunction tau = tauFunction(MAGPOLY[J0], Tc);
  MAGLNB = std::log(beta + 1);
  MAGINVB = 1 / (beta + 1);
  MAGLNBT = Tc > 0 ? MAGLNB / Tc : 0;
  convert(phase, tau.f, tau.D1);
  if (mode == PhaseMagnetism::properties) addProperties(phase, tau);
}

}  // namespace phasica
