// Fixed arrays and index ranges that count from 1, as every index of the interface does.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>

namespace phasica {

/// The indices first, first + 1, ... last; empty when last < first.
struct Range {
  int first;
  int last;

  struct Iterator {
    int index;
    int step;
    constexpr int operator*() const { return index; }
    constexpr void operator++() { index += step; }
    constexpr bool operator!=(Iterator end) const { return step > 0 ? index < end.index : index > end.index; }
  };
  struct Descending {
    int from;
    int to;
    constexpr Iterator begin() const { return {from, -1}; }
    constexpr Iterator end() const { return {to - 1, -1}; }
  };

  constexpr Iterator begin() const { return {first, 1}; }
  constexpr Iterator end() const { return {last + 1, 1}; }
  constexpr Descending descending() const { return {last, first}; }
  constexpr bool empty() const { return last < first; }
  constexpr int size() const { return empty() ? 0 : last - first + 1; }
  constexpr bool contains(int index) const { return first <= index && index <= last; }
};

/// The indices 1 to n.
constexpr Range upTo(int n) { return {1, n}; }

/// Whether some index (or item) satisfies the predicate.
template <class Items, class Predicate>
constexpr bool anyOf(const Items& items, Predicate holds) {
  // NOLINTNEXTLINE(readability-use-anyofallof): Range's iterator is not one that std::ranges takes
  for (const auto& item : items) {
    if (holds(item)) return true;
  }
  return false;
}

template <class Items, class Predicate>
constexpr bool allOf(const Items& items, Predicate holds) {
  return !anyOf(items, [&](const auto& item) { return !holds(item); });
}

template <class Items, class Predicate>
constexpr int countOf(const Items& items, Predicate holds) {
  int count = 0;
  for (const auto& item : items) count += holds(item) ? 1 : 0;
  return count;
}

/// The first index that satisfies the predicate, or 0.
template <class Indices, class Predicate>
constexpr int firstOf(const Indices& indices, Predicate holds) {
  for (const int index : indices) {
    if (holds(index)) return index;
  }
  return 0;
}

/// The sum of term(item), added in order.
template <class Items, class Term>
constexpr double sumOf(const Items& items, Term term) {
  double sum = 0;
  for (const auto& item : items) sum += term(item);
  return sum;
}

/// N elements numbered from 1. Bounds are checked in every build but the release.
/// Like a built-in array it is zeroed by `{}` and left uninitialised without.
template <class T, int N>
struct Array {
  T elements[static_cast<std::size_t>(N)];

  static constexpr int size() { return N; }

  constexpr T& operator[](int index) {
    assert(1 <= index && index <= N);
    return elements[static_cast<std::ptrdiff_t>(index) - 1];
  }
  constexpr const T& operator[](int index) const {
    assert(1 <= index && index <= N);
    return elements[static_cast<std::ptrdiff_t>(index) - 1];
  }

  /// The elements of a range, as a span (which counts from 0).
  constexpr std::span<T> operator[](Range range) { return slice<T>(elements, range); }
  constexpr std::span<const T> operator[](Range range) const { return slice<const T>(elements, range); }

  constexpr T* begin() { return elements; }
  constexpr T* end() { return elements + N; }
  constexpr const T* begin() const { return elements; }
  constexpr const T* end() const { return elements + N; }
  constexpr void fill(const T& value) { std::fill(begin(), end(), value); }
  constexpr bool operator==(const Array&) const = default;

 private:
  template <class Element>
  static constexpr std::span<Element> slice(Element* all, Range range) {
    if (range.empty()) return {};
    assert(1 <= range.first && range.last <= N);
    return {all + (range.first - 1), static_cast<std::size_t>(range.size())};
  }
};

/// Rows by columns, both numbered from 1: `matrix[row][column]`.
template <class T, int Rows, int Columns>
using Matrix = Array<Array<T, Columns>, Rows>;

/// Up to N elements numbered from 1, in fixed storage.
template <class T, int N>
class List {
 public:
  constexpr int size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr bool full() const { return size_ == N; }
  constexpr Range positions() const { return upTo(size_); }
  constexpr bool contains(const T& item) const { return std::find(begin(), end(), item) != end(); }

  constexpr T& operator[](int position) {
    assert(position <= size_);
    return items_[position];
  }
  constexpr const T& operator[](int position) const {
    assert(position <= size_);
    return items_[position];
  }
  constexpr T& back() { return items_[size_]; }
  constexpr const T& back() const { return items_[size_]; }

  constexpr void add(const T& item) { items_[++size_] = item; }
  constexpr void removeLast() { --size_; }
  constexpr void clear() { size_ = 0; }

  constexpr T* begin() { return items_.begin(); }
  constexpr T* end() { return begin() + size_; }
  constexpr const T* begin() const { return items_.begin(); }
  constexpr const T* end() const { return begin() + size_; }

 private:
  Array<T, N> items_;
  int size_ = 0;
};

}  // namespace phasica
