// The exponential integral E1(x) = integral from x to infinity of e^(-t)/t dt, for the volume form of
// the type codes from 121 on.
#pragma once

namespace phasica {

struct ExponentialIntegral {
  double E1;
  double slope;  ///< dE1/dx = -e^(-x)/x
};

/// E1 and its slope at x > 0, also left in TPTERMS. Below x = 1 by its power series, above by its
/// continued fraction (Abramowitz and Stegun 5.1.11 and 5.1.22), each to a relative 1e-15.
ExponentialIntegral E1INTEG(double x);

}  // namespace phasica
