// Borrowing a shared record for the length of a scope.
#pragma once

#include <tuple>

namespace phasica {

/// Remembers the values of some variables and puts them back when the scope ends:
/// `const Restore saved{CECTRL.T, XFRAC};`
template <class... T>
class Restore {
 public:
  explicit Restore(T&... variables) : variables_{variables...}, values_{variables...} {}
  ~Restore() { variables_ = values_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  std::tuple<T&...> variables_;
  std::tuple<T...> values_;
};

}  // namespace phasica
