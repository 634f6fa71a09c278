// The excess Gibbs energy of the quadruplet model (Pelton, Chartrand and Eriksson, Metall. Mater. Trans.
// A 32 (2001) 1409; the extrapolation into multicomponent phases after Pelton and Chartrand, ibid. 1355).
// The constituents of a SUBG phase are quadruplets of two species on each of two sublattices: the pairs
// A2/X2 of the data-file, the mixed quadruplets AB/X2 and A2/XY, and the reciprocal ones AB/XY. Each
// term belongs to a quadruplet:
// - a pair term, on a mixed quadruplet K = AB/X2 (or A2/XY, the roles of the sublattices exchanged): the
//   energy of the binary A-B with X shared, V u_A^e1 u_B^e2 f P, on binary variables u of
//   - letter G, the quadruplets' mole fractions: u_A = xi_A/(xi_A + xi_B + xi_K), xi_A = x_A2/X2,
//     xi_B = x_B2/X2, xi_K = x_K;
//   - any other letter, the pairs' fractions Y: u_A = 1/2 + (xi_A - xi_B)/(2 (xi_A + xi_B + xi_3)),
//     xi_A = Y_AX, xi_B = Y_BX, xi_3 = 0;
//   each xi with the fractions of the third constituents that the ternary records or the species'
//   groups lump with it (Toop), and xi_3 or xi_K with those taken symmetrically (Muggianu). The ternary
//   factor f of a third member: of a pair CX, Y_CX/(S + E) (E/(S + E))^(e3 - 1) with S the effective
//   fractions of A and B and E the sum of the unlumped ones, or Y_CX/E_M ((E_M - Y_M)/E_M)^(e3 - 1)
//   when CX is lumped with the member M; of a species Z beside X, (1 - y_X)^(e3 - 1) y_Z in the
//   equivalent site fractions y. The pair factor P: for letter B, Y_AX Y_BX/y_X; else the fraction of
//   the bonds that make the binary, x_K/2 and a share of each reciprocal quadruplet AB/XY;
// - letter H: a Muggianu-type ternary or quaternary product of the pairs' fractions Y;
// - a term on a reciprocal quadruplet AB/XY: V x_AX^e1 x_AB/XY / 2, AX the pair that it names.
// A pair CX with a bond energy g of its own (SUBGPG) adds g (Y_C Y_X - Y_CX), Y_C and Y_X the sums of
// the fractions of the pairs that hold C or X.
// The slopes are by the quadruplets' mole fractions as independent variables; a slope by a pair's
// fraction Y reaches them through Y = sum_q x_q (the share of the four bonds of q that are the pair).
#include "models/solutions/quadruplet_excess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/numeric.h"
#include "models/excess_work.h"
#include "models/solutions/extrapolation.h"
#include "models/solutions/term_kernels.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Which binary variable a constituent joins (XSGRP), and the position of its slope in a set of four.
constexpr int withA = 2;     ///< xi_A
constexpr int withB = 3;     ///< xi_B
constexpr int withBoth = 4;  ///< xi_K or xi_3, shared by both members

/// The constituents of a SUBG phase in their blocks.
struct Blocks {
  Range pairs;       ///< A2/X2, the constituents of the data-file
  Range upToMixed;   ///< from the first constituent to the last mixed quadruplet
  Range mixed;       ///< AB/X2 and A2/XY
  Range reciprocal;  ///< AB/XY
};

Blocks blocksOf(int p) {
  const PhaseRange& range = PHRANGE[p];
  return {.pairs = range.unmarked(),
          .upToMixed = {range.first, NQUADX[p]},
          .mixed = {range.lastInUse + 1, NQUADX[p]},
          .reciprocal = {NQUADX[p] + 1, range.last}};
}

double Y(int pair) { return PAIRFR[pair]; }

/// c holds a species of J on each sublattice.
bool sharesBoth(int c, int J) {
  const auto& a = QUADNUM[c];
  const auto& b = QUADNUM[J];
  return (a[1] == b[1] || a[2] == b[2]) && (a[3] == b[3] || a[4] == b[4]);
}

/// A slope v by the fraction Y of the pair J, carried to the quadruplets: the pair's own quadruplet
/// takes v, a mixed one that holds the pair twice v/2, a reciprocal one v/4.
void SUBGQUAD(const Blocks& blocks, int J, double v) {
  XSDX[J] += v / 2;
  for (const int c : blocks.upToMixed) {
    if (SPFLAG[c] && sharesBoth(c, J)) XSDX[c] += v / 2;
  }
  for (const int c : blocks.reciprocal) {
    if (sharesBoth(c, J)) XSDX[c] += v / 4;
  }
}

// ---- Pair terms

/// A term on a mixed quadruplet K = AB/X2 (or A2/XY) and what it is evaluated on.
struct PairTerm {
  int m = 0;
  char letter = ' ';
  double e1 = 0, e2 = 0, e3 = 0;
  double V = 0;
  int K = 0;
  int A = 0, B = 0;            ///< the pairs AX and BX that K is built from
  int L = 0, k = 0;            ///< the sublattice of the shared species X, and its first position on K
  int Lm = 0, km = 0;          ///< the sublattice on which A and B mix, and its first position
  int S1 = 0, S2 = 0, S3 = 0;  ///< X, A and B, numbered over both sublattices
  int G1 = 0, G2 = 0;          ///< the groups of A and B
  double y = 0;                ///< the equivalent site fraction of X
  int t = 0;                   ///< a third pair CX; 0: none
  int r = 0;                   ///< a third species beside X, numbered within its sublattice; 0: none
};

int groupAt(int p, int Lm, int c, int position) { return SLGROUP[p][Lm][QUADSP[c][position]]; }

PairTerm pairTermOf(int p, int m, const ExcessSlot& slot) {
  PairTerm term{.m = m,
                .letter = slot.subg.XSQLET,
                .e1 = static_cast<double>(slot.XSIDX[5]),
                .e2 = static_cast<double>(slot.XSIDX[6]),
                .e3 = static_cast<double>(slot.XSIDX[7]),
                .V = XSVAL[p][m],
                .K = slot.subg.quadruplet};
  const int K = term.K;
  term.A = QUADPR[K][1];
  term.B = QUADPR[K][3];
  const bool sharesFirst = QUADNUM[K][1] == QUADNUM[K][2];
  term.L = sharesFirst ? 1 : 2;
  term.k = sharesFirst ? 1 : 3;
  term.Lm = 3 - term.L;
  term.km = 4 - term.k;
  term.S1 = QUADNUM[K][term.k];
  term.S2 = QUADNUM[K][term.km];
  term.S3 = QUADNUM[K][term.km + 1];
  term.G1 = groupAt(p, term.Lm, K, term.km);
  term.G2 = groupAt(p, term.Lm, K, term.km + 1);
  term.y = SITEEQF[p][term.L][QUADSP[K][term.k]];
  return term;
}

/// c holds X at both positions of the shared sublattice.
bool holdsShared(const PairTerm& term, int c) {
  return QUADNUM[c][term.k] == term.S1 && QUADNUM[c][term.k + 1] == term.S1;
}

/// A term of order 3 names one further species r: a third pair r X when r mixes with A and B (none when
/// r is one of them), else a species beside X.
void findThirdMember(int p, const Blocks& blocks, const ExcessSlot& slot, PairTerm& term) {
  const int p1 = slot.subg.third[1];
  const int q1 = slot.subg.third[2];
  if ((p1 > 0) == (q1 > 0)) return;
  const int r = std::max(p1, q1);
  const bool onMixing = (r > NSLCON[p][1]) == (term.Lm == 2);
  if (onMixing) {
    if (r == term.S2 || r == term.S3) return;
    for (const int c : blocks.pairs) {
      if (QUADNUM[c][term.k] == term.S1 && QUADNUM[c][term.km] == r) term.t = c;
    }
  } else {
    term.r = r - SLOFF(p, term.L);
  }
}

/// The binary A-B of the ternary record of A, B and c; none without a record, or when the record does
/// not name the binary.
std::optional<TernaryRecord::Binary> recordedBinary(int p, int A, int B, int c) {
  const TernaryMatch found = TERNLOOK(p, A, B, c);
  if (found.position < 1 || found.position > 3) return std::nullopt;
  return TERNARY[p][found.record].binary[found.position];
}

/// The third factor f with its slopes.
struct TernaryFactor {
  double f = 1;
  /// A third pair: by the fraction of a member of F's numerator, by Y_t, by the effective fraction
  /// that holds t. A third species: by y_X, by y_r.
  double D1 = 0, D2 = 0, D3 = 0;
};

/// The member that a third pair c is lumped with in the ternary factor; 0: none.
int lumpedWith(int p, const PairTerm& term, int c) {
  if (const auto binary = recordedBinary(p, term.A, term.B, c)) {
    if (binary->TERNMETH != Extrapolation::toop) return 0;
    return binary->TERNASYM == term.A || binary->TERNASYM == term.B ? binary->TERNASYM : 0;
  }
  const int g = groupAt(p, term.Lm, c, term.km);
  if (term.G1 == term.G2 || g == 0 || term.G1 == 0 || term.G2 == 0) return 0;
  return g == term.G1 ? term.A : g == term.G2 ? term.B : 0;
}

/// f of the third pair t, on the effective fractions XSEFF: A and B with the pairs lumped with them,
/// and t with the unlumped ones, or with those of its member M when it is lumped itself. False: the
/// term is 0.
bool thirdPairFactor(int p, const Blocks& blocks, const PairTerm& term, TernaryFactor& factor) {
  const int A = term.A;
  const int B = term.B;
  const int t = term.t;
  XSEFF[A] = Y(A);
  XSEFF[B] = Y(B);
  XSEFF[t] = 0;
  for (const int c : blocks.pairs) {
    XSASSIGN[c] = 0;
    if (QUADNUM[c][term.k] != term.S1 || !(Y(c) > 0) || c == A || c == B) continue;
    const int M = lumpedWith(p, term, c);
    XSASSIGN[c] = M;
    XSEFF[M != 0 ? M : t] += Y(c);
  }
  double beta = 0;
  double F = 0;
  if (const int M = XSASSIGN[t]; M != 0) {
    if (XSEFF[M] == 0) return false;
    beta = 1 / XSEFF[M];
    F = Y(M) * beta;
  } else {
    const double S = XSEFF[A] + XSEFF[B];
    beta = 1 / (S + XSEFF[t]);
    F = S * beta;
  }
  const double w = 1 - F;
  if (w <= 0) return false;
  const double gamma = term.e3 - 1;
  const double Q = std::exp(gamma * std::log(w)) * beta;
  factor.f = Q * Y(t);
  const double h = factor.f * gamma / w;
  factor.D3 = (h * F - factor.f) * beta;
  factor.D1 = factor.D3 - h * beta;
  factor.D2 = Q + factor.D3;
  return true;
}

/// f = (1 - y_X)^(e3 - 1) y_r of a third species beside X. False: the term is 0.
bool thirdSpeciesFactor(int p, const PairTerm& term, TernaryFactor& factor) {
  const double w = 1 - term.y;
  if (w <= 0) return false;
  const double gamma = term.e3 - 1;
  factor.D2 = std::pow(w, gamma);
  factor.f = factor.D2 * SITEEQF[p][term.L][term.r];
  factor.D1 = -factor.f * gamma / w;
  return true;
}

/// P, with its slopes times T added to the quadruplets.
double pairFactor(const Blocks& blocks, const PairTerm& term, double T) {
  const int K = term.K;
  if (term.letter == 'B') {
    const bool AholdsS2 = QUADNUM[term.A][term.km] == term.S2;
    const double a = AholdsS2 ? Y(term.A) : Y(term.B);
    const double b = AholdsS2 ? Y(term.B) : Y(term.A);
    const double omega = 1 / term.y;
    const double P = a * b * omega;
    const double g = T * omega;
    const double c0 = -P * g;  // by y_X, the sum of the pairs that hold X
    for (const int c : blocks.pairs) {
      if (QUADNUM[c][term.k] != term.S1) continue;
      const int s = QUADNUM[c][term.km];
      SUBGQUAD(blocks, c, s == term.S2 ? g * b + c0 : s == term.S3 ? g * a + c0 : c0);
    }
    return P;
  }
  double P = 0.5 * XFRAC[K];
  XSDX[K] += 0.5 * T;
  for (const int c : blocks.reciprocal) {
    if (QUADNUM[c][term.km] != term.S2 || QUADNUM[c][term.km + 1] != term.S3) continue;
    double rho = 0;
    if (QUADNUM[c][term.k] == term.S1) {
      rho = 0.25 * QUADZ[K][term.k] / QUADZ[c][term.k];
    } else if (QUADNUM[c][term.k + 1] == term.S1) {
      rho = 0.25 * QUADZ[K][term.k + 1] / QUADZ[c][term.k + 1];
    } else {
      continue;
    }
    P += rho * XFRAC[c];
    XSDX[c] += rho * T;
  }
  return P;
}

/// The slopes of the third pair's factor, times s, to the pairs.
void spreadThirdPairSlopes(const Blocks& blocks, const PairTerm& term, const TernaryFactor& factor,
                           double s) {
  const int A = term.A;
  const int B = term.B;
  const int t = term.t;
  const double D1 = s * factor.D1;
  const double D2 = s * factor.D2;
  const double D3 = s * factor.D3;
  const int M = XSASSIGN[t];
  if (M != B) SUBGQUAD(blocks, A, D1);
  if (M != A) SUBGQUAD(blocks, B, D1);
  SUBGQUAD(blocks, t, D2);
  for (const int c : blocks.pairs) {
    if (c == t || c == A || c == B || QUADNUM[c][term.k] != term.S1 || Y(c) == 0) continue;
    if (XSASSIGN[c] == M) {
      SUBGQUAD(blocks, c, D3);
    } else if (XSASSIGN[c] != 0 && M == 0) {
      SUBGQUAD(blocks, c, D1);
    }
  }
}

/// The slopes of the third species' factor, times s, to every quadruplet through its positions beside
/// X: the equivalent site fraction of a species is half the sum of x_q over the positions that hold it.
void spreadThirdSpeciesSlopes(int p, const PairTerm& term, const TernaryFactor& factor, double s) {
  const double D1 = 0.5 * s * factor.D1;
  const double D2 = 0.5 * s * factor.D2;
  const int X = QUADSP[term.K][term.k];
  for (const int c : PHRANGE[p].all()) {
    if (!SPFLAG[c]) continue;
    for (const int position : {term.k, term.k + 1}) {
      if (QUADSP[c][position] == X) XSDX[c] += D1;
      if (QUADSP[c][position] == term.r) XSDX[c] += D2;
    }
  }
}

/// The pair term on the binary variables xi (by group): adds T = V u_A^e1 u_B^e2 f P to XSGINT and the
/// slopes of f and P to XSDX, and returns the slopes of T by each xi, f and P held.
Array<double, 4> SUBGPAIR(int p, const Blocks& blocks, const PairTerm& term, const Array<double, 4>& xi) {
  Array<double, 4> D{};
  const double R = 1 / (xi[withA] + xi[withB] + xi[withBoth]);
  const bool moleFractions = term.letter == 'G';
  double u1 = 0;
  double u2 = 0;
  double d = 0;
  double lambda = 0;
  if (moleFractions) {
    u1 = xi[withA] * R;
    u2 = xi[withB] * R;
    lambda = term.e1 * std::log(u1) + term.e2 * std::log(u2);
  } else {
    d = 0.5 * R * (xi[withA] - xi[withB]);
    u1 = 0.5 + d;
    u2 = 0.5 - d;
    lambda = term.e1 * SAFELOG(u1, 0) + term.e2 * SAFELOG(u2, 0);
  }
  if (lambda < logFloor) return D;
  const double T0 = term.V * std::exp(lambda);
  TernaryFactor factor;
  if (term.t != 0) {
    if (!thirdPairFactor(p, blocks, term, factor)) return D;
  } else if (term.r != 0) {
    if (!thirdSpeciesFactor(p, term, factor)) return D;
  }
  double T = T0 * factor.f;
  const double P = pairFactor(blocks, term, T);
  T *= P;
  XSGINT += T;
  const double T0P = T0 * P;
  if (T0P != 0) {
    if (term.t != 0) {
      spreadThirdPairSlopes(blocks, term, factor, T0P);
    } else if (term.r != 0) {
      spreadThirdSpeciesSlopes(p, term, factor, T0P);
    }
  }
  if (moleFractions) {
    D[withBoth] = -(term.e1 + term.e2) * T * R;
    D[withA] = T * term.e1 / xi[withA] + D[withBoth];
    D[withB] = T * term.e2 / xi[withB] + D[withBoth];
  } else {
    const double h = u1 != 0 && u2 != 0 ? (term.e1 / u1 - term.e2 / u2) * T * R : 0.0;
    D[withA] = u2 * h;
    D[withB] = -u1 * h;
    D[withBoth] = -d * h;
  }
  return D;
}

/// The groups on the mixing sublattice of a constituent's two positions there.
struct MixingGroups {
  int g3, g4;
};

MixingGroups mixingGroupsOf(int p, const PairTerm& term, int c) {
  return {groupAt(p, term.Lm, c, term.km), groupAt(p, term.Lm, c, term.km + 1)};
}

/// Letter G, on the quadruplets' mole fractions: xi_A, xi_B and xi_K with the pairs and the mixed
/// quadruplets that join them.
void quadrupletFractionTerm(int p, const Blocks& blocks, const PairTerm& term) {
  for (const int c : blocks.upToMixed) XSGRP[c] = 0;
  Array<double, 4> xi{};
  const auto join = [&xi](int c, int group) {
    XSGRP[c] = group;
    xi[group] += XFRAC[c];
  };
  join(term.A, withA);
  join(term.B, withB);
  join(term.K, withBoth);
  for (const int c : blocks.pairs) {
    if (c == term.A || c == term.B || !(XFRAC[c] > 0)) continue;
    if (const auto binary = recordedBinary(p, term.A, term.B, c)) {
      if (binary->TERNMETH == Extrapolation::kohler) continue;
      if (binary->TERNASYM == term.A) {
        join(c, withA);
      } else if (binary->TERNASYM == term.B) {
        join(c, withB);
      }
      continue;
    }
    if (!holdsShared(term, c) || term.G1 == term.G2) continue;
    const auto [g3, g4] = mixingGroupsOf(p, term, c);
    if (g3 == term.G1 && g4 == term.G1) {
      join(c, withA);
    } else if (g3 == term.G2 && g4 == term.G2) {
      join(c, withB);
    } else if ((g3 == term.G1 && g4 == term.G2) || (g3 == term.G2 && g4 == term.G1)) {
      join(c, withBoth);
    }
  }
  for (const int c : blocks.mixed) {
    if (c == term.K || !(XFRAC[c] > 0) || !holdsShared(term, c)) continue;
    const int gA = XSGRP[QUADPR[c][1]];
    const int gB = XSGRP[QUADPR[c][3]];
    if (gA == withA && gB == withA) {
      join(c, withA);
    } else if (gA == withB && gB == withB) {
      join(c, withB);
    } else if ((gA == withA && gB == withB) || (gA == withB && gB == withA)) {
      join(c, withBoth);
    }
  }
  if (xi[withA] <= 0 || xi[withB] <= 0) return;
  const Array<double, 4> D = SUBGPAIR(p, blocks, term, xi);
  for (const int c : blocks.upToMixed) {
    if (XSGRP[c] > 0) XSDX[c] += D[XSGRP[c]];
  }
}

/// Any other letter, on the pairs' fractions Y: xi_A, xi_B and xi_3 with the pairs that join them.
void pairFractionTerm(int p, const Blocks& blocks, const PairTerm& term) {
  for (const int c : blocks.pairs) XSGRP[c] = 0;
  Array<double, 4> xi{};
  const auto join = [&xi](int c, int group) {
    XSGRP[c] = group;
    xi[group] += Y(c);
  };
  join(term.A, withA);
  join(term.B, withB);
  for (const int c : blocks.pairs) {
    if (c == term.A || c == term.B || Y(c) == 0) continue;
    if (const auto binary = recordedBinary(p, term.A, term.B, c)) {
      switch (binary->TERNMETH) {
        case Extrapolation::kohler: break;
        case Extrapolation::muggianu: join(c, withBoth); break;
        case Extrapolation::toop:
          if (binary->TERNASYM == term.A) {
            join(c, withA);
          } else if (binary->TERNASYM == term.B) {
            join(c, withB);
          }
          break;
      }
      continue;
    }
    if (!holdsShared(term, c)) continue;
    const auto [g3, g4] = mixingGroupsOf(p, term, c);
    if (g3 == 0 || g4 == 0 || term.G1 == 0 || term.G2 == 0) {
      join(c, withBoth);
    } else if (term.G1 == term.G2) {
      continue;
    } else if (g3 == term.G1 && g4 == term.G1) {
      join(c, withA);
    } else if (g3 == term.G2 && g4 == term.G2) {
      join(c, withB);
    }
  }
  if (xi[withA] == 0 || xi[withB] == 0) return;
  const Array<double, 4> D = SUBGPAIR(p, blocks, term, xi);
  for (const int c : blocks.pairs) {
    if (XSGRP[c] > 0) SUBGQUAD(blocks, c, D[XSGRP[c]]);
  }
}

/// Letter H: V Y_A Y_B Y_C (u_C) or V Y_A Y_B Y_C Y_D on the pairs' fractions, Muggianu's ternary or
/// the quaternary product. A further species s mixing with A and B names the pair whose number in the
/// phase is s's number on the mixing sublattice. Each slope goes to the pair of its place, so that a pair
/// named in two places (a further species that makes a member's pair) receives both.
void ternaryProductTerm(int p, const Blocks& blocks, const PairTerm& term, const ExcessSlot& slot) {
  const auto pairNamed = [&](int s) {
    const int number = s - SLOFF(p, term.Lm);
    if (number < 1 || number > NSLCON[p][term.Lm]) return 0;
    const int c = PHRANGE[p].offset() + number;
    return blocks.pairs.contains(c) ? c : 0;
  };
  const int p1 = slot.subg.third[1];
  const int q1 = slot.subg.third[2];
  const double xiA = Y(term.A);
  const double xiB = Y(term.B);
  if (p1 > 0 && q1 > 0) {
    const int C = pairNamed(p1);
    const int D = pairNamed(q1);
    if (C == 0 || D == 0) return;
    if (xiA == 0 || xiB == 0 || Y(C) == 0 || Y(D) == 0) return;
    if (!QUATERN(xiA, xiB, Y(C), Y(D), term.V)) return;
    XSGINT += TRMG;
    SUBGQUAD(blocks, term.A, TRMD[1]);
    SUBGQUAD(blocks, term.B, TRMD[2]);
    SUBGQUAD(blocks, C, TRMD[3]);
    SUBGQUAD(blocks, D, TRMQ);
  } else if (p1 > 0 || q1 > 0) {
    const int C = pairNamed(std::max(p1, q1));
    if (C == 0 || Y(C) == 0 || xiA == 0 || xiB == 0) return;
    if (!TERNMUG(Y(C), xiA, xiB, term.V, 0, 0)) return;
    XSGINT += TRMG;
    SUBGQUAD(blocks, C, TRMD[1]);
    SUBGQUAD(blocks, term.A, TRMD[2]);
    SUBGQUAD(blocks, term.B, TRMD[3]);
  }
}

// ---- Terms on reciprocal quadruplets, and the pairs' own bond energies

/// V x_c^e1 x_K / 2 on the reciprocal quadruplet K, c the pair of the two further species.
void reciprocalTerm(int p, const Blocks& blocks, int m, const ExcessSlot& slot) {
  const int K = slot.subg.quadruplet;
  const int p1 = slot.subg.third[1];
  const int q1 = slot.subg.third[2];
  if (p1 <= 0 || q1 <= 0 || !(XFRAC[K] > 0)) return;
  const int c = firstOf(blocks.pairs, [&](int j) { return QUADNUM[j][1] == p1 && QUADNUM[j][3] == q1; });
  if (c == 0 || !(XFRAC[c] > 0)) return;
  const double e1 = slot.XSIDX[5];
  const double lambda = e1 * std::log(XFRAC[c]);
  if (lambda <= logFloor) return;
  const double T0 = 0.5 * XSVAL[p][m] * std::exp(lambda);
  const double G = T0 * XFRAC[K];
  XSDX[c] += e1 * G / XFRAC[c];
  XSDX[K] += T0;
  XSGINT += G;
}

/// g (Y_C Y_X - Y_CX) of every pair CX with a bond energy g.
void addPairEnergies(const Blocks& blocks) {
  for (const int c : blocks.pairs) {
    const double g = SUBGPG[c];
    if (g == 0) continue;
    const auto sharesFirst = [c](int d) { return d != c && QUADNUM[d][1] == QUADNUM[c][1]; };
    const auto sharesOnlyThird = [c](int d) {
      return d != c && QUADNUM[d][1] != QUADNUM[c][1] && QUADNUM[d][3] == QUADNUM[c][3];
    };
    double a = Y(c);
    double b = Y(c);
    for (const int d : blocks.pairs) {
      if (sharesFirst(d)) a += Y(d);
      if (sharesOnlyThird(d)) b += Y(d);
    }
    if (!(a > 0 && b > 0)) continue;
    XSGINT += g * (a * b - Y(c));
    SUBGQUAD(blocks, c, g * (a + b - 1));
    for (const int d : blocks.pairs) {
      if (sharesFirst(d)) SUBGQUAD(blocks, d, g * b);
      if (sharesOnlyThird(d)) SUBGQUAD(blocks, d, g * a);
    }
  }
}

}  // namespace

void SUBGEX(int p) {
  const Blocks blocks = blocksOf(p);
  for (const int m : firstSlots(XSTERMS[p])) {
    const ExcessSlot& slot = XSTERMS[p][m];
    const int K = slot.subg.quadruplet;
    if (K <= 0) continue;
    if (K > NQUADX[p]) {
      reciprocalTerm(p, blocks, m, slot);
      continue;
    }
    // A binary needs a mixed quadruplet: that of a pair has none.
    if (!blocks.mixed.contains(K)) continue;
    const char letter = slot.subg.XSQLET;
    // The exponents are the file's, so their sum is taken wide.
    const int64_t exponents = int64_t{slot.XSIDX[5]} + slot.XSIDX[6] + slot.XSIDX[7];
    if (exponents <= 0 && letter != 'B' && letter != 'H') continue;
    PairTerm term = pairTermOf(p, m, slot);
    if (letter == 'H') {
      ternaryProductTerm(p, blocks, term, slot);
      continue;
    }
    if (term.y == 0) continue;
    findThirdMember(p, blocks, slot, term);
    if (letter == 'G') {
      quadrupletFractionTerm(p, blocks, term);
    } else {
      pairFractionTerm(p, blocks, term);
    }
  }
  addPairEnergies(blocks);
}

}  // namespace phasica
