// The fraction of one nearest-neighbour pair or quadruplet of a quasichemical phase, read by the caller
// after a calculation: a quadruplet of SUBG by its four species, a pair of QUAS or QSOL by its two.
#include "records/bonds.h"

#include <algorithm>
#include <cstdint>

#include "frame/call.h"
#include "frame/lookup.h"
#include "phasica.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

using Quartet = Array<int, 4>;

Quartet sorted(Quartet q) {
  std::sort(q.begin(), q.end());
  return q;
}

/// SUBG: the two species of sublattice 1 and the two of sublattice 2, in any order, the second
/// sublattice's numbered after the first's (errors 402, 406, 407).
Status quadrupletFraction(int32_t phase, int p, const Quartet& given, double& value) {
  const Quartet species = sorted(given);
  const int onFirst = NSLCON[p][1];
  for (const int k : {1, 2}) {
    if (!CHKSUBLAT(phase, 1, species[k])) return Status::failed;
  }
  for (const int k : {3, 4}) {
    if (!CHKSUBLAT(phase, 2, species[k] - onFirst)) return Status::failed;
  }
  // A quadruplet that the phase does not have has no fraction.
  const int j = firstOf(PHRANGE[p].all(), [&](int c) { return SPFLAG[c] && sorted(QUADNUM[c]) == species; });
  value = j != 0 ? BONDWK.fraction[j] : 0.0;
  return Status::ok;
}

/// QUAS and QSOL: the pair of two species, in either order (error 403). A constituent that is no
/// species of the pair model has no pairs.
Status pairFraction(int32_t phase, int p, int32_t first, int32_t second, double& value) {
  const auto i = CHKPHCON(phase, first);
  if (!i) return Status::failed;
  const auto j = CHKPHCON(phase, second);
  if (!j) return Status::failed;
  value = 0;
  const PhaseRange& range = PHRANGE[p];
  if (!range.unmarked().contains(i->constituent) || !range.unmarked().contains(j->constituent)) {
    return Status::ok;
  }
  if (MODELCD[p].is("QUAS")) {
    // The like pair is the species itself; the unlike pairs (a, b), a < b, follow the constituents with
    // records in the order (1, 2), (1, 3), ..., (n - 1, n).
    const int a = std::min(first, second);
    const int b = std::max(first, second);
    const int n = range.unmarked().size();
    const int c = a == b ? i->constituent : range.lastInUse + (2 * n - a) * (a - 1) / 2 + b - a;
    if (range.all().contains(c)) value = BONDWK.fraction[c];
    return Status::ok;
  }
  // QSOL: the attached constituents stand apart from the pairs.
  if (SLSPEC[i->constituent][2] >= 3 || SLSPEC[j->constituent][2] >= 3) return Status::ok;
  for (const Bond& bond : BONDWK.pairs[p]) {
    const bool same = (bond.first == i->constituent && bond.second == j->constituent) ||
                      (bond.first == j->constituent && bond.second == i->constituent);
    if (same) {
      value = bond.fraction;
      break;
    }
  }
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQBOND(const int32_t* phase, const int32_t* i1, const int32_t* i2,
                                       const int32_t* i3, const int32_t* i4, double* value, int32_t* ierr) {
  *ierr = apiCall("TQBOND", Needs::data, [&] {
    const auto found = CHKPHCON(*phase, 1);
    if (!found) return Status::failed;
    const int p = found->phase;
    const ModelCode code = isMixture(p) ? MODELCD[p] : ModelCode{};
    if (isMixture(p) && code.startsWith("SUBG"))
      return quadrupletFraction(*phase, p, {{*i1, *i2, *i3, *i4}}, *value);
    if (isMixture(p) && (code.is("QUAS") || code.is("QSOL")))
      return pairFraction(*phase, p, *i1, *i2, *value);
    return RAISEERR(PHASICA_NO_PAIR_FRACTIONS, PHNAME[p].spaced());
  });
}

}  // extern "C"

}  // namespace phasica
