// The potentials of a phase's constituents from an integral quantity of the phase and its slopes.
//
// A model sums an integral G (over RT) and its slopes by the fractions that it works on: the mole
// fractions, the fractions GEXWORK that it weighted, or the site fractions y of its sublattices. The
// potential of a constituent is the slope of the whole phase's quantity by the constituent's amount,
// mu_J = d(nG)/dn_J, which the chain rule gives through those fractions. For fractions that each sum
// the amounts of the constituents with some weight w_J,
//   y_s = sum_J n_J w_J [J holds s] / sum_J n_J w_J,  n dy_s/dn_J = (w_J/wbar)([J holds s] - y_s),
// with wbar = sum_J x_J w_J, so that mu_J = G + sum over the sublattices of
// (w_J/wbar)(dG/dy_{s(J)} - sum_s y_s dG/dy_s).
#include "models/partials.h"

#include "models/excess_work.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The shape of a phase's model as far as the conversion depends on it, from the code classified at
/// load.
struct Family {
  bool endMembers;     ///< SUBL, SUBE, SUBO and SUBS: end-members on site fractions that sum the x
  bool siteFractions;  ///< those, and SUBP: the excess is on the site fractions
  bool ionic;          ///< SUBI
  bool equivalents;    ///< SUBM: the energies count per charge equivalent
  bool quadruplets;    ///< SUBG
  bool quasichemical;  ///< QUSL
  bool sublattices;    ///< every code that begins with SUB
};

Family familyOf(int p) {
  const ModelCode code = MODELCD[p];
  const bool endMembers =
      SLKIND[p] == SublatticeKind::perSite || SLKIND[p] == SublatticeKind::perFormula || code.is("SUBS");
  return {.endMembers = endMembers,
          .siteFractions = endMembers || code.is("SUBP"),
          .ionic = PHEXCESS[p] == ExcessModel::ionicLiquid,
          .equivalents = code.startsWith("SUBM"),
          .quadruplets = PHEXCESS[p] == ExcessModel::quadruplet,
          .quasichemical = PHEXCESS[p] == ExcessModel::quasichemicalSublattice,
          .sublattices = code.startsWith("SUB")};
}

Range groupOf(int p) { return PHRANGE[p].unmarked(); }

// ---- The reference surface, and the mixing of Tc and beta

/// The compound-energy surface G = sum_J g_J prod_L y_{L,s_L(J)} (g_J = XSDX):
///   mu_K = sum_L dG/dy_{L,s_L(K)} - (n - 1) G,
/// n the number of sublattices. For an intensive mixture such as Tc one more G is taken off: the
/// result is then n dTc/dn_K.
void endMemberSurface(int p, PartialsMode mode) {
  const int n = NSUBL[p];
  PerSpecies<double> slope{};  // dG/dy of each species
  for (const int J : groupOf(p)) {
    for (const int L : upTo(n)) {
      double a = XSDX[J];
      for (const int other : upTo(n)) {
        if (other != L) a *= SITEFR[p][other][SLSPEC[J][other]];
      }
      slope[L][SLSPEC[J][L]] += a;
    }
  }
  const double G = (mode == PartialsMode::magneticMixing ? n : n - 1) * XSGINT;
  for (const int K : groupOf(p)) {
    double mu = -G;
    for (const int L : upTo(n)) mu += slope[L][SLSPEC[K][L]];
    MURT[K] = mu;
  }
}

/// SUBI: the surface G = sum_J g_J y_{1,s1(J)} y_{2,s2(J)} per formula unit, whose site numbers follow
/// the charges; W1, W2 are the constituent's sites over those of each sublattice (SITEWT). The
/// vacancy's end-members carry their variable site number in their GRT.
void ionicSurface(int p) {
  PerSpecies<double> slope{};
  for (const int J : groupOf(p)) {
    slope[1][SLSPEC[J][1]] += XSDX[J] * SITEFR[p][2][SLSPEC[J][2]];
    slope[2][SLSPEC[J][2]] += XSDX[J] * SITEFR[p][1][SLSPEC[J][1]];
  }
  for (const int K : groupOf(p)) {
    const double W1 = SITEWT[K][1];
    const double W2 = SITEWT[K][2];
    MURT[K] = -XSGINT * W1 * W2 + slope[1][SLSPEC[K][1]] * W1 + slope[2][SLSPEC[K][2]] * W2;
  }
}

/// SUBM: the surface G = sum_J g_J y*_{1,s1(J)} y*_{2,s2(J)} per equivalent on the equivalent fractions
/// y* (SITEEQF), z_K the equivalents of constituent K:  mu_K = z_K (dG/dy*_1 + dG/dy*_2 - G).
void equivalentSurface(int p) {
  PerSpecies<double> slope{};
  for (const int J : groupOf(p)) {
    slope[1][SLSPEC[J][1]] += XSDX[J] * SITEEQF[p][2][SLSPEC[J][2]];
    slope[2][SLSPEC[J][2]] += XSDX[J] * SITEEQF[p][1][SLSPEC[J][1]];
  }
  for (const int K : groupOf(p)) {
    MURT[K] = SPWEIGHT[K] * (slope[1][SLSPEC[K][1]] + slope[2][SLSPEC[K][2]] - XSGINT);
  }
}

/// SUBM: n dTc/dn_J of Tc = sum_K x_K Tc_K (G = XSGINT, Tc_K = XSDX), where the phase's fractions are
/// those of the equivalent fractions: x_K = u_K / U with u_K = y*_{1,s1(K)} y*_{2,s2(K)} / z_K and U the
/// sum of u over the constituents present. Then dTc/dy*_{1,s} = sum over K on s of
/// (Tc_K - Tc) y*_{2,s2(K)} / (z_K U), likewise on sublattice 2, and y*_{L,s} sums the amounts with the
/// weights c_{K,L} = SLCOEF(K,L) times the valence of the species.
void equivalentMixing(int p) {
  const Range group = groupOf(p);
  const auto present = [](int K) { return XFRAC[K] > 0; };
  double U = 0;
  for (const int K : group) {
    if (present(K)) U += SITEEQF[p][1][SLSPEC[K][1]] * SITEEQF[p][2][SLSPEC[K][2]] / SPWEIGHT[K];
  }
  if (U == 0) {
    for (const int K : group) MURT[K] = 0;
    return;
  }
  PerSpecies<double> slope{};
  for (const int K : group) {
    if (!present(K)) continue;
    const double a = (XSDX[K] - XSGINT) / (SPWEIGHT[K] * U);
    slope[1][SLSPEC[K][1]] += a * SITEEQF[p][2][SLSPEC[K][2]];
    slope[2][SLSPEC[K][2]] += a * SITEEQF[p][1][SLSPEC[K][1]];
  }
  const auto weight = [p](int K, int L) { return SLCOEF[K][L] * VALENCE[p][L][SLSPEC[K][L]]; };
  PerSublattice<double> mean{};   // sum_K x_K c_{K,L}
  PerSublattice<double> level{};  // sum_s y*_s dTc/dy*_s
  for (const int L : upTo(2)) {
    for (const int K : group) mean[L] += XFRAC[K] * weight(K, L);
    for (const int s : speciesOn(p, L)) level[L] += SITEEQF[p][L][s] * slope[L][s];
  }
  for (const int J : group) {
    double mu = 0;
    for (const int L : upTo(2)) {
      if (mean[L] != 0) mu += weight(J, L) / mean[L] * (slope[L][SLSPEC[J][L]] - level[L]);
    }
    MURT[J] = mu;
  }
}

/// The surface of the standard energies (reference) or the mixing of Tc or beta (magneticMixing), whose
/// values XSDX and sum XSGINT are in place.
void surfacePartials(int p, const Family& family, PartialsMode mode) {
  if (family.endMembers) {
    endMemberSurface(p, mode);
  } else if (family.ionic) {
    ionicSurface(p);
  } else if (family.equivalents) {
    if (mode == PartialsMode::magneticMixing) {
      equivalentMixing(p);
    } else {
      equivalentSurface(p);
    }
  } else {
    // Tc = sum_J x_J Tc_J on the mole fractions: n dTc/dn_J = Tc_J - Tc.
    for (const int J : groupOf(p)) MURT[J] = XSDX[J] - XSGINT;
  }
}

/// The reference part of the potentials, from GRT.
void referencePartials(int p, const Family& family) {
  const Range group = groupOf(p);
  if (family.endMembers || family.ionic) {
    XSGINT = 0;
    for (const int J : group) {
      XSDX[J] = GRT[J];
      XSGINT += GRT[J] * XFRAC[J];
    }
  } else if (family.equivalents) {
    XSGINT = 0;
    for (const int J : group) {
      XSDX[J] = GRT[J] / SPWEIGHT[J];  // the reader refuses a weight of 0
      if (XFRAC[J] > 0) XSGINT += XSDX[J] * SITEEQF[p][1][SLSPEC[J][1]] * SITEEQF[p][2][SLSPEC[J][2]];
    }
  } else {
    for (const int J : group) MURT[J] = GRT[J];
    return;
  }
  surfacePartials(p, family, PartialsMode::reference);
}

// ---- The excess sums and the magnetic energy

/// mu_J = G + sum_L (dG/dy_{L,s_L(J)} - sum_s y_{L,s} dG/dy_{L,s}) on the site fractions of every
/// sublattice (XSDY).
void siteFractionForm(int p) {
  double T = XSGINT;
  for (const int L : sublattices(p)) {
    for (const int s : speciesOn(p, L)) T -= XSDY[L][s] * SITEFR[p][L][s];
  }
  for (const int J : groupOf(p)) {
    double mu = T;
    for (const int L : sublattices(p)) mu += XSDY[L][SLSPEC[J][L]];
    MURT[J] = mu;
  }
}

/// mu_J = G + dG/dx_J - sum_K x_K dG/dx_K on the fractions GEXWORK, over the unmarked constituents of
/// the range.
void plainForm(Range constituents) {
  double T = XSGINT;
  for (const int J : constituents) {
    if (SPFLAG[J]) T -= XSDX[J] * GEXWORK[J];
  }
  for (const int J : constituents) {
    if (SPFLAG[J]) MURT[J] = T + XSDX[J];
  }
}

/// SUBI: G per formula unit, whose site numbers P and Q follow the charges:
///   mu_J = (W1 + W2 - W1 W2) G + sum_L W_L (d_{L,s_L(J)} + S_L),  S_L = -sum_s d_{L,s} y_{L,s}.
/// The vacancy takes the charge Q, the mean charge of the cations, so a constituent whose cation has
/// another charge also changes the number of vacancies that the charges call for, and with it P. That
/// adds (Q - SLCOEF(J,2)) W1 y_Va (G + d_{2,Va} + S_2)/Q, which makes mu_J the slope of N G by the
/// amounts of the elements (N formula units).
void ionicForm(int p) {
  for (const int J : groupOf(p)) MURT[J] = 0;
  addIonicPotentials(p, XSGINT, XSDY);
}

/// The two-sublattice models on the equivalent fractions y* (SITEEQF), per equivalent:
///   mu_J = G + d_{1,s1(J)} + d_{2,s2(J)} - sum_{L,s} y*_{L,s} d_{L,s}.
void equivalentForm(int p) {
  double T = XSGINT;
  for (const int L : upTo(2)) {
    for (const int s : speciesOn(p, L)) T -= XSDY[L][s] * SITEEQF[p][L][s];
  }
  for (const int J : groupOf(p)) MURT[J] = XSDY[1][SLSPEC[J][1]] + XSDY[2][SLSPEC[J][2]] + T;
}

/// QUSL and SUBM, the magnetic terms on the site fractions y (SITEFR), which sum the amounts of the
/// constituents with the weights SLCOEF(J,L): mu_J = G + sum_L (w_{J,L}/wbar_L)(d_{L,s_L(J)} - H_L),
/// H_L = sum_s y_{L,s} d_{L,s}.
void weightedSiteForm(int p) {
  const Range group = groupOf(p);
  PerSublattice<double> mean{};
  PerSublattice<double> level{};
  for (const int L : upTo(2)) {
    for (const int K : group) mean[L] += XFRAC[K] * SLCOEF[K][L];
    for (const int s : speciesOn(p, L)) level[L] += SITEFR[p][L][s] * XSDY[L][s];
  }
  for (const int J : group) {
    double mu = XSGINT;
    for (const int L : upTo(2)) {
      if (mean[L] != 0) mu += SLCOEF[J][L] / mean[L] * (XSDY[L][SLSPEC[J][L]] - level[L]);
    }
    MURT[J] = mu;
  }
}

/// The positions of a quadruplet on a sublattice: 1 and 2 on the first, 3 and 4 on the second.
constexpr Range positionsOn(int L) { return {2 * L - 1, 2 * L}; }

/// SUBG, the magnetic terms on the site fractions y, which sum the amounts of all the quadruplets with
/// the weight 1/Z of each position: w_{J,L,s} = sum over J's positions m on L holding s of 1/Z(J,m).
/// The magnetic part is the unmarked pairs' alone.
void quadrupletSiteForm(int p) {
  PerSublattice<double> mean{};
  PerSublattice<double> level{};
  for (const int L : upTo(2)) {
    for (const int K : PHRANGE[p].all()) {
      if (!SPFLAG[K]) continue;
      for (const int m : positionsOn(L)) mean[L] += XFRAC[K] / QUADZ[K][m];
    }
    for (const int s : speciesOn(p, L)) level[L] += SITEFR[p][L][s] * XSDY[L][s];
  }
  for (const int J : groupOf(p)) {
    double mu = XSGINT;
    for (const int L : upTo(2)) {
      if (mean[L] == 0) continue;
      double slope = 0;
      for (const int m : positionsOn(L)) slope += (XSDY[L][QUADSP[J][m]] - level[L]) / QUADZ[J][m];
      mu += slope / mean[L];
    }
    MURT[J] = mu;
  }
}

/// The magnetic energy: G = ln(beta + 1) f(tau) and its slopes by Tc and beta; the site-fraction
/// slopes of a sublattice phase, or the mole-fraction slopes of any other.
void loadMagneticEnergy(int p, const Family& family) {
  XSGINT = MAGLNB * MAGF;
  MAGGTC = MAGLNBT * MAGDTAU;
  MAGGB = MAGINVB * MAGF;
  if (family.sublattices || family.quasichemical) {
    for (const int L : sublattices(p)) {
      for (const int s : speciesOn(p, L)) XSDY[L][s] = MAGGTC * TCDY[L][s] + MAGGB * BETADY[L][s];
    }
  } else {
    for (const int J : groupOf(p)) {
      XSDX[J] = MAGGTC * MAGDX[J].Tc + MAGGB * MAGDX[J].beta;
      GEXWORK[J] = XFRAC[J];
    }
  }
}

/// The excess sums that the kernels gathered, or the magnetic energy.
void excessPartials(int p, const Family& family, PartialsMode mode) {
  const bool magnetic = mode == PartialsMode::magneticEnergy;
  if (magnetic) loadMagneticEnergy(p, family);
  if (family.siteFractions) {
    siteFractionForm(p);
  } else if (magnetic && (family.equivalents || family.quasichemical)) {
    weightedSiteForm(p);
  } else if (magnetic && family.quadruplets) {
    quadrupletSiteForm(p);
  } else if (magnetic && !family.sublattices) {
    plainForm(groupOf(p));  // the slopes are those of the unmarked constituents alone
    return;
  } else if (family.quadruplets || !family.sublattices) {
    plainForm(PHRANGE[p].all());
    return;
  } else if (family.ionic) {
    ionicForm(p);
  } else {
    equivalentForm(p);
  }
  // n dTc/dn_J and n dbeta/dn_J of the end-member mixing, left by the magnetic mixing mode
  if (magnetic) {
    for (const int J : groupOf(p)) MURT[J] += MAGGTC * MAGDX[J].Tc + MAGGB * MAGDX[J].beta;
  }
}

}  // namespace

void addIonicPotentials(int phase, double G, const PerSpecies<double>& dGdy) {
  const int p = phase;
  PerSublattice<double> S{};
  for (const int L : upTo(2)) {
    for (const int s : speciesOn(p, L)) S[L] -= dGdy[L][s] * SITEFR[p][L][s];
  }
  const double Q = SITENUM[p][2];
  const int Va = VACIDX[p];
  const double vacancyTerm = Va > 0 && Q > 0 ? SITEFR[p][2][Va] * (G + dGdy[2][Va] + S[2]) / Q : 0.0;
  for (const int J : groupOf(p)) {
    const double W1 = SITEWT[J][1];
    const double W2 = SITEWT[J][2];
    MURT[J] += (W1 + W2 - W1 * W2) * G + W1 * (dGdy[1][SLSPEC[J][1]] + S[1]) +
               W2 * (dGdy[2][SLSPEC[J][2]] + S[2]) + (Q - SLCOEF[J][2]) * W1 * vacancyTerm;
  }
}

void PARTIALS(int phase, PartialsMode mode) {
  const Family family = familyOf(phase);
  switch (mode) {
    case PartialsMode::reference: referencePartials(phase, family); break;
    case PartialsMode::magneticMixing: surfacePartials(phase, family, mode); break;
    case PartialsMode::excess:
    case PartialsMode::magneticEnergy: excessPartials(phase, family, mode); break;
  }
}

}  // namespace phasica
