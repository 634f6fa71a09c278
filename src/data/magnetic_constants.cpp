// The constants of a constituent's magnetic contribution that follow from its structure factor p, the
// fraction of the magnetic enthalpy absorbed above the critical temperature (Inden; Hillert and Jarl,
// Calphad 2 (1978) 227). With tau = T / Tc the function g(tau) of the contribution is
//   1 + MAGPOLY1 / tau + MAGPOLY2 tau^3 + MAGPOLY3 tau^9 + MAGPOLY4 tau^15       below tau = 1,
//   MAGPOLY5 tau^-5 + MAGPOLY6 tau^-15 + MAGPOLY7 tau^-25                          above,
// with D = 518/1125 + 11692/15975 (1/p - 1) normalising it.
#include "data/derived_data.h"
#include "records/constituent_data.h"

namespace phasica {

void MAGCONST(int constituent) {
  const double inverse = 1 / MAGSTRF[constituent];
  const double D = 518.0 / 1125 + 11692.0 / 15975 * (inverse - 1);
  const double c = -1 / D;
  const double b = c * (inverse - 1) * 474 / 497;
  MAGPOLY[constituent] = {c * inverse * 79 / 140, b / 6, b / 135, b / 600, c / 10, c / 315, c / 1500};
}

}  // namespace phasica
