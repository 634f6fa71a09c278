// The start of a restart where the last equilibrium was one ideal mixture alone (a gas, most often), at
// the T, P and amounts brought in of now. Its amounts are no start at new amounts: a constituent that must
// fall by ten orders of magnitude takes the damped passes a hundred steps. The potentials that they give
// are. In an ideal mixture every constituent follows from the potentials lambda_c (over RT) of the system
// components and from the mixture's amount N,
//   n_j = exp(u + s_j),   s_j = sum_c a_jc lambda_c - G_j/RT,   u = ln N,
// and the mixture alone holds the amounts b_c brought in when
//   ln(sum_j a_jc n_j) = ln b_c   for every component,   and   ln(sum_j exp(s_j)) = 0.
// In the logarithms a component whose amount falls or rises by orders of magnitude is one Newton step
// away, where its amount itself would be one step per factor e. Newton's method starts from the
// potentials at which it settled last, where they gave the last equilibrium, or else from those that fit
// the last equilibrium at the new G/RT, and cuts each step where it would move the logarithm of a
// constituent that holds a share of the mixture by more than a bound. The passes then go on from that
// equilibrium as they do from the last one: a first pass that moves nothing confirms it.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/array.h"
#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/equilibrium_stages.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/equilibrium_state.h"
#include "records/model_state.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// Newton steps before the start is given up.
constexpr int maxSteps = 30;
/// A step moves the logarithm of the amount of a constituent that holds a share by at most this.
constexpr double largestLogStep = 4;
/// The constituents that hold this share of the mixture, or more, bound the step; a smaller one may
/// rise to e^largestLogStep times this share.
constexpr double heldShare = 1e-6;
/// The start is reached when the amount of each component, and the sum of the fractions, is met to
/// this share.
constexpr double settled = 1e-14;
/// Or when a full step moves no logarithm of an amount by more than this: Newton's method then leaves
/// the amounts about its square from the equilibrium, which the first pass confirms, without another
/// sweep.
constexpr double lastStep = 1e-6;
/// A step that moves no logarithm by more than this moves the amounts by the series of the exponential
/// to its ninth power, whose error is below a part in 1e19: cheaper than an exponential of each.
constexpr double seriesStep = 0.05;

/// The last equilibrium is that of the last start when the amounts of its constituents agree to this share.
constexpr double lastStartAgreement = 1e-6;

/// exp(c), |c| <= seriesStep: the sum of c^k / k! for k = 0 to 9, by Horner's rule.
double expOfSmall(double c) {
  constexpr auto coefficients = [] {
    std::array<double, 10> inverseFactorials{1};
    for (int k = 1; k < 10; ++k) inverseFactorials[k] = inverseFactorials[k - 1] / k;
    return inverseFactorials;
  }();
  double series = coefficients[9];
  for (int k = 8; k >= 0; --k) series = series * c + coefficients[k];
  return series;
}

/// A constituent of the mixture with its formula in the system components and its G/RT.
struct Member {
  int name;
  PerComponent<double> a;
  double G;
};
using Members = List<Member, maxConstituents>;

/// The unknowns: lambda_1 .. lambda_C of the components, and u = ln N as the last.
template <int C>
using Unknowns = Array<double, C + 1>;

/// A linear system of the unknowns.
using NewtonSystem = LinearSystem<maxComponents + 1>;

/// Solves the first `size` equations, scaled symmetrically to a unit diagonal where it has one, by
/// elimination with partial pivoting. The equations of a trace hold entries many orders of magnitude
/// below the others: the scaling keeps them, which the cut of cancelling differences of the
/// stoichiometric systems would not. False when the system is singular.
template <int size>
bool solveScaled(NewtonSystem& system, Array<double, size>& x) {
  auto& A = system.A;
  auto& b = system.b;
  Array<double, size> scale{};
  for (int k = 1; k <= size; ++k) scale[k] = A[k][k] > 0 ? 1 / std::sqrt(A[k][k]) : 1;
  for (int k = 1; k <= size; ++k) {
    for (int l = 1; l <= size; ++l) A[k][l] *= scale[k] * scale[l];
    b[k] *= scale[k];
  }
  for (int c = 1; c <= size; ++c) {
    int pivot = c;
    for (int r = c + 1; r <= size; ++r) {
      if (std::abs(A[r][c]) > std::abs(A[pivot][c])) pivot = r;
    }
    if (!(std::abs(A[pivot][c]) > 0)) return false;
    // The columns before c are not read again.
    if (pivot != c) {
      for (int l = c; l <= size; ++l) std::swap(A[c][l], A[pivot][l]);
      std::swap(b[c], b[pivot]);
    }
    for (int r = c + 1; r <= size; ++r) {
      const double factor = A[r][c] / A[c][c];
      for (int l = c + 1; l <= size; ++l) A[r][l] -= factor * A[c][l];
      b[r] -= factor * b[c];
    }
  }
  for (int k = size; k >= 1; --k) {
    double sum = b[k];
    for (int l = k + 1; l <= size; ++l) sum -= A[k][l] * x[l];
    x[k] = sum / A[k][k];
  }
  for (int k = 1; k <= size; ++k) x[k] *= scale[k];
  return allOf(upTo(size), [&](int k) { return std::isfinite(x[k]); });
}

template <int C>
double logAmount(const Member& m, const Unknowns<C>& z) {
  double s = z[C + 1] - m.G;
  for (int c = 1; c <= C; ++c) s += m.a[c] * z[c];
  return s;
}

/// The potentials that fit the last equilibrium best at the new G/RT: least squares of
/// ln n_j = u + s_j over the constituents with an amount, each weighted by its amount.
template <int C>
bool fitLastEquilibrium(const Members& members, Unknowns<C>& z) {
  NewtonSystem system{};
  for (const Member& m : members) {
    const double n = SPAMT[m.name];
    if (!(n > 0)) continue;
    const double y = std::log(n) + m.G;
    for (int k = 1; k <= C; ++k) {
      const double nk = n * m.a[k];
      for (int l = k; l <= C; ++l) system.A[k][l] += nk * m.a[l];
      system.A[k][C + 1] += nk;
      system.b[k] += nk * y;
    }
    system.A[C + 1][C + 1] += n;
    system.b[C + 1] += n * y;
  }
  // The normal equations are symmetric.
  for (int k = 1; k <= C + 1; ++k) {
    for (int l = k + 1; l <= C + 1; ++l) system.A[l][k] = system.A[k][l];
  }
  return solveScaled<C + 1>(system, z);
}

/// Newton's method over C components (a constant, so that the loops over them unroll): the amounts n
/// of the members at the potentials where the mixture holds the amounts b, from the potentials z (and
/// the amounts n at them when `atPotentials`); false when they do not settle.
template <int C>
bool settle(const Members& members, const PerComponent<double>& b, PerConstituent<double>& n, Unknowns<C>& z,
            bool atPotentials) {
  for (int step = 1; step <= maxSteps; ++step) {
    // One sweep: the amounts at z, what they hold of each component, and the moments sum_j a_jc a_jl n_j.
    PerComponent<double> held{};
    Matrix<double, maxComponents, maxComponents> moments{};
    double sum = 0;
    for (const int i : members.positions()) {
      const Member& m = members[i];
      if (!atPotentials) n[i] = std::exp(logAmount<C>(m, z));
      sum += n[i];
      for (int c = 1; c <= C; ++c) {
        const double an = m.a[c] * n[i];
        held[c] += an;
        for (int l = c; l <= C; ++l) moments[c][l] += an * m.a[l];
      }
    }
    const double N = std::exp(z[C + 1]);
    if (!std::isfinite(sum) || !allOf(upTo(C), [&](int c) { return held[c] > 0; })) return false;
    bool met = std::abs(sum / N - 1) <= settled;
    for (int c = 1; c <= C; ++c) met = met && std::abs(held[c] / b[c] - 1) <= settled;
    if (met) return true;

    // Rows 1..C: ln of the amount of each component; row C + 1: ln of the sum of the fractions.
    NewtonSystem system{};
    for (int c = 1; c <= C; ++c) {
      for (int l = 1; l <= C; ++l) system.A[c][l] = (l >= c ? moments[c][l] : moments[l][c]) / held[c];
      system.A[c][C + 1] = 1;
      system.A[C + 1][c] = held[c] / sum;
      system.b[c] = std::log(b[c] / held[c]);
    }
    system.b[C + 1] = -std::log(sum / N);
    Unknowns<C> d{};
    if (!solveScaled<C + 1>(system, d)) return false;
    double cut = 1;
    double largest = 0;
    PerConstituent<double> changes;  // of the members: each is set before it is read
    for (const int i : members.positions()) {
      double change = d[C + 1];
      for (int c = 1; c <= C; ++c) change += members[i].a[c] * d[c];
      changes[i] = change;
      largest = std::max(largest, std::abs(change));
      const double share = n[i] / N;
      if (share >= heldShare) {
        if (std::abs(change) * cut > largestLogStep) cut = largestLogStep / std::abs(change);
      } else if (change * cut > largestLogStep) {
        const double room = std::log(heldShare / share) + largestLogStep;
        if (change * cut > room) cut = room / change;
      }
    }
    for (int k = 1; k <= C + 1; ++k) z[k] += cut * d[k];
    atPotentials = largest <= seriesStep;
    if (atPotentials) {
      for (const int i : members.positions()) n[i] *= expOfSmall(changes[i]);
    }
    if (largest <= lastStep) return true;
  }
  return false;
}

/// The amounts of the components that the conditions bring in, in the unit of the models.
PerComponent<double> incomingAmounts() {
  PerComponent<double> b{};
  for (const Condition& condition : INCOND) {
    if (!condition.isAmount()) continue;
    for (const int c : components()) b[c] += condition.converted * STOICH0[condition.name][c];
  }
  return b;
}

/// The potentials at which the last start settled, with what they settled for: the mixture, its members
/// with their formulas and G/RT, the amounts at the potentials and those that it gave the mixture. A
/// restart from those amounts (the passes that confirmed them move them by far less than
/// lastStartAgreement) at another T, P or amounts brought in starts Newton's method from these
/// potentials: a fit of the amounts would give them again but for the change of G/RT, which the first
/// steps take up as well. Where no G/RT has moved by more than seriesStep, the amounts at the potentials
/// follow by the series, n_j exp(G_j/RT before - G_j/RT now), and the first sweep needs no exponential.
/// It outlives a new data-file and TQINI on purpose: only members of the same names and formulas, at the
/// amounts it gave, take it up, and Newton's method must still settle from it, so a stale one is at
/// worst a poor start, after which the fit is tried.
struct SettledStart {
  int phase = 0;
  Members members;
  PerConstituent<double> atPotentials{};
  PerConstituent<double> given{};
  Array<double, maxComponents + 1> z{};

  /// Whether the last equilibrium is the one that this start gave `now`, the members of phase `p`.
  bool gaveLastEquilibrium(int p, const Members& now) const {
    if (p != phase || now.size() != members.size()) return false;
    return allOf(now.positions(), [&](int i) {
      const Member& m = now[i];
      return m.name == members[i].name && m.a == members[i].a &&
             std::abs(SPAMT[m.name] - given[i]) <= lastStartAgreement * given[i];
    });
  }

  /// The potentials into z, and whether the amounts at them, at the G/RT of `now`, went into n.
  template <int C>
  bool restore(const Members& now, Unknowns<C>& z, PerConstituent<double>& n) const {
    for (int k = 1; k <= C + 1; ++k) z[k] = this->z[k];
    const auto moved = [&](int i) { return members[i].G - now[i].G; };
    if (!allOf(now.positions(), [&](int i) { return std::abs(moved(i)) <= seriesStep; })) return false;
    for (const int i : now.positions()) n[i] = atPotentials[i] * expOfSmall(moved(i));
    return true;
  }
};
SettledStart lastStart;

template <int C>
bool follow(int p, const Members& members) {
  if constexpr (C == 0) {
    return false;
  } else {
    const PerComponent<double> b = incomingAmounts();
    if (!allOf(upTo(C), [&](int c) { return b[c] > 0; })) return false;
    // From the potentials of the last start where they gave the last equilibrium, else (and where they
    // do not settle from there) from the fit of that equilibrium.
    Unknowns<C> z{};
    PerConstituent<double> n;  // of the members: the first sweep sets them, or restore()
    bool settled = false;
    if (lastStart.gaveLastEquilibrium(p, members)) {
      const bool atPotentials = lastStart.restore<C>(members, z, n);
      settled = settle<C>(members, b, n, z, atPotentials);
    }
    lastStart.phase = 0;
    if (!settled && (!fitLastEquilibrium<C>(members, z) || !settle<C>(members, b, n, z, false))) return false;
    // Amounts below the finest vanishing amount are none, as the passes would leave them.
    for (const int i : members.positions()) SPAMT[members[i].name] = n[i] >= fineThreshold ? n[i] : 0;
    lastStart.phase = p;
    lastStart.members = members;
    for (const int i : members.positions()) {
      lastStart.atPotentials[i] = n[i];
      lastStart.given[i] = SPAMT[members[i].name];
    }
    for (int k = 1; k <= C + 1; ++k) lastStart.z[k] = z[k];
    PHAMT[p] = ARRSUM(PHRANGE[p].all(), SPAMT);
    // The potential of a row is that of its reference constituent, or of its component.
    for (const int k : upTo(NROW)) {
      if (BASISC[k] < 1) continue;
      double pi = 0;
      for (int c = 1; c <= C; ++c) pi += STOICH0[BASISC[k]][c] * z[c];
      PIVEC[k] = pi;
    }
    return true;
  }
}

}  // namespace

int soleIdealMixture() {
  if (NPOTC > 0 || anyOf(compounds(), [](int c) { return SPAMT[c] > 0; })) return 0;
  int sole = 0;
  for (const int p : mixturePhases()) {
    if (!(PHAMT[p] > 0)) continue;
    if (sole != 0) return 0;
    sole = p;
  }
  return sole != 0 && MODELCD[sole].is("IDMX") && NGAPCPY(sole) == 0 ? sole : 0;
}

bool followPotentials(int p) {
  Members members;
  for (const int j : PHRANGE[p].all()) {
    if (SPWST[j] != WorkingStatus::entered) continue;
    if (anyOf(components(), [&](int c) { return STOICH0[j][c] < 0; })) return false;
    members.add({.name = j, .a = STOICH0[j], .G = GRT[j]});
  }
  if (members.empty()) return false;
  return withConstantRows(NEL, [&](auto rows) { return follow<rows>(p, members); });
}

}  // namespace phasica
