// Ordering of a few indices by a key.
#pragma once

#include <cstddef>
#include <span>

namespace phasica {

/// Sorts indices by descending key(index). Equal keys keep their order, so a second sort by another
/// key leaves the first to break its ties. (std::stable_sort would allocate.)
template <class Key>
void SORTDESC(std::span<int> order, Key key) {
  for (std::size_t sorted = 1; sorted < order.size(); ++sorted) {
    const int index = order[sorted];
    const double value = key(index);
    std::size_t place = sorted;
    for (; place > 0 && key(order[place - 1]) < value; --place) order[place] = order[place - 1];
    order[place] = index;
  }
}

}  // namespace phasica
