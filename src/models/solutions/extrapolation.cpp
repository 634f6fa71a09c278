// One excess term on the fractions X of GEXWORK, in the form that its order and its caller select:
//   a product V prod X_r^e_r of four members (QUSL reciprocal terms);
//   a power product V S^(n - sum e) prod X_r^e_r, S the sum of the members' fractions;
//   a binary V X_i X_j u_i^(e_i - 1) u_j^(e_j - 1) on the binary variables u of a multicomponent phase
//   (for the pair models 0.5 V u_i^e_i u_j^e_j, and the ternary terms built on it).
// The binary variables are u_i = (E_i + Y/2)/Sigma and u_j = (E_j + Y/2)/Sigma: E is a member's fraction
// with the third constituents lumped with it (Toop), Y the sum of the third constituents that enter
// symmetrically (Muggianu), and Sigma = E_i + E_j + Y; a third constituent left out (Kohler) enters
// neither. Pelton, Calphad 25 (2001) 319, on the choice of the variables.
// The slopes are by the fractions as independent variables, and every constituent of the scanned range
// gets its slope, an absent one the limit at fraction 0.
#include "models/solutions/extrapolation.h"

#include <cmath>

#include "base/numeric.h"
#include "models/excess_work.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The exponent of member r of a term with n members: the term record gives the members, then their
/// exponents.
int exponent(int phase, int m, int n, int r) { return XSTERMS[phase][m].XSIDX[n + r]; }

/// e ln x, without the logarithm when e is 0.
double powerLog(int e, double x) { return e == 0 ? 0.0 : e * std::log(x); }

/// G = V X1^e1 X2^e2 X3^e3 X4^e4, which replaces the integral and the members' slopes.
void productTerm(int phase, int m) {
  double lambda = 0;
  for (const int r : upTo(4)) {
    const double x = GEXWORK[TRMMEM[r]];
    if (x <= 0) return;
    lambda += powerLog(exponent(phase, m, 4, r), x);
  }
  if (lambda < logFloor) return;
  XSGINT = XSVAL[phase][m] * std::exp(lambda);
  for (const int r : upTo(4)) XSDX[TRMMEM[r]] = exponent(phase, m, 4, r) * XSGINT / GEXWORK[TRMMEM[r]];
}

/// G = V S^(n - sum e) prod X_r^e_r with S = sum X_r, formed as S B with B = V S^(n-1) prod (X_r/S)^e_r:
/// unit exponents leave the plain product V prod X_r.
void scaledProduct(int phase, int m, int n) {
  double S = 0;
  for (const int r : upTo(n)) {
    if (GEXWORK[TRMMEM[r]] <= 0) return;
    S += GEXWORK[TRMMEM[r]];
  }
  double lambda = (n - 1) * std::log(S);
  if (lambda < logFloor) return;
  double B = XSVAL[phase][m] * std::exp(lambda);
  int K = n;  // n - sum e, the power of S in G
  for (const int r : upTo(n)) {
    const int e = exponent(phase, m, n, r);
    K -= e;
    lambda = powerLog(e, GEXWORK[TRMMEM[r]] / S);
    if (lambda < logFloor) return;
    B *= std::exp(lambda);
    if (std::abs(B) < tiny) return;
  }
  const double G = B * S;
  for (const int r : upTo(n)) {
    const int c = TRMMEM[r];
    XSDX[c] += exponent(phase, m, n, r) * G / GEXWORK[c] + K * B;  // dG/dX_r = e_r G/X_r + K G/S
  }
  XSGINT += G;
}

/// A third constituent that is not involved in a binary's variables.
inline constexpr int leftOut = 0;
/// What a search of the ternary records returns when no record decides.
inline constexpr int undecided = -1;

/// How the ternary record of {i, j, c} carries the binary i-j to c: the member that c is lumped with
/// (Toop), c itself (Muggianu) or leftOut (Kohler). Undecided without a record, and for a record that
/// does not name the binary or whose Toop member is neither i nor j: the groups decide then.
int byRecord(int phase, int i, int j, int c) {
  const TernaryMatch found = TERNLOOK(phase, i, j, c);
  if (found.position < 1 || found.position > 3) return undecided;
  const TernaryRecord::Binary& binary = TERNARY[phase][found.record].binary[found.position];
  switch (binary.TERNMETH) {
    case Extrapolation::toop:
      return binary.TERNASYM == i || binary.TERNASYM == j ? binary.TERNASYM : undecided;
    case Extrapolation::muggianu: return c;
    case Extrapolation::kohler: return leftOut;
  }
  return undecided;
}

/// The same by the groups of XSGRP: a member of group -1 takes no third constituent; a group of 0
/// makes it symmetric; two members of one group leave it out; otherwise it is lumped with the member
/// of its own group, or left out when it shares neither's.
int byGroups(int i, int j, int c) {
  const int gi = XSGRP[i];
  const int gj = XSGRP[j];
  const int gc = XSGRP[c];
  if (gi == -1 || gj == -1) return leftOut;
  if (gc == 0 || gi == 0 || gj == 0) return c;
  if (gi == gj) return leftOut;
  if (gi == gc) return i;
  if (gj == gc) return j;
  return leftOut;
}

/// A third constituent of group -1 takes part in no binary.
int thirdConstituent(int phase, int i, int j, int c) {
  if (XSGRP[c] == -1) return leftOut;
  const int recorded = TERNARY[phase].empty() ? undecided : byRecord(phase, i, j, c);
  return recorded != undecided ? recorded : byGroups(i, j, c);
}

/// The binary part of the term, and its slopes by the members and the third constituents.
struct BinaryPart {
  double T;      ///< its value
  double ci;     ///< slope by X_i through the binary variables; also of those lumped with i
  double cj;     ///< the same for j
  double c0;     ///< slope by a symmetric third constituent
  double Ai;     ///< F X_i: the slope of T = F X_i X_j by X_j at fixed binary variables
  double Aj;     ///< F X_j: the same by X_i
  double total;  ///< sum of the fractions of the scanned range: 1 as the callers form them
};

/// Classifies the third constituents of the binary into XSASSIGN, adds the lumped fractions to XSEFF, and
/// forms the binary part. False when it underflows.
bool binaryPart(int phase, int m, Range scanned, int n, TermUse use, BinaryPart& part) {
  const int i = TRMMEM[1];
  const int j = TRMMEM[2];
  double Sigma = GEXWORK[i] + GEXWORK[j];
  part.total = 0;
  for (const int c : scanned) {
    XSASSIGN[c] = leftOut;
    const double x = GEXWORK[c];
    if (x < 0) continue;
    part.total += x;
    if (c == i || c == j) continue;
    const int t = thirdConstituent(phase, i, j, c);
    XSASSIGN[c] = t;
    if (t == leftOut) continue;
    Sigma += x;
    if (t != c) XSEFF[t] += x;
  }
  if (Sigma <= 0) return false;

  const int reduction = use == TermUse::pairs ? 0 : 1;
  const int a = exponent(phase, m, n, 1) - reduction;
  const int b = exponent(phase, m, n, 2) - reduction;
  const double d = 0.5 * (XSEFF[i] - XSEFF[j]) / Sigma;
  const double ui = 0.5 + d;
  const double uj = 0.5 - d;
  const double lambda = (ui > 0 ? powerLog(a, ui) : 0.0) + (uj > 0 ? powerLog(b, uj) : 0.0);
  if (lambda < logFloor) return false;

  const double V = XSVAL[phase][m];
  if (use == TermUse::pairs) {
    part.Ai = part.Aj = 0;
    part.T = 0.5 * V * std::exp(lambda);
  } else {
    const double F = V * std::exp(lambda);
    part.Ai = F * GEXWORK[i];
    part.Aj = F * GEXWORK[j];
    part.T = F * GEXWORK[i] * GEXWORK[j];
  }
  // dT/dd with d = (E_i - E_j)/(2 Sigma); dd/dX is u_j/Sigma for i, -u_i/Sigma for j, -d/Sigma for a
  // symmetric constituent.
  const double D = ui != 0 && uj != 0 ? (a / ui - b / uj) * part.T / Sigma : 0.0;
  part.ci = uj * D;
  part.cj = -ui * D;
  part.c0 = -d * D;
  return true;
}

/// The ternary pair term i, j, k of the pair models: the binary part times a factor q of k.
///   k lumped with member A: q = (w/E_A)^gamma X_k/E_A, w = E_A - X_A, the fractions lumped with A;
///   otherwise:              q = (w/S)^gamma X_k/S, w = S - E_i - E_j, S the sum of all fractions (1).
/// Both are of degree 0 in the fractions, as the pair model's potentials require.
void pairTernary(int phase, int m, Range scanned, BinaryPart part) {
  const int i = TRMMEM[1];
  const int j = TRMMEM[2];
  const int k = TRMMEM[3];
  const int gamma = exponent(phase, m, 3, 3) - 1;
  const double xk = GEXWORK[k];
  if (xk <= 0) return;
  // The member that the binary's variables lump k with.
  const int A = scanned.contains(k) && (XSASSIGN[k] == i || XSASSIGN[k] == j) ? XSASSIGN[k] : 0;

  double W = 0;   // slope of G by a fraction lumped with A, or gamma G
  double Bp = 0;  // minus the slope of G by X_A through q, or the slope by X_i and X_j through q
  double Vc = 0;  // slope of G by a constituent outside the binary's effective fractions
  double q = 0;
  if (A != 0) {
    const double E = XSEFF[A];
    const double w = E - GEXWORK[A];
    const double lambda = w > 0 ? powerLog(gamma, w / E) : 0.0;
    if (lambda < logFloor) return;
    q = std::exp(lambda) * xk / E;
    XSGINT = part.T * q;
    Bp = (gamma + 1) * XSGINT / E;
    W = w != 0 ? (Bp * GEXWORK[A] - XSGINT) / w : 0.0;
    XSDX[i] = part.ci * q;
    XSDX[j] = part.cj * q;
  } else {
    const double S = part.total;
    const double w = S - XSEFF[i] - XSEFF[j];
    const double lambda = w > 0 ? powerLog(gamma, w / S) : 0.0;
    if (lambda < logFloor) return;
    q = std::exp(lambda) * xk / S;
    XSGINT = part.T * q;
    W = gamma * XSGINT;
    Bp = -(gamma + 1) * XSGINT / S;
    Vc = Bp + (w > 0 ? W / w : 0.0);
    XSDX[i] = part.ci * q + Bp;
    XSDX[j] = part.cj * q + Bp;
  }
  const double c0 = part.c0 * q;

  for (const int c : scanned) {
    if (c == i || c == j) continue;
    const int t = XSASSIGN[c];
    if (t == i || t == j) {
      XSDX[c] = XSDX[t] + (t == A ? W : 0.0);
    } else if (A == 0) {
      XSDX[c] = Vc;
    }
    if (t == c) XSDX[c] += c0;
  }
  if (A != 0) XSDX[A] -= Bp;
  XSDX[k] += XSGINT / xk;
}

/// The binary term, or the pair models' ternary term built on it.
void extrapolatedBinary(int phase, int m, int last, int n, TermUse use) {
  const Range scanned{PHRANGE[phase].first, last};
  BinaryPart part{};
  if (!binaryPart(phase, m, scanned, n, use, part)) return;
  if (use == TermUse::pairs && n == 3) return pairTernary(phase, m, scanned, part);

  const int i = TRMMEM[1];
  const int j = TRMMEM[2];
  XSDX[i] += part.ci + part.Aj;
  XSDX[j] += part.cj + part.Ai;
  XSGINT += part.T;
  for (const int c : scanned) {
    const int t = XSASSIGN[c];
    if (t == leftOut) continue;
    XSDX[c] += t == i ? part.ci : t == j ? part.cj : part.c0;
  }
}

}  // namespace

TernaryMatch TERNLOOK(int phase, int i, int j, int k) {
  const auto& records = TERNARY[phase];
  const TernaryMatch none{.record = records.size(), .position = 0};
  if (i == j || i == k || j == k) return none;
  for (const int r : records.positions()) {
    const TernaryRecord& record = records[r];
    const auto holds = [&](int c) { return anyOf(record.TERNIDX, [c](int t) { return t == c; }); };
    if (!holds(i) || !holds(j) || !holds(k)) continue;
    const int position = firstOf(upTo(3), [&](int q) { return record.binary[q].TERNPAIR == i + j; });
    return {.record = r, .position = position == 0 ? 4 : position};
  }
  return none;
}

void XSTERM(int phase, int m, int last, int members, TermUse use) {
  if (members < 1 || members > TRMMEM.size()) return;
  if (members == 4 && use == TermUse::equivalentProduct) return productTerm(phase, m);
  if (members != 2 && use != TermUse::pairs) return scaledProduct(phase, m, members);
  // The pair models have binary and ternary terms only.
  if (members == 2 || members == 3) extrapolatedBinary(phase, m, last, members, use);
}

}  // namespace phasica
