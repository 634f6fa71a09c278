// The excess terms of the quadruplet model that depend on the composition.
// Pelton and Chartrand, Metall. Mater. Trans. A 32 (2001) 1355; Chartrand and Pelton, ibid. 1397.
//
// A term of the mixed quadruplet AB/X2, or likewise of A2/XY, is a product of three factors:
//   V u_A^e1 u_B^e2    the binary polynomial, in quadruplet fractions (letter G) or in pair fractions
//   f                  the share of a third species, if it names one
//   P                  the amount of A-B neighbours: the actual one, or with the letter B the random one
// The letter H stands for a plain ternary or quaternary term in pair fractions.
#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "models/solutions/extrapolation.h"
#include "models/solutions/kernels.h"
#include "models/solutions/quadruplets.h"
#include "models/temperature_terms.h"
#include "records/model_state.h"

namespace phasica {
namespace {

using Vector = PerConstituent<double>;

/// A function of the composition, with its slopes in both kinds of fraction.
struct Expression {
  double value = 0;
  Vector byQuadruplet{};
  Vector byPair{};
};

/// The composition of the phase. The fractions of its quadruplets are XFRAC.
struct Melt {
  int phase;
  Range salts;
  Vector pairFraction;
};

/// The binary subsystem of a mixed quadruplet.
struct Binary {
  int quadruplet;
  int A, B;    ///< its two salts
  int shared;  ///< 1 or 3: the first position of the species that they share
  int mixing;  ///< 3 or 1: that of the species in which they differ

  explicit Binary(int mixed)
      : quadruplet{mixed},
        A{QUADPR[mixed][1]},
        B{QUADPR[mixed][3]},
        shared{QUADNUM[mixed][1] == QUADNUM[mixed][2] ? 1 : 3},
        mixing{4 - shared} {}

  int sharedSpecies() const { return QUADNUM[quadruplet][shared]; }
  /// The other quadruplet holds nothing but the shared species on that sublattice.
  bool adjoins(int j) const {
    return QUADNUM[j][shared] == sharedSpecies() && QUADNUM[j][shared + 1] == sharedSpecies();
  }
  int groupOf(int salt) const {
    return SLGROUP[SPPHASE[salt]][sublatticeOfPosition(mixing)][QUADSP[salt][mixing]];
  }
  /// A or B, if the salt is of that one's group and not of the other's; else 0.
  int kinOf(int salt) const {
    if (groupOf(A) == groupOf(B)) return 0;
    return groupOf(salt) == groupOf(A) ? A : groupOf(salt) == groupOf(B) ? B : 0;
  }
  bool lacksGroup(int salt) const { return groupOf(salt) == 0 || groupOf(A) == 0 || groupOf(B) == 0; }
};

/// The pair fraction of the salts that hold a species at a position: its equivalent fraction.
double equivalentFraction(const Melt& melt, int position, int species) {
  return sumOf(melt.salts, [&](int c) { return QUADNUM[c][position] == species ? melt.pairFraction[c] : 0; });
}

// ---- The binary polynomial

/// Where a constituent counts in the variables of a binary.
enum class Side { neither, A, B, both };
using Sides = PerConstituent<Side>;

Side sideOf(const Binary& binary, int member) {
  return member == binary.A ? Side::A : member == binary.B ? Side::B : Side::neither;
}

/// Letter G: the salts, and the mixed quadruplets of the salts on either side.
Sides sidesOfQuadruplets(const Melt& melt, const Binary& binary) {
  Sides sides{};
  for (const int c : melt.salts) {
    if (c == binary.A || c == binary.B) {
      sides[c] = sideOf(binary, c);
    } else if (XFRAC[c] <= 0) {
      continue;
    } else if (const auto* record = TERNLOOK(melt.phase, binary.A, binary.B, c)) {
      if (record->TERNMETH != Extrapolation::kohler) sides[c] = sideOf(binary, record->TERNASYM);
    } else if (binary.adjoins(c)) {
      sides[c] = sideOf(binary, binary.kinOf(c));
    }
  }
  for (const int j : mixedQuadruplets(melt.phase)) {
    const Side one = sides[QUADPR[j][1]];
    const Side other = sides[QUADPR[j][3]];
    if (!binary.adjoins(j) || one == Side::neither || other == Side::neither) continue;
    sides[j] = one == other ? one : Side::both;
  }
  return sides;
}

/// The other letters: the pairs.
Sides sidesOfPairs(const Melt& melt, const Binary& binary) {
  Sides sides{};
  for (const int c : melt.salts) {
    if (c == binary.A || c == binary.B) {
      sides[c] = sideOf(binary, c);
    } else if (melt.pairFraction[c] == 0) {
      continue;
    } else if (const auto* record = TERNLOOK(melt.phase, binary.A, binary.B, c)) {
      if (record->TERNMETH == Extrapolation::muggianu) sides[c] = Side::both;
      if (record->TERNMETH == Extrapolation::toop) sides[c] = sideOf(binary, record->TERNASYM);
    } else if (binary.adjoins(c)) {
      sides[c] = binary.lacksGroup(c) ? Side::both : sideOf(binary, binary.kinOf(c));
    }
  }
  return sides;
}

/// u_A^e1 u_B^e2, where u is the share of one side in all that counts. A pair on both sides counts half
/// for each, a quadruplet on both sides for neither.
Expression polynomial(const Melt& melt, const Binary& binary, const ExcessSlot& term) {
  const bool inQuadruplets = term.subg.XSQLET == 'G';
  const Sides sides = inQuadruplets ? sidesOfQuadruplets(melt, binary) : sidesOfPairs(melt, binary);
  const Range all = PHRANGE[melt.phase].all();
  const auto sumOn = [&](Side side) {
    return sumOf(all, [&](int c) {
      return sides[c] != side ? 0 : inQuadruplets ? XFRAC[c] : melt.pairFraction[c];
    });
  };
  const double onA = sumOn(Side::A);
  const double onB = sumOn(Side::B);
  const double onBoth = sumOn(Side::both);
  if (onA <= 0 || onB <= 0) return {};
  const double total = onA + onB + onBoth;
  const double split = inQuadruplets ? 0 : 0.5;
  const double a = onA + split * onBoth;
  const double b = onB + split * onBoth;
  const int e1 = term.XSIDX[5];
  const int e2 = term.XSIDX[6];
  const double logValue = e1 * std::log(a / total) + e2 * std::log(b / total);
  if (logValue < logFloor) return {};

  Expression u{std::exp(logValue)};
  Vector& slopes = inQuadruplets ? u.byQuadruplet : u.byPair;
  for (const int c : all) {
    if (sides[c] == Side::neither) continue;
    const double ofA = sides[c] == Side::both ? split : sides[c] == Side::A ? 1 : 0;
    const double ofB = sides[c] == Side::both ? split : 1 - ofA;
    slopes[c] = u.value * (ofA * e1 / a + ofB * e2 / b - (1.0 * e1 + e2) / total);
  }
  return u;
}

// ---- The third species

using SaltSet = PerConstituent<bool>;

/// f = (third / whole) (others / whole)^(e - 1), of sums of pair fractions. The whole is the others and the
/// members together.
Expression shareOfThird(const Melt& melt, const SaltSet& third, const SaltSet& others, const SaltSet& members,
                        double exponent) {
  const auto sum = [&](const SaltSet& set) {
    return sumOf(melt.salts, [&](int c) { return set[c] ? melt.pairFraction[c] : 0; });
  };
  const double ofOthers = sum(others);
  const double whole = ofOthers + sum(members);
  if (ofOthers <= 0) return {};
  const double byThird = std::pow(ofOthers / whole, exponent - 1) / whole;
  Expression f{byThird * sum(third)};
  for (const int c : melt.salts) {
    if (third[c]) f.byPair[c] += byThird;
    if (others[c]) f.byPair[c] += f.value * (exponent - 1) / ofOthers;
    if (others[c] || members[c]) f.byPair[c] -= f.value * exponent / whole;
  }
  return f;
}

/// A or B, if Toop's rule lumps the salt with that one; else 0.
int lumpedWith(const Melt& melt, const Binary& binary, int salt) {
  if (salt == binary.A || salt == binary.B) return salt;
  if (const auto* record = TERNLOOK(melt.phase, binary.A, binary.B, salt)) {
    return record->TERNMETH == Extrapolation::toop ? record->TERNASYM : 0;
  }
  return binary.lacksGroup(salt) ? 0 : binary.kinOf(salt);
}

/// C in AB/X2. The salt CX is set against the member that it is lumped with; if there is none, against
/// both and all that are lumped with them.
Expression thirdOnMixingSublattice(const Melt& melt, const Binary& binary, int species, int exponent) {
  const int salt = firstOf(melt.salts.descending(), [&](int c) {
    return binary.adjoins(c) && QUADNUM[c][binary.mixing] == species && c != binary.A && c != binary.B;
  });
  if (salt == 0) return {1};
  const int host = lumpedWith(melt, binary, salt);
  SaltSet third{};
  SaltSet others{};
  SaltSet members{};
  third[salt] = true;
  for (const int c : melt.salts) {
    if (!binary.adjoins(c)) continue;
    const int lump = lumpedWith(melt, binary, c);
    members[c] = host == 0 ? lump != 0 : c == host;
    others[c] = lump == host && !members[c];
  }
  return shareOfThird(melt, third, others, members, exponent);
}

/// Y in AB/X2: f = Y_Y (1 - Y_X)^(e - 1).
Expression thirdOnSharedSublattice(const Melt& melt, const Binary& binary, int species, int exponent) {
  SaltSet third{};
  SaltSet others{};
  SaltSet members{};
  for (const int c : melt.salts) {
    third[c] = QUADNUM[c][binary.shared] == species;
    members[c] = binary.adjoins(c);
    others[c] = !members[c];
  }
  return shareOfThird(melt, third, others, members, exponent);
}

Expression thirdSpeciesFactor(const Melt& melt, const Binary& binary, const ExcessSlot& term) {
  const auto& third = term.subg.third;
  if ((third[1] > 0) == (third[2] > 0)) return {1};
  const int species = std::max(third[1], third[2]);
  const int sublattice = species > NSLCON[melt.phase][1] ? 2 : 1;
  return sublattice == sublatticeOfPosition(binary.mixing)
             ? thirdOnMixingSublattice(melt, binary, species, term.XSIDX[7])
             : thirdOnSharedSublattice(melt, binary, species, term.XSIDX[7]);
}

// ---- The amount of neighbours

/// X_A/X X_B/X / Y_X
Expression randomNeighbours(const Melt& melt, const Binary& binary) {
  const double Y = equivalentFraction(melt, binary.shared, binary.sharedSpecies());
  if (Y <= 0) return {};
  Expression P{melt.pairFraction[binary.A] * melt.pairFraction[binary.B] / Y};
  for (const int c : melt.salts) P.byPair[c] = binary.adjoins(c) ? -P.value / Y : 0;
  P.byPair[binary.A] += melt.pairFraction[binary.B] / Y;
  P.byPair[binary.B] += melt.pairFraction[binary.A] / Y;
  return P;
}

/// Half of AB/X2, and a quarter of each AB/XY by its content of X.
Expression actualNeighbours(const Melt& melt, const Binary& binary) {
  const int mixed = binary.quadruplet;
  const auto agree = [mixed](int j, int k) { return QUADNUM[j][k] == QUADNUM[mixed][k]; };
  Expression P;
  P.byQuadruplet[mixed] = 0.5;
  for (const int j : reciprocalQuadruplets(melt.phase)) {
    if (!agree(j, binary.mixing) || !agree(j, binary.mixing + 1)) continue;
    for (const int k : {binary.shared, binary.shared + 1}) {
      if (agree(j, k)) P.byQuadruplet[j] = 0.25 * QUADZ[mixed][k] / QUADZ[j][k];
    }
  }
  P.value = ARRDOT(PHRANGE[melt.phase].generated(), P.byQuadruplet, XFRAC);
  return P;
}

// ---- The kinds of term

/// Adds the product of the three factors.
void SUBGPAIR(const Melt& melt, const ExcessSlot& term, double V, Expression& G) {
  const bool random = term.subg.XSQLET == 'B';
  if (!random && 1.0 * term.XSIDX[5] + term.XSIDX[6] + term.XSIDX[7] <= 0) return;  // it is part of GRT
  const Binary binary{term.subg.quadruplet};
  const Expression u = polynomial(melt, binary, term);
  if (u.value == 0) return;
  const Expression f = thirdSpeciesFactor(melt, binary, term);
  const Expression P = random ? randomNeighbours(melt, binary) : actualNeighbours(melt, binary);

  const auto addSlopes = [&](const Expression& factor, double rest) {
    for (const int c : PHRANGE[melt.phase].all()) {
      G.byQuadruplet[c] += rest * factor.byQuadruplet[c];
      G.byPair[c] += rest * factor.byPair[c];
    }
  };
  G.value += V * u.value * f.value * P.value;
  addSlopes(u, V * f.value * P.value);
  addSlopes(f, V * u.value * P.value);
  addSlopes(P, V * u.value * f.value);
}

/// Letter H. Its further species name the salts that have their numbers within the mixing sublattice.
void addMuggianuTerm(const Melt& melt, const ExcessSlot& term, double V, Expression& G) {
  const Binary binary{term.subg.quadruplet};
  const int before = SLOFF(melt.phase, sublatticeOfPosition(binary.mixing));
  List<int, 4> salts;
  for (const int species : term.subg.third) {
    if (species <= 0) continue;
    salts.add(PHRANGE[melt.phase].offset() + species - before);
    if (!melt.salts.contains(salts.back())) return;
  }
  salts.add(binary.A);
  salts.add(binary.B);
  const auto X = [&](int k) { return melt.pairFraction[salts[k]]; };
  const auto add = [&](const auto& result) {
    G.value += result.value;
    for (const int k : salts.positions()) G.byPair[salts[k]] += result.by[k];
  };
  if (salts.size() == 3) add(TERNMUG(X(1), X(2), X(3), V, 0, 0));
  if (salts.size() == 4) add(QUATERN(X(1), X(2), X(3), X(4), V));
}

/// (V / 2) x_AB/XY x_salt^e1, where the two further species name the salt.
void addReciprocalTerm(const Melt& melt, const ExcessSlot& term, double V, Expression& G) {
  const int j = term.subg.quadruplet;
  const int salt = firstOf(melt.salts, [&](int c) {
    return QUADNUM[c][1] == term.subg.third[1] && QUADNUM[c][3] == term.subg.third[2];
  });
  if (salt == 0 || XFRAC[salt] <= 0 || XFRAC[j] <= 0) return;
  const int exponent = term.XSIDX[5];
  const double logPower = exponent * std::log(XFRAC[salt]);
  if (logPower <= logFloor) return;
  const double slope = V / 2 * std::exp(logPower);
  G.value += slope * XFRAC[j];
  G.byQuadruplet[j] += slope;
  G.byQuadruplet[salt] += exponent * slope * XFRAC[j] / XFRAC[salt];
}

/// The energy over RT that a salt has of its own in SUBGVAL, per mole of quadruplets.
double SUBGPG(int phase, int salt) {
  return 4 / HDRREAL[phase] * ARRDOT(upTo(3), SUBGVAL[salt], TPTERMS.value);
}

/// SUBGPG (Y_A Y_X - X_A/X): it acts on the pairs that the melt has less of than a random one.
void addPairOrdering(const Melt& melt, int salt, Expression& G) {
  const double g = SUBGPG(melt.phase, salt);
  if (g == 0) return;
  const double ofCation = equivalentFraction(melt, 1, QUADNUM[salt][1]);
  const double ofAnion = equivalentFraction(melt, 3, QUADNUM[salt][3]);
  if (ofCation <= 0 || ofAnion <= 0) return;
  G.value += g * (ofCation * ofAnion - melt.pairFraction[salt]);
  G.byPair[salt] -= g;
  for (const int c : melt.salts) {
    if (QUADNUM[c][1] == QUADNUM[salt][1]) G.byPair[c] += g * ofAnion;
    if (QUADNUM[c][3] == QUADNUM[salt][3]) G.byPair[c] += g * ofCation;
  }
}

/// Hands the slopes in the pair fractions on to the quadruplets, each of which holds four pairs.
FractionSlopes SUBGQUAD(int phase, const Expression& G) {
  FractionSlopes slopes{G.value, G.byQuadruplet};
  for (const int j : PHRANGE[phase].all()) {
    if (SPFLAG[j])
      slopes.by[j] += sumOf(quadrupletPositions, [&](int k) { return G.byPair[QUADPR[j][k]]; }) / 4;
  }
  return slopes;
}

}  // namespace

void SUBGEX(int phase) {
  const Melt melt{phase, PHRANGE[phase].unmarked(), PAIRFR(phase)};
  Expression G;
  for (const int m : firstSlots(XSTERMS[phase])) {
    const ExcessSlot& term = XSTERMS[phase][m];
    if (reciprocalQuadruplets(phase).contains(term.subg.quadruplet)) {
      addReciprocalTerm(melt, term, XSVAL[phase][m], G);
    } else if (mixedQuadruplets(phase).contains(term.subg.quadruplet)) {
      const auto add = term.subg.XSQLET == 'H' ? addMuggianuTerm : SUBGPAIR;
      add(melt, term, XSVAL[phase][m], G);
    }
  }
  for (const int salt : melt.salts) addPairOrdering(melt, salt, G);
  PARTIALS(phase, SUBGQUAD(phase, G), XFRAC, MURT);
}

}  // namespace phasica
