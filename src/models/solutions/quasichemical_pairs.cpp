// The quasichemical pair models (Pelton and Blander, Metall. Trans. B 17 (1986) 805; Pelton, Degterov,
// Eriksson, Robelin and Dessureault, Metall. Mater. Trans. B 31 (2000) 651). Species a of weight z_a
// meet in nearest-neighbour pairs; with pair fractions x_ab, equivalent fractions Y_a = x_aa +
// sum_b x_ab / 2 and species fractions X_a ~ Y_a / z_a, per mole of pairs
//   G/RT = sum_a (Y_a / z_a) ln X_a + sum_a x_aa ln(x_aa / Y_a^2) + sum_(a<b) x_ab (ln(x_ab / (2 Y_a Y_b)) +
//   E_ab),
// E_ab = 1/2 sum L u_a^p u_b^q over the terms of the pair (the binary variables u of the Kohler, Toop
// and Muggianu extrapolations, on the equivalent fractions).
//
// QUAS in the engine's modes counts its pairs as constituents: the species are its like pairs, the
// unlike pairs follow the constituents with records, and the minimiser finds their distribution. Every
// other case solves the pair distribution at the given species fractions and gives each species
// z (ln(x_aa / Y_a^2) + sum_d x_d dE_d/dY_a) + ln X_a.
//
// QSOL: a cation c of the first sublattice may carry attached constituents (negative weights), grouped
// on the second sublattice by a number s from 3 on; the cation itself then has s = 2 (s = 1 for one
// without). The constituents of a family share its amount in proportion to their weighted sums, and the
// potentials of the attached ones combine the pair model of the cations with the terms of order 1.
#include "models/solutions/quasichemical_pairs.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "models/solutions/pair_distribution.h"
#include "records/model_state.h"

namespace phasica {
namespace {

constexpr double ln2 = 0.693147180559945;
/// A fraction or a weighted sum at or below this is 0.
constexpr double negligible = 1e-48;

/// A constituent that is present takes part in the pair distribution as a species. One of no weight
/// would have no pairs, and the data give the species positive weights.
bool becomesSpecies(int c, double x) { return x > negligible && SPWEIGHT[c] > 0; }

// ---- QUAS: the pairs as constituents

/// The unlike pair constituents of the phase with their two species, in order; fn(pair, a, b).
template <class Visit>
void forEachPairConstituent(int p, Visit visit) {
  const PhaseRange& range = PHRANGE[p];
  int pair = range.lastInUse;
  for (const int a : range.unmarked()) {
    for (const int b : Range{a + 1, range.lastUnmarked}) {
      if (pair == range.last) return;
      visit(++pair, a, b);
    }
  }
}

/// mu of a like pair aa:  (ln X_a) / z_a + ln x_aa - 2 ln Y_a + sum_d x_d dE_d/dY_a;
/// of an unlike pair ab:  (mu_aa + mu_bb) / 2 + ln x_ab - ln 2 + E_ab less the terms of x_aa and x_bb.
void pairsAsConstituents(int p) {
  PairWork& w = QPWORK;
  const PhaseRange& range = PHRANGE[p];
  const Range species = range.unmarked();
  PerName<double> Y{};
  for (const int c : species) Y[c] = XFRAC[c];
  PAIRCOMP(PairCount::equivalents, p, Y);
  Array<double, maxPairSpecies> X{};  // the species fractions
  for (const int c : species) {
    w.equivalent[c] = Y[c];
    if (QPAIRADD(c, Y[c] / SPWEIGHT[c])) X[w.NQP] = std::max(Y[c] / SPWEIGHT[c], 0.0);
  }
  const int n = w.NQP;
  normalise(upTo(n), X);
  for (const int q : upTo(n)) {
    const int c = w.QPMEM[q];
    if (X[q] > 0) MURT[c] = std::log(X[q]) / SPWEIGHT[c] - 2 * std::log(w.X[q]);
  }
  // Pair numbers: the species' like pairs 1 .. n, then the unlike pairs.
  const int pairs = n + PairNumbering{n}.unlike();
  for (const int k : upTo(pairs)) {
    w.QPE[k] = k <= n ? 0.0 : -ln2;
    for (const int q : upTo(n)) w.QPDE[k][q] = 0;
  }
  forEachPairTerm(p, [&](int m) { QPAIRTRM(p, m, n); });

  // The ideal and energy terms of each constituent, numbered as the pairs: the species, then the pairs.
  int k = 0;
  for (const int c : range.all()) {
    if (!SPFLAG[c]) continue;
    if (++k > pairs) break;
    if (XFRAC[c] > 0) XSDX[c] = std::log(XFRAC[c]) + w.QPE[k];
  }
  // Every species takes the slopes of the pair energies, present or not: each unlike pair takes half of
  // those of its two species, one of which may have no like pairs.
  for (const int q : upTo(n)) {
    const int c = w.QPMEM[q];
    int d = n;
    forEachPairConstituent(p, [&](int pair, int, int) { MURT[c] += XFRAC[pair] * w.QPDE[++d][q]; });
  }
  forEachPairConstituent(p, [&](int pair, int a, int b) {
    if (XFRAC[pair] > 0) MURT[pair] = (MURT[a] + MURT[b]) / 2 + XSDX[pair];
  });
  for (const int c : species) {
    if (XFRAC[c] > 0) MURT[c] += XSDX[c];
  }
}

// ---- QSOL: the families of the cations

/// The weighted sums of a QSOL phase by the number s of its second sublattice, and the families.
struct Families {
  PerName<double> T;         ///< sum of a_c x_c over the constituents with each s
  PerName<double> share;     ///< phi(s): the share of each s in its family
  PerConstituent<double> F;  ///< amount of each family, by its cation
  double all = 0;            ///< of s >= 2
  double attached = 0;       ///< of s >= 3
  int cations = 0;           ///< species that are cations without attached constituents (s = 1)
};

int sublatticeTwo(int c) { return SLSPEC[c][2]; }
double factorOf(int c) { return QSFACTOR[c]; }

/// Gathers the cations without attached constituents as species, shares each family's amount among its
/// members and adds the cations of the families as species. The fractions x are the working ones; in
/// the engine's modes they replace the phase's fractions, and in refreshAmounts its amounts.
Families gatherFamilies(int p, SolutionMode mode, PerName<double>& x) {
  const PhaseRange& range = PHRANGE[p];
  const Range ordinary = range.unmarked();
  const int numbers = NSLCON[p][2];
  const bool engine = mode >= SolutionMode::withPairs;
  Families f{};
  for (const int c : ordinary) {
    const int s = sublatticeTwo(c);
    f.T[s] += factorOf(c) * x[c];
    if (s == 1 && becomesSpecies(c, x[c])) QPAIRADD(c, x[c]);
  }
  f.cations = QPWORK.NQP;
  for (int s = 2; s <= numbers; ++s) {
    if (f.T[s] <= negligible) {
      f.T[s] = 0;
      if (!engine) continue;
      for (const int c : ordinary) {
        if (sublatticeTwo(c) != s) continue;
        x[c] = 0;
        SPAMT[c] = 0;
      }
      continue;
    }
    f.all += f.T[s];
    if (s > 2) f.attached += f.T[s];
  }
  if (!(f.all > 0)) return f;

  double sum = 0;
  for (int s = 2; s <= numbers; ++s) sum += f.share[s] = QSCHG[p][s] * f.T[s];
  for (int s = 2; s <= numbers; ++s) {
    if (sum != 0) f.share[s] /= sum;
  }
  PerConstituent<bool> member{};
  for (const int c : ordinary) {
    const int s = sublatticeTwo(c);
    member[c] = s == 2 || (s > 2 && x[QSPART[c]] > 0);
    if (member[c]) f.F[QSPART[c]] += x[c];
  }
  for (const int c : ordinary) {
    if (!member[c]) continue;
    const int s = sublatticeTwo(c);
    x[c] = f.share[s] * f.F[QSPART[c]];
    if (s == 2 && becomesSpecies(c, x[c])) QPAIRADD(c, x[c]);
  }
  if (mode == SolutionMode::refreshAmounts && PHAMT[p] > 0) {
    double A = PHAMT[p];
    for (const int c : Range{range.lastUnmarked + 1, range.last}) A -= SPAMT[c];
    for (const int c : ordinary) {
      if (member[c] && SPAMT[c] > 0) SPAMT[c] = A * x[c];
    }
  }
  return f;
}

/// The parts of the potentials of a QSOL phase whose families carry attached constituents.
struct FamilyTerms {
  PerConstituent<double> G{};      ///< the potentials of the species in the pair model of all cations
  PerConstituent<double> omega{};  ///< a family's share of the weighted amounts, over a_k
  PerConstituent<double> H{};      ///< G_k - G_c of an attached constituent c of family k
  PerName<double> E{};             ///< the energy of each attached group, by its s
};

struct FamilySums {
  double Z;  ///< sum of the families' weighted amounts
  double X;  ///< amount of the cations
};

/// The families' weighted amounts -z_k F_k, their sum Z, and the amount X of the cations.
FamilySums weighFamilies(int p, Families& f, const PerName<double>& x) {
  PairWork& w = QPWORK;
  double Z = 0;
  double X = f.T[1];
  for (const int c : PHRANGE[p].unmarked()) {
    if (sublatticeTwo(c) != 2) continue;
    const int k = QSPART[c];
    f.F[k] = -SPWEIGHT[c] * f.F[k];
    Z += f.F[k];
    X += x[c];
    w.QPPOS[c] = 0;
  }
  return {.Z = Z, .X = X};
}

/// G_c = ln(x_c / X) + mu_c of the species in the pair model of all cations, which has been solved.
void takeAllCationPotentials(double X, const PerName<double>& x, FamilyTerms& t) {
  const PairWork& w = QPWORK;
  for (const int q : upTo(w.NQP)) {
    const int c = w.QPMEM[q];
    t.G[c] = std::log(x[c] / X) + MURT[c];
  }
}

/// Each family's cation with the cations without attached constituents: solves their pair model, and
/// gives the sum over the families of omega_k (ln(r / (r + T_1)) + mu_k), r = T_2 / a_k.
double pairEachFamilyCation(int p, SolutionMode mode, const Families& f, double Z, const PerName<double>& x,
                            FamilyTerms& t) {
  PairWork& w = QPWORK;
  const Range ordinary = PHRANGE[p].unmarked();
  Array<double, maxPairSpecies> cationX{};
  for (const int q : upTo(f.cations)) cationX[q] = SPWEIGHT[w.QPMEM[q]] * x[w.QPMEM[q]];
  double accumulated = 0;
  for (const int c : ordinary) {
    const int k = QSPART[c];
    const int s = sublatticeTwo(c);
    if (s > 2) t.H[c] = GRT[k] - GRT[c];
    if (s != 2) continue;
    t.omega[k] = Z != 0 ? f.F[k] / (Z * factorOf(k)) : 0.0;
    const double r = f.T[2] / factorOf(k);
    if (f.cations == 0 || !(r > negligible)) continue;
    w.NQP = f.cations;
    for (const int q : upTo(f.cations)) w.X[q] = cationX[q];
    for (const int d : ordinary) w.equivalent[d] = 0;
    if (!QPAIRADD(c, r)) continue;
    QPAIRSOL(p, mode, PairTable::notStored);
    accumulated += (std::log(r / (r + f.T[1])) + MURT[c]) * t.omega[k];
    w.QPPOS[k] = 0;
  }
  return accumulated;
}

/// The energy of each attached group: the cations' share, and its terms of order 1.
void addAttachedEnergies(int p, double accumulated, FamilyTerms& t) {
  const PhaseRange& range = PHRANGE[p];
  const Range ordinary = range.unmarked();
  for (int s = 3; s <= NSLCON[p][2]; ++s) t.E[s] = -accumulated;
  const int offset = range.offset();
  forEachPairTerm(p, [&](int m) {
    if (XSTERMS[p][m].order() != 1) return;
    const int c = offset + XSTERMS[p][m].XSIDX[1];
    if (!ordinary.contains(c)) return;
    t.E[sublatticeTwo(c)] += t.omega[QSPART[c]] * XSVAL[p][m];
  });
}

/// The mixing on the second sublattice, delta = T_2 - 2 T_1: the T of the attached groups become their
/// fractions on it, divided by Y = (T_2 / 2 T_1)^2 when delta < 0, and those of s = 1 and 2 the rest.
/// When delta < 0 the families' cations take the term L0 in place of a logarithm.
struct SecondSublatticeMixing {
  double delta;
  double L0;
};

SecondSublatticeMixing mixSecondSublattice(int p, Families& f) {
  const int numbers = NSLCON[p][2];
  const double delta = f.T[2] - 2 * f.T[1];
  double Y = 1;
  double L0 = 0;
  if (delta < 0) {
    Y = square(f.T[2]) / square(2 * f.T[1]);
    for (int s = 3; s <= numbers; ++s) f.T[s] /= f.attached + f.T[1];
    const double Q = f.T[2] + f.T[1];
    L0 = std::log(Q / (Q + 3 * f.attached)) + delta * f.attached / (f.T[2] * Q);
  } else {
    for (int s = 3; s <= numbers; ++s) f.T[s] /= f.all - f.T[1];
  }
  double rest = 1;
  for (int s = 3; s <= numbers; ++s) rest -= f.T[s];
  f.T[1] = f.T[2] = rest;
  for (int s = 3; s <= numbers; ++s) f.T[s] /= Y;
  return {.delta = delta, .L0 = L0};
}

/// mu_c = G_k + a_c times the term of its s on the second sublattice; an attached constituent adds
/// a_k E_s and sum_d (a_j H_c - a_k H_d) omega_j over the others d of its s, of family j.
void familyPotentials(int p, const Families& f, const FamilyTerms& t, SecondSublatticeMixing mixing) {
  const Range ordinary = PHRANGE[p].unmarked();
  for (const int c : ordinary) {
    const int k = QSPART[c];
    const int s = sublatticeTwo(c);
    MURT[c] = t.G[k];
    if (s == 1) {
      if (f.T[1] > 0) MURT[c] -= factorOf(c) * std::log(f.T[1]);
    } else if (s == 2 && mixing.delta < 0) {
      MURT[c] += factorOf(c) * mixing.L0;
    } else if (f.T[s] > 0) {
      MURT[c] += factorOf(c) * std::log(f.T[s]);
    }
    if (s <= 2) continue;
    MURT[c] += factorOf(k) * t.E[s];
    for (const int d : ordinary) {
      if (d == c || sublatticeTwo(d) != s) continue;
      const int j = QSPART[d];
      MURT[c] += (factorOf(j) * t.H[c] - factorOf(k) * t.H[d]) * t.omega[j];
    }
  }
}

/// The potentials of a QSOL phase whose families carry attached constituents: the pair model of the
/// cations, that of each family's cation alone with the cations without attached constituents, the
/// terms of order 1 of the attached constituents, and the mixing of the second sublattice.
void combineFamilies(int p, SolutionMode mode, Families& f, const PerName<double>& x) {
  const auto [Z, X] = weighFamilies(p, f, x);
  if (X == 0) return;
  FamilyTerms terms{};
  takeAllCationPotentials(X, x, terms);
  const double accumulated = pairEachFamilyCation(p, mode, f, Z, x, terms);
  addAttachedEnergies(p, accumulated, terms);
  const SecondSublatticeMixing mixing = mixSecondSublattice(p, f);
  familyPotentials(p, f, terms, mixing);
}

// ---- Every other case: the species form

void speciesForm(int p, SolutionMode mode) {
  const PhaseRange& range = PHRANGE[p];
  const Range ordinary = range.unmarked();
  const bool qsol = MODELCD[p].is("QSOL");
  PerName<double> x{};
  for (const int c : ordinary) x[c] = XFRAC[c];
  Families families{};
  if (qsol) {
    families = gatherFamilies(p, mode, x);
    if (mode >= SolutionMode::withPairs) {
      for (const int c : ordinary) XFRAC[c] = x[c];
    }
  } else {
    for (const int c : ordinary) {
      if (becomesSpecies(c, x[c])) QPAIRADD(c, x[c]);
    }
  }
  QPAIRSOL(p, mode, PairTable::stored);
  if (!qsol || families.T[2] == 0 || families.attached == 0) {
    for (const int c : ordinary) {
      if (x[c] > 0) MURT[c] += std::log(x[c]);
    }
    return;
  }
  combineFamilies(p, mode, families, x);
}

}  // namespace

void QPAIRMOD(int phase, SolutionMode mode) {
  clearPairSpecies(phase);
  const bool pairConstituents = mode >= SolutionMode::withPairs && MODELCD[phase].is("QUAS");
  if (pairConstituents && PHRANGE[phase].unmarked().size() > 1) {
    pairsAsConstituents(phase);
  } else {
    speciesForm(phase, mode);
  }
}

}  // namespace phasica
