#include "support/quadruplet_entropy.h"

#include <cmath>

#include "records/solution_data.h"
#include "records/system.h"

namespace phasica::test {

double quadrupletEntropy(int p, const std::vector<double>& n) {
  const PhaseRange& range = PHRANGE[p];
  const auto amount = [&](int J) { return n[static_cast<std::size_t>(J - range.first)]; };
  double total = 0;
  PerSpecies<double> N{};
  PerSpecies<double> Y{};
  PerConstituent<double> Npair{};
  for (const int J : range.all()) {
    total += amount(J);
    for (const int m : upTo(4)) {
      const int c = m <= 2 ? 1 : 2;
      N[c][QUADSP[J][m]] += amount(J) / QUADZ[J][m];
      Y[c][QUADSP[J][m]] += amount(J) / 2;
      Npair[QUADPR[J][m]] += amount(J);
    }
  }
  const auto Yof = [&](int c, int i) { return Y[c][i] / total; };
  double G = 0;
  for (const int c : {1, 2}) {
    double sum = 0;
    for (const int i : speciesOn(p, c)) sum += N[c][i];
    for (const int i : speciesOn(p, c)) G += N[c][i] * std::log(N[c][i] / sum);
  }
  for (const int J : range.all()) {
    const auto& sp = QUADSP[J];
    const double C = (sp[1] != sp[2] ? 2 : 1) * (sp[3] != sp[4] ? 2 : 1);
    double random = C;
    for (const int m : upTo(4)) random *= Npair[QUADPR[J][m]] / (4 * total) / Yof(m <= 2 ? 1 : 2, sp[m]);
    G += amount(J) * std::log(amount(J) / total / random);
  }
  for (const int r : range.unmarked()) {
    const double X = Npair[r] / (4 * total);
    G += Npair[r] * std::log(X / (Yof(1, SLSPEC[r][1]) * Yof(2, SLSPEC[r][2]))) / HDRREAL[p];
  }
  return G;
}

}  // namespace phasica::test
