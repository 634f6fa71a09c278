// The test programs' own user hooks: see user_hooks.h.
#include "support/user_hooks.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "phasica.h"

namespace phasica::test {
namespace {

HookModel model = HookModel::empty;
HookCalls counted;

/// The energy of one term of the known models at the fractions x (x[0] the phase's first constituent),
/// with its slopes by each fraction; false when the term names no constituent of the phase.
bool knownTerm(int order, const int32_t* members, double L, const double* x, int count, double& G,
               double* slopes) {
  const int n = order;
  if (n < 1 || n > 4) return false;
  for (int k = 0; k < (n == 2 ? 2 : n); ++k) {
    if (members[k] < 1 || members[k] > count) return false;
  }
  const int a = members[0] - 1;
  if (n == 1) {
    G = x[a] * L;
    slopes[a] = L;
    return true;
  }
  if (n == 2) {
    const int b = members[1] - 1;
    const int power = members[2];
    const double difference = x[a] - x[b];
    const double series = L * std::pow(difference, power);
    const double slope = power == 0 ? 0.0 : L * power * std::pow(difference, power - 1);  // d series / dx_a
    G = x[a] * x[b] * series;
    slopes[a] = x[b] * series + x[a] * x[b] * slope;
    slopes[b] = x[a] * series - x[a] * x[b] * slope;
    return true;
  }
  G = L;
  for (int k = 0; k < n; ++k) G *= x[members[k] - 1];
  for (int k = 0; k < n; ++k) {
    double others = L;
    for (int l = 0; l < n; ++l) {
      if (l != k) others *= x[members[l] - 1];
    }
    slopes[members[k] - 1] += others;
  }
  return true;
}

/// The aqueous model: the excess G/RT of 1 kg of solvent W = -(4/3) A I^3/2 (the limiting law of Debye
/// and Hueckel) + sum over the terms of L m_a m_b. With ln(gamma_i) = dW/dm_i and (phi - 1) m = sum_i m_i
/// dW/dm_i - W: the phase call gives -A sqrt(I) z^2 and -(2/3) A I^3/2 / m, a term L m_b, L m_a and
/// L m_a m_b / m.
void aqueousModel(int order, const int32_t* members, double L, const double* m, int count, double A, double I,
                  double total, double& zSquared, double* lnGamma, double& osmotic) {
  if (order == 0) {
    zSquared = -A * std::sqrt(I);
    if (total > 0) osmotic = -2.0 / 3 * A * I * std::sqrt(I) / total;
    return;
  }
  if (order != 2 || members[0] < 2 || members[0] > count || members[1] < 2 || members[1] > count) return;
  const int a = members[0] - 1;
  const int b = members[1] - 1;
  lnGamma[a] += L * m[b];
  lnGamma[b] += L * m[a];
  if (total > 0) osmotic = L * m[a] * m[b] / total;
}

}  // namespace

HostModels::HostModels(HookModel m) {
  model = m;
  counted = {};
}
HostModels::~HostModels() { model = HookModel::empty; }
const HookCalls& HostModels::calls() { return counted; }
void HostModels::forgetCalls() { counted = {}; }

}  // namespace phasica::test

using phasica::test::aqueousModel;
using phasica::test::counted;
using phasica::test::HookModel;
using phasica::test::knownTerm;
using phasica::test::model;

extern "C" {

void USERGX(const int32_t* order, const int32_t* member1, const int32_t* member2, const int32_t* member3,
            const int32_t* member4, const double* value, const double* /*P*/, const double* /*T*/,
            const double* /*standardG*/, const double* /*volumes*/, const double* fractions,
            const char* /*model*/, int32_t /*modelLength*/, const int32_t* count, double* G, double* dGdx) {
  ++counted.excess;
  if (model == HookModel::throws) throw std::runtime_error("the host's excess model failed");
  if (model == HookModel::empty) return;
  const int32_t members[] = {*member1, *member2, *member3, *member4};
  knownTerm(*order, members, *value, fractions, *count, *G, dGdx);
}

void USERGP(const int32_t* order, const int32_t* member1, const int32_t* member2, const int32_t* member3,
            const int32_t* member4, const double* value, const double* /*P*/, const double* /*T*/,
            double* /*standardG*/, const double* /*volumes*/, const double* compositions,
            const double* /*charges*/, const char* code, int32_t /*modelLength*/, const int32_t* count,
            const double* aqueous, const double* ionicStrength, const double* totalMolality, double* zSquared,
            double* lnGamma, double* osmotic) {
  ++counted.solution;
  if (model == HookModel::throws) throw std::runtime_error("the host's solution model failed");
  if (model == HookModel::empty) return;
  const int32_t members[] = {*member1, *member2, *member3, *member4};
  const int n = *count;
  if (code[3] == 'Z' && !(code[0] == 'U' && code[1] == 'S' && code[2] == 'P')) {
    aqueousModel(*order, members, *value, compositions, n, aqueous[0], *ionicStrength, *totalMolality,
                 *zSquared, lnGamma, *osmotic);
    return;
  }
  if (*order == 0) return;
  double G = 0;
  double slopes[30] = {};
  if (n > 30 || !knownTerm(*order, members, *value, compositions, n, G, slopes)) return;
  double mean = 0;  // sum_j x_j dG/dx_j
  for (int j = 0; j < n; ++j) mean += compositions[j] * slopes[j];
  for (int i = 0; i < n; ++i) lnGamma[i] = G + slopes[i] - mean;
  *osmotic = 0.25;
}

void USERGG(const int32_t* i, const int32_t* j, const double* P, const double* T, const double* /*acentric*/,
            const double* /*Pc*/, const double* /*Tc*/, const double* Vc, const char* /*model*/,
            int32_t /*modelLength*/, const int32_t* /*count*/, double* b) {
  counted.gasPairs.emplace_back(*i, *j);
  if (model == HookModel::empty) return;
  const double B = -(Vc[*i - 1] + Vc[*j - 1]) / 2;  // cm3/mol
  *b = B * 0.1 * *P / (8.31451 * *T);               // B P/(R T), with 1 cm3 bar = 0.1 J
}

}  // extern "C"
