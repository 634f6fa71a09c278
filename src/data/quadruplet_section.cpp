// The quadruplets of a SUBG phase and its excess terms. The file lists the pairs A/X of a cation and an
// anion, each standing for the quadruplet A2/X2, and the coordination numbers of some quadruplets. The
// reader generates the others: the mixed quadruplets AB/X2 and A2/XY, then the reciprocal ones AB/XY,
// with their coordination numbers, stoichiometry and names.
// Pelton, Chartrand and Eriksson, Metall. Mater. Trans. A 32 (2001) 1409.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
#include <utility>

#include "base/elimination.h"
#include "data/section_reading.h"
#include "data/sections.h"
#include "records/constituent_data.h"

namespace phasica {
namespace {

using sections::readRecord;
using sections::Record;
using sections::within;
using Quadruplet = Array<int, 4>;  ///< species A, B, X, Y; X and Y counted after the species of sublattice 1

/// The letters of the term forms, which the file may give in lower case.
constexpr std::string_view termLetters = "bghqr";

/// What the generation works with: the phase and its species counts.
struct Salts {
  int phase;
  PhaseRange range;
  int cations;  ///< species of sublattice 1
  int anions;   ///< species of sublattice 2

  explicit Salts(int p) : phase{p}, range{PHRANGE[p]}, cations{NSLCON[p][1]}, anions{NSLCON[p][2]} {}

  Range pairs() const { return range.unmarked(); }
  Range mixed() const { return {range.lastInUse + 1, NQUADX[phase]}; }
  Range reciprocal() const { return {NQUADX[phase] + 1, range.last}; }
  /// The quadruplet of a pair, which holds each of its species twice.
  Quadruplet ofPair(int s) const {
    const int a = SLSPEC[s][1];
    const int x = cations + SLSPEC[s][2];
    return {a, a, x, x};
  }
  double valence(int species) const {
    return species <= cations ? VALENCE[phase][1][species] : VALENCE[phase][2][species - cations];
  }
  const Name& name(int species) const {
    return species <= cations ? SLNAME[phase][1][species] : SLNAME[phase][2][species - cations];
  }
  /// The pair of species a and x, or 0.
  int pairOf(int a, int x) const {
    return firstOf(pairs(), [&](int s) { return SLSPEC[s][1] == a && cations + SLSPEC[s][2] == x; });
  }
};

bool recordsNameSpecies(const Salts& salts) {
  return allOf(QUADRECS[salts.phase], [&](const QuadrupletRecord& record) {
    const auto& q = record.QRECSP;
    const int all = salts.cations + salts.anions;
    return within(q[1], salts.cations) && within(q[2], salts.cations) && q[3] > salts.cations &&
           q[3] <= all && q[4] > salts.cations && q[4] <= all;
  });
}

/// The records of the pairs come first, one for each; a record gives its coordination number to the pair
/// of the species it names. Those on sublattice 2 follow from the valences.
bool placePairs(const Salts& salts) {
  const int offset = salts.range.offset();
  for (const int q : salts.pairs()) {
    const QuadrupletRecord& record = QUADRECS[salts.phase][q - offset];
    const int i = salts.pairOf(record.QRECSP[1], record.QRECSP[3]);
    if (i == 0) return false;
    const double Z = record.QRECZ[1];
    const double anionZ = Z * salts.valence(record.QRECSP[3]) / salts.valence(record.QRECSP[1]);
    SPWEIGHT[i] = 0.5 * Z * SLCOEF[i][1];
    QUADZ[i] = {Z, Z, anionZ, anionZ};
    QUADNUM[q] = salts.ofPair(q);
  }
  // Every pair needs coordination numbers and a weight: the generation divides by them.
  return allOf(salts.pairs(), [](int i) {
    return SPWEIGHT[i] != 0 && std::isfinite(SPWEIGHT[i]) && QUADZ[i][1] != 0 && QUADZ[i][3] != 0 &&
           std::isfinite(QUADZ[i][3]);
  });
}

/// The results give the amounts of the pairs from the fractions of the species on each sublattice, so the
/// pairs must hold their species as the quadruplets do: a pair A/X with a and x sites of its species is
/// neutral, a v(A) = x v(X), since the coordination numbers of X follow from the valences; and its formula
/// is the sum of a formulas of A and x of X, with one formula per species for all the pairs that hold it.
/// A file whose pairs disagree with their species would give amounts out of balance.
bool pairsHoldTheirSpecies(const Salts& salts) {
  constexpr double agree = 1e-9;
  for (const int i : salts.pairs()) {
    const double cation = SLCOEF[i][1] * std::abs(salts.valence(salts.ofPair(i)[1]));
    const double anion = SLCOEF[i][2] * std::abs(salts.valence(salts.ofPair(i)[3]));
    if (!(std::abs(cation - anion) <= agree * std::max(cation, anion))) return false;
  }
  // One formula per species: the rank of the sites of the pairs' species must not rise when the
  // amount of a component in each pair is set beside them.
  constexpr int maxSpecies = 2 * maxSpeciesPerSublattice;
  const int species = salts.cations + salts.anions;
  if (species > maxSpecies) return false;
  const auto sites = [&](Matrix<double, maxConstituents, maxSpecies + 1>& A) {
    int row = 0;
    for (const int i : salts.pairs()) {
      A[++row] = {};
      A[row][salts.ofPair(i)[1]] = SLCOEF[i][1];
      A[row][salts.ofPair(i)[3]] = SLCOEF[i][2];
    }
    return row;
  };
  Matrix<double, maxConstituents, maxSpecies + 1> A;
  const int rows = sites(A);
  const int rank = GAUSRANK(A, rows, species);
  for (const int c : components()) {
    sites(A);
    int row = 0;
    for (const int i : salts.pairs()) A[++row][species + 1] = STOICHD[i][c];
    if (GAUSRANK(A, rows, species + 1) > rank) return false;
  }
  return true;
}

double harmonicMean(double a, double b) { return 2 / (1 / a + 1 / b); }

/// The mixed quadruplet of two pairs q and r that share a species, and the reciprocal one of two pairs
/// that share none; each once, with the species in ascending order.
bool generateQuadruplets(const Salts& salts) {
  int mixed = salts.range.lastInUse;
  int reciprocal = NQUADX[salts.phase];
  for (const int q : salts.pairs()) {
    for (const int r : salts.pairs()) {
      const Quadruplet Q = salts.ofPair(q);
      const Quadruplet R = salts.ofPair(r);
      const int A = Q[1], X = Q[3], B = R[1], Y = R[3];
      if ((B == A || Y == X) && (A < B || X < Y)) {
        const int j = ++mixed;
        if (j > NQUADX[salts.phase]) return false;
        QUADNUM[j] = {A, B, X, Y};
        if (B == A) {  // A2/XY
          const double z = harmonicMean(QUADZ[q][1], QUADZ[r][2]);
          QUADZ[j] = {z, z, QUADZ[q][3], QUADZ[r][4]};
        } else {  // AB/X2
          const double z = harmonicMean(QUADZ[q][3], QUADZ[r][4]);
          QUADZ[j] = {QUADZ[q][1], QUADZ[r][2], z, z};
        }
        for (const int c : components()) {
          STOICHD[j][c] = STOICHD[q][c] * 0.5 / SPWEIGHT[q] + STOICHD[r][c] * 0.5 / SPWEIGHT[r];
        }
      } else if (A < B && X < Y) {
        const int j = ++reciprocal;
        if (j > salts.range.last) return false;
        QUADNUM[j] = {A, B, X, Y};
      }
    }
  }
  // The constituent count of the phase must be that of its quadruplets.
  return mixed == NQUADX[salts.phase] && reciprocal == salts.range.last;
}

/// The species of each quadruplet within its sublattice, and the pairs it is made of: four times its own
/// pair for a pair, twice each of its two pairs for a mixed one (that of A and X first), and the four pairs
/// of a reciprocal one.
bool recordMembers(const Salts& salts) {
  for (const int j : salts.range.all()) {
    if (!SPFLAG[j]) continue;
    const Quadruplet& Q = QUADNUM[j];
    QUADSP[j] = {Q[1], Q[2], Q[3] - salts.cations, Q[4] - salts.cations};
    QUADPR[j] = {};
    int found = 0;
    for (const int r : salts.pairs()) {
      const Quadruplet R = salts.ofPair(r);
      if ((R[1] != Q[1] && R[1] != Q[2]) || (R[3] != Q[3] && R[3] != Q[4])) continue;
      if (salts.pairs().contains(j)) {
        QUADPR[j] = {r, r, r, r};
      } else if (salts.mixed().contains(j)) {
        const int first = R[1] == Q[1] && R[3] == Q[3] ? 1 : 3;
        QUADPR[j][first] = QUADPR[j][first + 1] = r;
      } else if (found < 4) {
        QUADPR[j][found + 1] = r;
      }
      ++found;
    }
    if (!allOf(upTo(4), [&](int k) { return QUADPR[j][k] != 0; })) return false;
  }
  return true;
}

/// The records that follow those of the pairs may give the coordination numbers of a mixed quadruplet;
/// its stoichiometry then follows from them.
void applyMixedRecords(const Salts& salts) {
  const auto& records = QUADRECS[salts.phase];
  for (const int k : Range{salts.pairs().size() + 1, records.size()}) {
    const QuadrupletRecord& record = records[k];
    const Quadruplet& species = record.QRECSP;
    if (species[2] != species[1] && species[4] != species[3]) continue;
    const int j = firstOf(salts.mixed(), [&](int s) { return QUADNUM[s] == species; });
    if (j == 0) continue;
    QUADZ[j] = record.QRECZ;
    int i1 = QUADPR[j][1];
    int i2 = QUADPR[j][3];
    double w1 = 0;
    double w2 = 0;
    if (species[1] != species[2]) {  // AB/X2: i1 is the pair of A
      if (SLSPEC[i2][1] == species[1]) std::swap(i1, i2);
      w1 = 1 / (record.QRECZ[1] * SLCOEF[i1][1]);
      w2 = 1 / (record.QRECZ[2] * SLCOEF[i2][1]);
    } else {  // A2/XY: i1 is the pair of X
      if (salts.cations + SLSPEC[i2][2] == species[3]) std::swap(i1, i2);
      w1 = 1 / (record.QRECZ[3] * SLCOEF[i1][2]);
      w2 = 1 / (record.QRECZ[4] * SLCOEF[i2][2]);
    }
    for (const int c : components()) STOICHD[j][c] = w1 * STOICHD[i1][c] + w2 * STOICHD[i2][c];
  }
}

/// The four mixed quadruplets of the reciprocal quadruplet AB/XY, put in QUADPR[j][5] to [8]; false
/// unless there are four.
bool findMixedOfReciprocal(const Salts& salts, int j) {
  const Quadruplet& Q = QUADNUM[j];
  const auto onSide = [&](int species, int first, int second) {
    return species == Q[first] || species == Q[second];
  };
  int found = 0;
  for (const int b : salts.mixed()) {
    const Quadruplet& M = QUADNUM[b];
    const bool ofJ = onSide(M[1], 1, 2) && onSide(M[2], 1, 2) && onSide(M[3], 3, 4) && onSide(M[4], 3, 4);
    if (!ofJ) continue;
    if (++found > 4) return false;
    QUADPR[j][4 + found] = b;
  }
  return found == 4;
}

/// The coordination numbers of AB/XY, put in QUADZ[j], from its record, or else from those of its mixed
/// quadruplets; returned as the inverse numbers, the shares of its four positions.
Array<double, 4> reciprocalCoordination(const Salts& salts, int j) {
  const Quadruplet& Q = QUADNUM[j];
  const int A = Q[1], B = Q[2], X = Q[3], Y = Q[4];
  const auto& records = QUADRECS[salts.phase];
  const int given = records.size() > NSLPH(salts.phase)
                        ? firstOf(records.positions(), [&](int k) { return records[k].QRECSP == Q; })
                        : 0;
  Array<double, 4> u{};
  if (given != 0) {
    QUADZ[j] = records[given].QRECZ;
    for (const int k : upTo(4)) u[k] = 1 / QUADZ[j][k];
    return u;
  }
  double S = 0;
  for (const int b : Range{5, 8}) {
    const int mixed = QUADPR[j][b];
    const Quadruplet& M = QUADNUM[mixed];
    const auto& z = QUADZ[mixed];
    double d = 0;
    if (M[3] == X && M[4] == Y) {  // A2/XY or B2/XY
      d = M[1] == A ? salts.valence(A) / z[1] : salts.valence(B) / z[2];
      u[3] += 1 / (d * z[3]);
      u[4] += 1 / (d * z[4]);
    } else {  // AB/X2 or AB/Y2
      d = M[3] == X ? salts.valence(X) / z[3] : salts.valence(Y) / z[4];
      u[1] += 1 / (d * z[1]);
      u[2] += 1 / (d * z[2]);
    }
    S += d;
  }
  S = 8 / S;
  for (const int k : upTo(4)) {
    QUADZ[j][k] = S / u[k];
    u[k] /= S;
  }
  return u;
}

/// A reciprocal quadruplet AB/XY: its four mixed quadruplets, its coordination numbers, and its
/// stoichiometry, taken from its pairs in the proportions that fill its four positions.
bool completeReciprocal(const Salts& salts, int j) {
  if (!findMixedOfReciprocal(salts, j)) return false;
  Array<double, 4> u = reciprocalCoordination(salts, j);
  const int A = QUADNUM[j][1], X = QUADNUM[j][3];
  STOICHD[j] = {};
  for (const int k : upTo(4)) {
    const int i = QUADPR[j][k];
    const int a = SLSPEC[i][1] == A ? 1 : 2;
    const int b = salts.cations + SLSPEC[i][2] == X ? 3 : 4;
    const double f = std::min(u[a] / SLCOEF[i][1], u[b] / SLCOEF[i][2]);
    if (!(f > 0)) continue;
    u[a] -= f * SLCOEF[i][1];
    u[b] -= f * SLCOEF[i][2];
    for (const int c : components()) STOICHD[j][c] += f * STOICHD[i][c];
  }
  return true;
}

/// The coordination number of Y that balances the charges of the quadruplet, and its name: the names of
/// its four species joined by hyphens.
void completeQuadruplet(const Salts& salts, int j) {
  const Quadruplet& Q = QUADNUM[j];
  auto& z = QUADZ[j];
  z[4] = salts.valence(Q[4]) /
         (salts.valence(Q[2]) / z[2] + salts.valence(Q[1]) / z[1] - salts.valence(Q[3]) / z[3]);
  QUADNAME[j] = StoredName<34>{Text<34>{salts.name(Q[1]).name(), "-", salts.name(Q[2]).name(), "-",
                                        salts.name(Q[3]).name(), "-", salts.name(Q[4]).name()}};
}

bool isFinite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

/// Coordination numbers that the models can divide by: finite and not 0.
bool areCoordinationNumbers(std::span<const double> values) {
  return isFinite(values) && std::none_of(values.begin(), values.end(), [](double v) { return v == 0; });
}

bool buildQuadruplets(int phase) {
  const Salts salts{phase};
  const int pairCount = salts.pairs().size();
  for (const int j : salts.range.all()) {
    QUADNUM[j] = QUADSP[j] = {};
    QUADPR[j] = {};
    QUADZ[j] = {};
  }
  if (QUADRECS[phase].size() < pairCount || !recordsNameSpecies(salts)) return false;
  if (!placePairs(salts) || !pairsHoldTheirSpecies(salts)) return false;

  const int marked = salts.range.marked().size();
  NQUADX[phase] = salts.range.offset() + pairCount * (salts.cations + salts.anions) / 2 + marked;
  if (NQUADX[phase] > salts.range.last || !generateQuadruplets(salts) || !recordMembers(salts)) return false;
  applyMixedRecords(salts);
  for (const int j : salts.reciprocal()) {
    if (!completeReciprocal(salts, j)) return false;
  }
  for (const int j : salts.range.all()) {
    if (!SPFLAG[j]) continue;
    completeQuadruplet(salts, j);
    if (!areCoordinationNumbers(QUADZ[j][upTo(4)]) || !isFinite(STOICHD[j][components()])) return false;
  }
  return true;
}

/// A term: its code; its letter and eight integers, of which the first four name a quadruplet; the second
/// set with the exponents that go with it; then two further species and the first set.
bool readQuadrupletTerms(DataFile& file, int phase, int& m) {
  const int coefficients = NTERMB();
  const PhaseRange& range = PHRANGE[phase];
  const int species = NSLCON[phase][1] + NSLCON[phase][2];
  for (m = 1;; ++m) {
    ExcessSlot& term = XSTERMS[phase][m];
    term = {};
    if (!readRecord(file, term.XSTYPE)) return false;
    if (term.XSTYPE < 1) return true;
    if (m == maxExcessSlots) return false;
    QuadrupletTerm& subg = term.subg;
    if (!readRecord(file, std::span<char>{&subg.XSQLET, 1}, term.XSIDX[upTo(maxTermIntegers)])) return false;
    Record record{file};
    for (const int i : upTo(maxCoefficients)) record >> term.XSCOEF2[i] >> subg.XSQCOEF[i];
    if (!record.end()) return false;
    if (!readRecord(file, subg.third[upTo(2)], term.XSCOEF[upTo(coefficients)])) return false;
    if (termLetters.find(subg.XSQLET) != std::string_view::npos) {
      subg.XSQLET = static_cast<char>(std::toupper(static_cast<unsigned char>(subg.XSQLET)));
    }
    const Quadruplet named{term.XSIDX[1], term.XSIDX[2], term.XSIDX[3], term.XSIDX[4]};
    subg.quadruplet = firstOf(range.all(), [&](int j) { return SPFLAG[j] && QUADNUM[j] == named; });
    // The further species are numbered over both sublattices; 0 stands for none.
    if (!allOf(subg.third, [species](int s) { return 0 <= s && s <= species; })) return false;
    term.XSCOUNT = 1;
  }
}

}  // namespace

bool RDSUBG(DataFile& file, int phase, int& m) {
  return buildQuadruplets(phase) && readQuadrupletTerms(file, phase, m);
}

}  // namespace phasica
