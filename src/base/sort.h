// Ordering a few entries by descending keys, the keys and the entries moving together.
//
// The sort is stable, and its callers rely on it: to order by one key and break its ties by another,
// they sort by the second, give each position the first key of the entry it now holds, and sort again.
#pragma once

#include <utility>

#include "base/array.h"

namespace phasica {

/// How the entries stand before a sort.
enum class SortStart {
  numbered,   ///< each position holds its own number, so that the order tells where each key stood
  asTheyAre,  ///< an order that an earlier sort, or the caller, has made
};

/// Sorts the keys at `positions` in descending order and moves the entries of `order` at the same
/// positions with them. An entry moves before its neighbour only when the neighbour's key is the
/// smaller, so equal keys keep their order. An empty range is left alone.
template <int N, int M>
void SORTDESC(Range positions, Array<double, N>& keys, Array<int, M>& order, SortStart start) {
  if (positions.empty()) return;
  if (start == SortStart::numbered) {
    for (const int i : positions) order[i] = i;
  }
  // An insertion sort: each entry moves down past the smaller keys before it, which stand sorted.
  for (const int i : Range{positions.first + 1, positions.last}) {
    const double key = keys[i];
    const int entry = order[i];
    int j = i;
    for (; j > positions.first && keys[j - 1] < key; --j) {
      keys[j] = keys[j - 1];
      order[j] = order[j - 1];
    }
    keys[j] = key;
    order[j] = entry;
  }
}

/// Gives each of the positions the key of the entry it now holds, `key(order[i])`, for a further sort.
template <int N, int M, class Key>
void rekey(Range positions, Array<double, N>& keys, const Array<int, M>& order, Key key) {
  for (const int i : positions) keys[i] = key(order[i]);
}

}  // namespace phasica
