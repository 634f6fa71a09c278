// The excess part of the chemical potentials of a solution phase, by the family of its model: series of
// terms on mole fractions (Redlich-Kister with Muggianu's ternaries, Hoch-Arpshofen, the quadruplets of
// SUBG), on weighted fractions (Kohler-Toop), on site fractions (the compound-energy family, the ionic
// liquid, the models of equivalent fractions), the quasichemical sublattice series and the pair sums. Each
// term adds its value to XSGINT and its slopes to XSDX or XSDY, and PARTIALS turns the sums into potentials;
// at the end of a series XSGINT holds the phase's excess G/RT per mole of the units that its model counts in
// (constituents, formula units, weighted or equivalent amounts). Then, for every model, the magnetic
// term, the screening of the charged species of a gas that holds electrons, and the fraction bounds.
// The defect compound and the dilute solution are models of their own files.
#include "models/excess.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "base/restore.h"
#include "models/aqueous/aqueous_activity.h"
#include "models/aqueous/helgeson.h"
#include "models/fluids/fluid_mixing.h"
#include "models/fraction_bounds.h"
#include "models/magnetic.h"
#include "models/partials.h"
#include "models/solutions/binary_defects.h"
#include "models/solutions/cell_model.h"
#include "models/solutions/extrapolation.h"
#include "models/solutions/interaction_polynomial.h"
#include "models/solutions/quadruplet_excess.h"
#include "models/solutions/quasichemical_pairs.h"
#include "models/solutions/term_kernels.h"
#include "models/solutions/user_models.h"
#include "models/solutions/virial_gas.h"
#include "records/conditions.h"
#include "records/constituent_data.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The magnetic part and the rest of a potential cancel to noise when the rest is larger than their sum
/// by this factor; the sum is then 0.
constexpr double magneticCancellation = 1e10;

constexpr double avogadroNumber = 6.0221415e23;  ///< 1/mol
/// 1/(8 pi 1e5): with GASCHG = 1e5 (z e)^2/epsilon0 the Debye-Hueckel prefactor is (z e)^2/(8 pi epsilon0).
constexpr double screeningFactor = 3.97887357729737e-07;

// ---- Walking the terms

/// Calls visit(m, term) for the first slot m of every term of the phase, to the end of its list. A slot
/// count below 1 counts as one slot, so that the walk ends whatever the list holds.
template <class Visit>
void forEachTerm(int p, Visit visit) {
  const auto& terms = XSTERMS[p];
  for (int m = 1; m < maxExcessSlots && terms[m].XSTYPE > 0; m += std::max(1, terms[m].XSCOUNT)) {
    visit(m, terms[m]);
  }
}

SlotValues valuesOf(int p) { return SlotValues{XSVAL[p]}; }

/// The three parameters of a ternary term, one per member. One coefficient record serves all three; of
/// two records the third parameter is 0. (The reader triples a single record only for the terms that
/// it sorts as ternaries on one sublattice; the other ternaries keep the slots that they read.)
Array<double, 3> ternaryParameters(SlotValues V, int m, int count) {
  if (count <= 1) return {{V[m], V[m], V[m]}};
  return {{V[m], V[m + 1], count >= 3 ? V[m + 2] : 0.0}};
}

/// Puts the members of a term, the constituents at(1) .. at(n), into TRMMEM and their fractions of
/// GEXWORK into XSEFF, for XSTERM. False, and the term is skipped, when a member is absent or is none of
/// `candidates`.
template <class MemberAt>
bool takeMembers(int n, Range candidates, MemberAt at) {
  if (n < 1 || n > TRMMEM.size()) return false;
  for (const int k : upTo(n)) {
    const int J = at(k);
    if (!candidates.contains(J) || GEXWORK[J] == 0) return false;
  }
  for (const int k : upTo(n)) {
    const int J = at(k);
    TRMMEM[k] = J;
    XSEFF[J] = GEXWORK[J];
  }
  return true;
}

// ---- Series on the mole fractions

/// The mole fractions as the working fractions of every constituent of the phase, and no slopes yet.
void startOnMoleFractions(int p) {
  for (const int J : PHRANGE[p].all()) {
    GEXWORK[J] = XFRAC[J];
    XSDX[J] = 0;
  }
  XSGINT = 0;
}

/// RKMP: binary Redlich-Kister series, Muggianu's ternary terms and quaternary products.
void redlichKisterSeries(int p) {
  startOnMoleFractions(p);
  const int offset = PHRANGE[p].offset();
  const SlotValues V = valuesOf(p);
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    const auto member = [&](int k) { return offset + term.XSIDX[k]; };
    const int a = member(1);
    const int b = member(2);
    if (XFRAC[a] == 0 || XFRAC[b] == 0) return;
    switch (term.order()) {
      case 2:
        if (!RKBIN(XFRAC[a], XFRAC[b], V, m, term.XSCOUNT)) return;
        break;
      case 3: {
        const int c = member(3);
        if (XFRAC[c] == 0) return;
        const Array<double, 3> L = ternaryParameters(V, m, term.XSCOUNT);
        if (!TERNMUG(XFRAC[a], XFRAC[b], XFRAC[c], L[1], L[2], L[3])) return;
        XSDX[c] += TRMD[3];
        break;
      }
      default: {
        const int c = member(3);
        const int d = member(4);
        if (XFRAC[c] == 0 || XFRAC[d] == 0) return;
        if (!QUATERN(XFRAC[a], XFRAC[b], XFRAC[c], XFRAC[d], V[m])) return;
        XSDX[c] += TRMD[3];
        XSDX[d] += TRMQ;
        break;
      }
    }
    XSDX[a] += TRMD[1];
    XSDX[b] += TRMD[2];
    XSGINT += TRMG;
  });
  PARTIALS(p, PartialsMode::excess);
}

/// HOCH: Hoch and Arpshofen's terms G = W x_a (1 - u^(N-1)), u = 1 - x_b, W = N L, for clusters of N
/// atoms. The slope by x_b, (N - 1) W x_a u^(N-2), is taken as it stands, so that it keeps its limit
/// when x_b rounds to 1. A term with N < 2 is 0, or has no meaning.
void hochArpshofenSeries(int p) {
  startOnMoleFractions(p);
  const int offset = PHRANGE[p].offset();
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    const int a = offset + term.XSIDX[1];
    const int b = offset + term.XSIDX[2];
    const int N = term.XSIDX[3];
    const double xa = XFRAC[a];
    if (xa == 0 || XFRAC[b] == 0 || N < 2) return;
    const double W = N * XSVAL[p][m];
    const double u = 1 - XFRAC[b];
    const double below = wholePower(u, N - 2);  // u^(N-2)
    const double V = W - W * below * u;
    XSDX[a] += V;
    XSDX[b] += (N - 1) * W * xa * below;
    XSGINT += V * xa;
  });
  PARTIALS(p, PartialsMode::excess);
}

/// QKTO: the terms of XSTERM on the fractions weighted by the constituents' weights w and normalised.
/// The energy counts per mole of weighted amounts, so that the potentials are w times the slopes.
void kohlerToopSeries(int p) {
  const PhaseRange& range = PHRANGE[p];
  const Range unmarked = range.unmarked();
  for (const int J : unmarked) {
    XSGRP[J] = SLIDX[J][1];
    XSDX[J] = 0;
    GEXWORK[J] = SPWEIGHT[J] * XFRAC[J];
  }
  normalise(unmarked, GEXWORK);
  XSGINT = 0;
  const int offset = range.offset();
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    const int n = term.order();
    if (!takeMembers(n, unmarked, [&](int k) { return offset + term.XSIDX[k]; })) return;
    XSTERM(p, m, range.lastUnmarked, n, TermUse::weighted);
  });
  PARTIALS(p, PartialsMode::excess);
  for (const int J : unmarked) MURT[J] *= SPWEIGHT[J];
}

/// SUBG: the quadruplet model's terms on the mole fractions of the quadruplets and the fractions of
/// their pairs.
void quadrupletSeries(int p) {
  startOnMoleFractions(p);
  SUBGEX(p);
  PARTIALS(p, PartialsMode::excess);
}

// ---- Series on site fractions

void clearSiteSlopes(int p) {
  for (const int s : sublattices(p)) {
    for (const int i : speciesOn(p, s)) XSDY[s][i] = 0;
  }
}

double& slopeAt(Site site) { return XSDY[site.sublattice][site.species]; }
double siteFraction(int p, Site site) { return SITEFR[p][site.sublattice][site.species]; }

/// The site fractions of the term's members into TRMY; false when one of them is 0, or is no species (a
/// term in charge groups).
bool memberFractions(int p, const TermShape& term, int n) {
  if (n < 1 || n > TRMY.size()) return false;
  for (const int k : upTo(n)) {
    if (!term.member[k]) return false;
    TRMY[k] = siteFraction(p, term.member[k]);
    if (TRMY[k] == 0) return false;
  }
  return true;
}

/// The product of TRMY(first .. last) without position `except`.
double productOfFractions(int first, int last, int except = 0) {
  double product = 1;
  for (int k = first; k <= last; ++k) {
    if (k != except) product *= TRMY[k];
  }
  return product;
}

/// A term whose members run through every sublattice: the interacting members, then from position
/// `firstSpectator` on the spectators, each alone on its sublattice. The kernel's value G is taken times
/// the spectators' fractions; each spectator gets G times the fractions of the others.
void crossSublatticeTerm(int p, int m, const ExcessSlot& term) {
  const int n = term.order();
  if (!memberFractions(p, term, n)) return;
  const int firstSpectator = term.kind == TermKind::quaternary ? 5 : static_cast<int>(term.kind);
  if (n < firstSpectator - 1) return;
  const double spectators = productOfFractions(firstSpectator, n);
  if (spectators < tiny) return;
  TRMQ = spectators;
  TRMSL[1] = term.member[1].sublattice;
  TRMSL[2] = term.member[3].sublattice;  // the second pair of a reciprocal term
  const auto i = [&](int k) { return term.member[k].species; };
  const SlotValues V = valuesOf(p);
  switch (term.kind) {
    case TermKind::binary:
      if (!RKBIN(TRMY[1], TRMY[2], V, m, term.XSCOUNT)) return;
      slopeAt(term.member[1]) += TRMD[1] * spectators;
      slopeAt(term.member[2]) += TRMD[2] * spectators;
      break;
    case TermKind::ternary:
      if (!SLTERN(p, i(1), i(2), i(3), TRMY[1], TRMY[2], TRMY[3], ternaryParameters(V, m, term.XSCOUNT),
                  SlopeTable::excess, VacancyFactor::none)) {
        return;
      }
      break;
    case TermKind::reciprocal:
      if (!SLRKBIN(p, i(1), i(2), i(3), i(4), V, m, term.XSCOUNT, SlopeTable::excess)) return;
      break;
    default:
      if (!SLRECIP(p, i(1), i(2), i(3), i(4), V, m, SlopeTable::excess)) return;
      break;
  }
  for (int q = firstSpectator; q <= n; ++q) {
    slopeAt(term.member[q]) += TRMG * productOfFractions(firstSpectator, n, q);
  }
  XSGINT += TRMG * spectators;
}

/// A term that does not run through every sublattice: a binary series on one sublattice; a product of
/// two (or three) species, with a series in the charge groups of the two when it has more than one
/// record; or, when its first member is not a species, a term in the sums of two charge groups.
void partialTerm(int p, int m, const ExcessSlot& term) {
  const SlotValues V = valuesOf(p);
  if (term.XSIDX[1] <= 0) {
    TRMG = V[m];
    TRMGRP = {{term.XSIDX[1], term.XSIDX[2]}};
    SLCHARGE(p, m, ChargeTerm::groups);
    return;
  }
  const int n = term.order();
  if (n < 2) return;  // a code of 100 or 200 names no species
  const Site first = term.member[1];
  const Site second = term.member[2];
  const double y1 = siteFraction(p, first);
  const double y2 = siteFraction(p, second);
  if (n != 3 && term.kind == TermKind::partial) {
    if (!RKBIN(y1, y2, V, m, term.XSCOUNT)) return;
    slopeAt(first) += TRMD[1];
    slopeAt(second) += TRMD[2];
    XSGINT += TRMG;
    return;
  }
  const double product = y1 * y2;
  double G = V[m];
  if (n == 3) {
    const Site third = term.member[3];
    slopeAt(third) += G * product;
    G *= siteFraction(p, third);
  } else if (term.XSIDX[3] > 1) {
    TRMG = G;
    TRMQ = product;
    TRMGRP = {{SLGROUP[p][first.sublattice][first.species], SLGROUP[p][second.sublattice][second.species]}};
    SLCHARGE(p, m, ChargeTerm::series);
    G = TRMG;
  }
  slopeAt(first) += y2 * G;
  slopeAt(second) += y1 * G;
  XSGINT += G * product;
}

/// SUBE and SUBS: a unary term of a species whose energy depends on the phase's composition in the
/// components, sum_c X_c L_c with the component fractions X of the first NC components and one
/// coefficient record per component. It is added to the potentials of the constituents that hold the
/// species, per site: not an energy of the phase's mixing, so it has no slopes.
void componentTerm(int p, int m, const ExcessSlot& term, const PerComponent<double>& amounts,
                   PerConstituent<double>& added) {
  const int components = std::min(term.XSIDX[2], NEL);
  const double total = sumOf(upTo(components), [&](int c) { return amounts[c]; });
  if (total == 0) return;
  const SlotValues V = valuesOf(p);
  const Site site = term.member[1];
  const double value = SITENUM[p][site.sublattice] *
                       sumOf(upTo(components), [&](int c) { return amounts[c] * V[m + c - 1]; }) / total;
  for (const int J : PHRANGE[p].all()) {
    if (SLSPEC[J][site.sublattice] == site.species) added[J] += value;
  }
}

/// The compound-energy family (SUBL, SUBE, SUBO, SUBP, SUBS and the other codes of three letters SUB).
void compoundEnergySeries(int p) {
  const PhaseRange& range = PHRANGE[p];
  const bool componentTerms = MODELCD[p].startsWith("SUBE") || MODELCD[p].is("SUBS");
  PerComponent<double> amounts{};
  PerConstituent<double> added{};  // the unary terms of the components
  if (componentTerms) {
    for (const int c : components()) {
      amounts[c] = sumOf(range.all(), [c](int J) { return XFRAC[J] * STOICH0[J][c]; });
    }
  }
  clearSiteSlopes(p);
  XSGINT = 0;
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    if (term.kind > TermKind::partial) {
      crossSublatticeTerm(p, m, term);
    } else if (term.order() == 1) {
      if (componentTerms) componentTerm(p, m, term, amounts, added);
    } else {
      partialTerm(p, m, term);
    }
  });
  PARTIALS(p, PartialsMode::excess);
  if (componentTerms) ARRADD(range.all(), MURT, added);
}

/// The factor PROD of an ionic term's value (spectators, powers of the vacancy's fraction, Q), and
/// dG/dQ where Q is a factor.
struct IonicFactors {
  double prod = 1;
  double byQ = 0;
};

/// What every kind of ionic term reads: its slot, the fractions y1 .. y4 of its members (TRMY) and Q.
/// Each kind gives its factors, or nothing when its kernel skips the term.
struct IonicSlot {
  int p;
  int m;
  const ExcessSlot& term;
  SlotValues V;
  double Q;
  double y1;
  double y2;
  double y3;
  double y4;  ///< 0 for a kind of three members

  int i(int k) const { return term.member[k].species; }
  double& slope(int k) const { return slopeAt(term.member[k]); }
  Array<double, 3> L() const { return ternaryParameters(V, m, term.XSCOUNT); }

  bool vacancyTernary(double w1, double w2, double w3, VacancyFactor factor, double slopeFactor) const;
  std::optional<IonicFactors> binaryTerm() const;
  std::optional<IonicFactors> ternaryTerm() const;
  std::optional<IonicFactors> reciprocalTerm() const;
  std::optional<IonicFactors> cationTernaryOnVacancyTerm() const;
  std::optional<IonicFactors> cationBinaryOnNeutralsTerm() const;
  std::optional<IonicFactors> neutralTernaryWithVacancyTerm() const;
  std::optional<IonicFactors> neutralTernaryTerm() const;
  std::optional<IonicFactors> neutralBinaryVacancy1Term() const;
  std::optional<IonicFactors> neutralBinaryVacancy2Term() const;
  std::optional<IonicFactors> neutralBinaryTerm() const;
  std::optional<IonicFactors> cationBinaryOnVacancyTerm() const;
};

/// A ternary whose weights scale some members by the vacancy's fraction y4: TRMD(1) holds the factor of
/// the vacancy's slope, which SLTERN leaves in TRMD(3).
bool IonicSlot::vacancyTernary(double w1, double w2, double w3, VacancyFactor factor,
                               double slopeFactor) const {
  TRMD[1] = slopeFactor;
  if (!SLTERN(p, i(1), i(2), i(3), w1, w2, w3, L(), SlopeTable::excess, factor)) return false;
  slope(4) += TRMD[3];
  return true;
}

/// C,C:A and C:A,A: y3 G(y1, y2).
std::optional<IonicFactors> IonicSlot::binaryTerm() const {
  const double prod = y3;
  if (!RKBIN(y1, y2, V, m, term.XSCOUNT)) return std::nullopt;
  slope(1) += TRMD[1] * prod;
  slope(2) += TRMD[2] * prod;
  slope(3) += TRMG;
  return IonicFactors{.prod = prod};
}

/// Three members on one sublattice and one on the other: y4 G(y1, y2, y3).
std::optional<IonicFactors> IonicSlot::ternaryTerm() const {
  const double prod = y4;
  TRMQ = prod;
  if (!SLTERN(p, i(1), i(2), i(3), y1, y2, y3, L(), SlopeTable::excess, VacancyFactor::none)) {
    return std::nullopt;
  }
  slope(4) += TRMG;
  return IonicFactors{.prod = prod};
}

/// Two members on each sublattice.
std::optional<IonicFactors> IonicSlot::reciprocalTerm() const {
  TRMQ = 1;
  if (!SLRKBIN(p, i(1), i(2), i(3), i(4), V, m, term.XSCOUNT, SlopeTable::excess)) return std::nullopt;
  return IonicFactors{};
}

/// C,C,C:Va: Q y4^3 G(y4 y1, y4 y2, y4 y3).
std::optional<IonicFactors> IonicSlot::cationTernaryOnVacancyTerm() const {
  const double prod = Q * cube(y4);
  if (prod < tiny) return std::nullopt;
  TRMQ = prod;
  if (!vacancyTernary(y4 * y1, y4 * y2, y4 * y3, VacancyFactor::all, Q * square(y4))) return std::nullopt;
  return IonicFactors{.prod = prod, .byQ = cube(y4) * TRMG};
}

/// C,C:N,Va: Q y4^2 G(y4 y1, y4 y2, y3).
std::optional<IonicFactors> IonicSlot::cationBinaryOnNeutralsTerm() const {
  const double prod = Q * square(y4);
  TRMQ = prod;
  // The kernel puts its three slopes on one sublattice, that of the cations. The neutral's goes to a
  // cell of that row that neither cation uses (the neutral's own number may be a cation's), and from
  // there to the neutral's sublattice.
  const int spare = i(1) != 1 && i(2) != 1 ? 1 : (i(1) != 2 && i(2) != 2 ? 2 : 3);
  double& parked = XSDY[term.member[1].sublattice][spare];
  const double kept = parked;
  parked = 0;
  TRMD[1] = Q * y4;
  const bool evaluated =
      SLTERN(p, i(1), i(2), spare, y4 * y1, y4 * y2, y3, L(), SlopeTable::excess, VacancyFactor::firstTwo);
  slope(3) += parked;
  parked = kept;
  if (!evaluated) return std::nullopt;
  slope(4) += TRMD[3];
  return IonicFactors{.prod = prod, .byQ = square(y4) * TRMG};
}

/// C:Va,N,N, C:N,Va,N and C:N,N,Va: Q y4 G(y1, y2, y3) with the vacancy's weight scaled by the cation's
/// fraction y4.
std::optional<IonicFactors> IonicSlot::neutralTernaryWithVacancyTerm() const {
  const double prod = Q * y4;
  TRMQ = prod;
  const bool first = term.kind == TermKind::neutralTernaryVacancy1;
  const bool second = term.kind == TermKind::neutralTernaryVacancy2;
  const VacancyFactor factor = first    ? VacancyFactor::first
                               : second ? VacancyFactor::second
                                        : VacancyFactor::third;
  const double w1 = first ? y4 * y1 : y1;
  const double w2 = second ? y4 * y2 : y2;
  const double w3 = first || second ? y3 : y4 * y3;
  if (!vacancyTernary(w1, w2, w3, factor, Q)) return std::nullopt;
  return IonicFactors{.prod = prod, .byQ = y4 * TRMG};
}

/// C:N,N,N: Q G(y1, y2, y3).
std::optional<IonicFactors> IonicSlot::neutralTernaryTerm() const {
  const double prod = Q;
  TRMQ = prod;
  if (!SLTERN(p, i(1), i(2), i(3), y1, y2, y3, L(), SlopeTable::excess, VacancyFactor::none)) {
    return std::nullopt;
  }
  return IonicFactors{.prod = prod, .byQ = TRMG};
}

/// C:Va,N: Q G(y3 y1, y2).
std::optional<IonicFactors> IonicSlot::neutralBinaryVacancy1Term() const {
  if (!RKBIN(y3 * y1, y2, V, m, term.XSCOUNT)) return std::nullopt;
  slope(1) += y3 * TRMD[1] * Q;
  slope(2) += TRMD[2] * Q;
  slope(3) += y1 * TRMD[1] * Q;
  return IonicFactors{.prod = Q, .byQ = TRMG};
}

/// C:N,Va: Q G(y1, y3 y2).
std::optional<IonicFactors> IonicSlot::neutralBinaryVacancy2Term() const {
  if (!RKBIN(y1, y3 * y2, V, m, term.XSCOUNT)) return std::nullopt;
  slope(1) += TRMD[1] * Q;
  slope(2) += y3 * TRMD[2] * Q;
  slope(3) += y2 * TRMD[2] * Q;
  return IonicFactors{.prod = Q, .byQ = TRMG};
}

/// C:N,N: Q G(y1, y2).
std::optional<IonicFactors> IonicSlot::neutralBinaryTerm() const {
  if (!RKBIN(y1, y2, V, m, term.XSCOUNT)) return std::nullopt;
  slope(1) += TRMD[1] * Q;
  slope(2) += TRMD[2] * Q;
  return IonicFactors{.prod = Q, .byQ = TRMG};
}

/// C,C:Va, and the terms on one sublattice: Q y3^2 G(y1, y2).
std::optional<IonicFactors> IonicSlot::cationBinaryOnVacancyTerm() const {
  const double prod = Q * square(y3);
  if (!RKBIN(y1, y2, V, m, term.XSCOUNT)) return std::nullopt;
  slope(1) += TRMD[1] * prod;
  slope(2) += TRMD[2] * prod;
  slope(3) += 2 * Q * y3 * TRMG;
  return IonicFactors{.prod = prod, .byQ = square(y3) * TRMG};
}

/// The factors of a term by its kind, and its slopes.
std::optional<IonicFactors> factorsByKind(const IonicSlot& slot) {
  switch (slot.term.kind) {
    case TermKind::binary: return slot.binaryTerm();
    case TermKind::ternary: return slot.ternaryTerm();
    case TermKind::reciprocal: return slot.reciprocalTerm();
    case TermKind::cationTernaryOnVacancy: return slot.cationTernaryOnVacancyTerm();
    case TermKind::cationBinaryOnNeutrals: return slot.cationBinaryOnNeutralsTerm();
    case TermKind::neutralTernaryVacancy1:
    case TermKind::neutralTernaryVacancy2:
    case TermKind::neutralTernaryVacancy3: return slot.neutralTernaryWithVacancyTerm();
    case TermKind::neutralTernary: return slot.neutralTernaryTerm();
    case TermKind::neutralBinaryVacancy1: return slot.neutralBinaryVacancy1Term();
    case TermKind::neutralBinaryVacancy2: return slot.neutralBinaryVacancy2Term();
    case TermKind::neutralBinary: return slot.neutralBinaryTerm();
    default: return slot.cationBinaryOnVacancyTerm();
  }
}

/// One term of the ionic liquid (C)_P (A, Va, N)_Q with Q = sum_i v_i y_i over the cations C: by its
/// kind, the interacting members, the factor PROD of its value and its slopes. Where Q is a factor, dG/dQ
/// is spread over the cations by their valences. Every term has a member on each sublattice, three at
/// least.
void ionicTerm(int p, int m, const ExcessSlot& term) {
  using enum TermKind;
  const int n = term.order();
  if (n < 3 || !memberFractions(p, term, n)) return;
  const TermKind kind = term.kind;
  const bool fourMembers =
      kind == ternary || kind == reciprocal || (kind >= cationTernaryOnVacancy && kind <= neutralTernary);
  if (fourMembers && n < 4) return;
  const IonicSlot slot{.p = p,
                       .m = m,
                       .term = term,
                       .V = valuesOf(p),
                       .Q = SITENUM[p][2],
                       .y1 = TRMY[1],
                       .y2 = TRMY[2],
                       .y3 = TRMY[3],
                       .y4 = fourMembers ? TRMY[4] : 0.0};
  TRMSL[1] = term.member[1].sublattice;
  TRMSL[2] = term.member[3].sublattice;
  const std::optional<IonicFactors> factors = factorsByKind(slot);
  if (!factors) return;
  if (factors->byQ != 0) {
    for (const int c : speciesOn(p, 1)) XSDY[1][c] += factors->byQ * VALENCE[p][1][c];
  }
  XSGINT += TRMG * factors->prod;
}

/// SUBI: the ionic liquid. Its quaternary terms, four species on one sublattice, are those of the
/// compound-energy family.
void ionicSeries(int p) {
  clearSiteSlopes(p);
  XSGINT = 0;
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    if (term.kind == TermKind::quaternary) {
      crossSublatticeTerm(p, m, term);
    } else {
      ionicTerm(p, m, term);
    }
  });
  PARTIALS(p, PartialsMode::excess);
}

/// A term of SUBM or SUBK among n - 1 species of one sublattice, times the equivalent fraction of a
/// species of the other: the equivalent fractions of the first sublattice stand in GEXWORK at the
/// positions offset + species, where XSTERM takes them as constituents.
void oneSublatticeTerm(int p, int m, const ExcessSlot& term) {
  const int n = term.order();
  const Site fixed = term.member[2 * n];
  const double yFixed = SITEEQF[p][fixed.sublattice][fixed.species];
  if (yFixed == 0) return;
  const int mixing = 3 - fixed.sublattice;
  const int offset = PHRANGE[p].offset();
  const Range species{offset + 1, offset + NSLCON[p][mixing]};
  if (species.last > maxConstituents) return;
  for (const int J : species) GEXWORK[J] = SITEEQF[p][mixing][J - offset];
  if (!takeMembers(n - 1, species, [&](int k) { return offset + term.member[k].species; })) return;
  for (const int J : species) {
    XSGRP[J] = SLGROUP[p][mixing][J - offset];
    XSDX[J] = 0;
  }
  const double before = XSGINT;
  XSTERM(p, m, species.last, n - 1, TermUse::equivalentBinary);
  const double G = XSGINT - before;
  for (const int i : speciesOn(p, mixing)) XSDY[mixing][i] += XSDX[offset + i] * yFixed;
  slopeAt(fixed) += G;
  XSGINT = before + G * yFixed;
}

/// A reciprocal term of SUBM or SUBK: L y_a^e1 y_b^e2 (sublattice 1) y_c^e3 y_d^e4 (sublattice 2) in the
/// equivalent fractions.
void reciprocalPowerTerm(int p, int m, const ExcessSlot& term) {
  const auto& y = SITEEQF[p];
  const Site sites[] = {term.member[1], term.member[2], term.member[3], term.member[4]};
  double lnProduct = 0;
  for (int k = 0; k < 4; ++k) {
    const double yk = y[sites[k].sublattice][sites[k].species];
    if (yk <= 0) return;
    lnProduct += term.XSIDX[5 + k] * std::log(yk);
  }
  if (lnProduct <= logFloor) return;
  const double V = std::exp(lnProduct) * XSVAL[p][m];
  for (int k = 0; k < 4; ++k) {
    slopeAt(sites[k]) += term.XSIDX[5 + k] * V / y[sites[k].sublattice][sites[k].species];
  }
  XSGINT += V;
}

/// SUBM and SUBK: two sublattices in equivalent fractions. SUBM counts its energy per equivalent, so
/// that the potentials are the constituents' equivalents times the slopes.
void equivalentFractionSeries(int p) {
  clearSiteSlopes(p);
  XSGINT = 0;
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    const int n = term.order();
    if (n < 2 || 2 * n > maxTermIntegers) return;
    if (term.XSIDX[2 * n - 1] == 0) {
      oneSublatticeTerm(p, m, term);
    } else {
      reciprocalPowerTerm(p, m, term);
    }
  });
  PARTIALS(p, PartialsMode::excess);
  if (MODELCD[p].startsWith("SUBM")) {
    for (const int J : PHRANGE[p].unmarked()) MURT[J] *= SPWEIGHT[J];
  }
}

// ---- The pair models of their own series

/// QUSL: each term is converted on its own. A term of n < 4 members that share the species X on one
/// sublattice is taken per (y*_X)^(n-1), y*_X the equivalent fraction of X; the potentials of the
/// constituents with X follow from those of the term as it stands, r = 1/y*_X and W = (n - 1) G:
/// mu = (mu' + W - r W) r^(n-1), and the others get nothing. XSSAVE holds the sum of the terms before.
void quasichemicalSublatticeSeries(int p) {
  const PhaseRange& range = PHRANGE[p];
  const Range unmarked = range.unmarked();
  for (const int J : unmarked) GEXWORK[J] = XFRAC[J];
  double total = 0;  // G/RT of the terms so far
  const int offset = range.offset();
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    const int n = term.order();
    if (n < 2 || !takeMembers(n, unmarked, [&](int k) { return offset + term.XSIDX[k]; })) return;
    const int a = TRMMEM[1];
    const int b = TRMMEM[2];
    const int mixing = SLSPEC[a][1] == SLSPEC[b][1] ? 2 : 1;
    const int shared = 3 - mixing;
    const int X = SLSPEC[a][shared];
    const double yShared = SITEEQF[p][shared][X];
    if (n < 4 && yShared <= 0) return;
    for (const int J : unmarked) {
      XSGRP[J] = SLSPEC[J][shared] == X ? SLGROUP[p][mixing][SLSPEC[J][mixing]] : -1;
      XSDX[J] = 0;
    }
    XSGINT = 0;
    XSTERM(p, m, range.lastUnmarked, n, TermUse::equivalentProduct);
    for (const int J : unmarked) XSSAVE[J] = MURT[J];
    PARTIALS(p, PartialsMode::excess);
    if (n >= 4) {
      total += XSGINT;
      ARRADD(unmarked, MURT, XSSAVE);
      return;
    }
    const double r = 1 / yShared;
    const double W = (n - 1) * XSGINT;
    const double scale = wholePower(r, n - 1);
    total += XSGINT * scale;
    for (const int J : unmarked) {
      MURT[J] = SLSPEC[J][shared] == X ? (MURT[J] + W - r * W) * scale + XSSAVE[J] : XSSAVE[J];
    }
  });
  XSGINT = total;
}

/// QGTS: terms L x_b Z^N of the pairs b, each between two species. For a pair b of two species of one
/// group, Z = x_a/(x_a + x_b + x_c) with c the first pair of two equal species, not a, that shares a
/// species with b; otherwise Z is the sum of the fractions of the pairs of two equal species of a's
/// group.
void pairSumSeries(int p) {
  const PhaseRange& range = PHRANGE[p];
  const Range unmarked = range.unmarked();
  const auto equalPair = [](int J) { return SLIDX[J][1] == SLIDX[J][2]; };
  const auto equalSpecies = [](int J) { return SLSPEC[J][1] == SLSPEC[J][2]; };
  const auto groupOf = [](int J) { return SLIDX[J][1]; };
  PerConstituent<double> ofGroup{};  // the sums of the pairs of two equal species, by their group
  for (const int J : unmarked) {
    XSDX[J] = 0;
    GEXWORK[J] = XFRAC[J];
    if (equalPair(J) && ofGroup.size() >= groupOf(J) && groupOf(J) >= 1) ofGroup[groupOf(J)] += XFRAC[J];
  }
  XSGINT = 0;
  const int offset = range.offset();
  forEachTerm(p, [&](int m, const ExcessSlot& term) {
    int a = offset + term.XSIDX[1];
    int b = offset + term.XSIDX[2];
    if (XFRAC[a] == 0 || XFRAC[b] == 0) return;
    if (equalSpecies(b)) std::swap(a, b);
    const bool withinGroup = equalPair(b);
    int c = 0;
    double R = 0;
    double Z = 0;
    if (withinGroup) {
      c = firstOf(unmarked, [&](int J) {
        return J != a && equalSpecies(J) && (SLSPEC[J][1] == SLSPEC[b][1] || SLSPEC[J][2] == SLSPEC[b][2]);
      });
      if (c == 0) return;  // the data hold no such pair
      R = 1 / (XFRAC[a] + XFRAC[b] + XFRAC[c]);
      Z = R * XFRAC[a];
    } else {
      const int g = groupOf(a);
      Z = g >= 1 && g <= ofGroup.size() ? ofGroup[g] : 0.0;
    }
    const int N = term.XSIDX[3];
    if (Z <= 0) return;
    const double lnPower = N * std::log(Z);
    if (lnPower <= logFloor) return;
    const double V = XSVAL[p][m] * XFRAC[b] * std::exp(lnPower);
    XSDX[b] += V / XFRAC[b];
    if (withinGroup) {
      const double D = -N * V * R;
      XSDX[a] += D - D / Z;
      XSDX[b] += D;
      XSDX[c] += D;
    } else {
      const double D = N * V / Z;
      for (const int J : unmarked) {
        if (SLIDX[J][1] == groupOf(a) && SLIDX[J][2] == groupOf(a)) XSDX[J] += D;
      }
    }
    XSGINT += V;
  });
  PARTIALS(p, PartialsMode::excess);
}

// ---- The terms of every model

/// Debye-Hueckel screening of the charged species of a gas that holds electrons: the energy of a
/// species of charge z is -(z e)^2/(8 pi epsilon0 kT (lambda_D + lambda_e)), lambda_D the Debye length
/// and lambda_e = h/sqrt(32 m_e kT) the electrons' thermal wavelength, which keeps the screening finite
/// in a thin plasma. With S = sum_J x_J GASCHG_J: kT lambda_D = kT^2/sqrt(P S) (P in bar), and
/// kT lambda_e = sqrt(kT) PLASMAC.
void screenChargedGas() {
  const Range gas = PHRANGE[gasPhase].all();
  const double S = sumOf(gas, [](int J) { return XFRAC[J] * GASCHG[J]; });
  if (S == 0) return;
  const double kT = CECTRL.RT / avogadroNumber;
  const double energy = -screeningFactor / (kT * kT / std::sqrt(CECTRL.P * S) + std::sqrt(kT) * PLASMAC);
  for (const int J : gas) MURT[J] += energy * GASCHG[J];
}

/// The magnetic term is part of the potentials in the modes that evaluate a phase in full.
bool withMagneticTerm(int p, SolutionMode mode) {
  const bool withMagnetism = mode == SolutionMode::withPairs || mode == SolutionMode::refreshAmounts;
  return withMagnetism && MODELCD[p].magnetic();
}

bool chargedGas(int p) { return p == gasPhase && GASELEC > 0; }

void addEndTerms(int p, SolutionMode mode) {
  if (withMagneticTerm(p, mode)) {
    const Range unmarked = PHRANGE[p].unmarked();
    for (const int J : unmarked) XSSAVE[J] = MURT[J];
    MAGNET(p, PhaseMagnetism::potentials);
    for (const int J : unmarked) MURT[J] = SUBCUT(MURT[J], -XSSAVE[J], magneticCancellation);
  } else if (chargedGas(p)) {
    screenChargedGas();
  }
  if (NLFLAG[p]) FRACBND(p, mode);
}

}  // namespace

bool HASEXCESS(int phase, SolutionMode mode) {
  return PHEXCESS[phase] != ExcessModel::none || withMagneticTerm(phase, mode) || chargedGas(phase) ||
         NLFLAG[phase];
}

void GEXCESS(int phase, SolutionMode mode) {
  for (const int J : PHRANGE[phase].all()) MURT[J] = 0;
  switch (PHEXCESS[phase]) {
    case ExcessModel::redlichKister: redlichKisterSeries(phase); break;
    case ExcessModel::hochArpshofen: hochArpshofenSeries(phase); break;
    case ExcessModel::quadruplet: quadrupletSeries(phase); break;
    case ExcessModel::kohlerToop: kohlerToopSeries(phase); break;
    case ExcessModel::compoundEnergy: compoundEnergySeries(phase); break;
    case ExcessModel::ionicLiquid: ionicSeries(phase); break;
    case ExcessModel::equivalentFractions: equivalentFractionSeries(phase); break;
    case ExcessModel::quasichemicalSublattice: quasichemicalSublatticeSeries(phase); break;
    case ExcessModel::pairSum: pairSumSeries(phase); break;
    case ExcessModel::virialGas:
      if (phase == gasPhase) GASVIRIAL(mode);  // the gas's own terms: a condensed phase is ideal
      break;
    case ExcessModel::userExcess: userExcessModel(phase); break;
    case ExcessModel::userPair: userSolutionModel(phase); break;
    case ExcessModel::helgeson: HELZACT(phase); break;
    case ExcessModel::aqueous: AQACTIV(phase); break;
    case ExcessModel::cell: GAYECELL(phase); break;  // its own work records: PIVEC stays as it is
    case ExcessModel::binaryDefect: BDEFMOD(phase); break;
    case ExcessModel::wagner: WAGNMOD(phase); break;
    case ExcessModel::quasichemicalPair: {
      const Restore potentials{PIVEC};  // the engine's, whatever the pair model solves for
      QPAIRMOD(phase, mode);
      break;
    }
    case ExcessModel::fluid: FLUIDMIX(); break;
    case ExcessModel::userAqueous: userAqueousModel(phase); break;
    default: break;  // IDMX, unknown codes, and the models of their own routines
  }
  addEndTerms(phase, mode);
}

}  // namespace phasica
