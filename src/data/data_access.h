// What reading back and changing the data of a loaded system share: which constituents have the HKF
// standard state, and how the parameters of an excess-term list are numbered.
#pragma once

#include <optional>

#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {

/// A parameter never spans more slots than this: the caller's arrays hold twelve rows.
inline constexpr int maxParameterSlots = 12;

/// The constituent has the standard state of Helgeson, Kirkham and Flowers, given by its HKF
/// parameters rather than by its intervals: an unmarked constituent of an HT code, HELZ, PIHZ or PICZ.
inline bool hasHkfStandardState(int constituent) {
  const ModelCode code = MODELCD[SPPHASE[constituent]];
  return SPFLAG[constituent] &&
         (code.startsWith("HT") || code.is("HELZ") || code.is("PIHZ") || code.is("PICZ"));
}

/// The first slot of parameter `number` of a list of excess or magnetic terms. Parameter 1 starts at
/// slot 1, each next one as many slots behind as the one before spans; a code below 1 ends the list.
/// Nothing when the list ends first.
template <class Slots>
std::optional<int> parameterSlot(const Slots& slots, int number) {
  if (number < 1) return std::nullopt;
  int m = 1;
  for (int k = 1;; ++k) {
    if (slots[m].XSTYPE < 1) return std::nullopt;
    if (k == number) return m;
    const int next = m + slots[m].XSCOUNT;
    if (next <= m || next > Slots::size()) return std::nullopt;
    m = next;
  }
}

}  // namespace phasica
