// The Helmholtz function of water, A = A_base + A_residual + A_ideal, and its solution for the density.
#include "models/fluids/hgk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "records/constants.h"

namespace phasica {
namespace {

constexpr double atmosphere = 0.101325;  ///< MPa

/// g (Tc/T)^l (1 - exp(-rho))^k / k
struct ResidualTerm {
  int k;
  int l;
  double g;
};
constexpr int highestK = 9;
constexpr int highestL = 6;
constexpr ResidualTerm residualTerms[] = {
    {1, 1, -530.62968529023}, {1, 2, 2274.4901424408},  {1, 4, 787.79333020687},  {1, 6, -69.830527374994},
    {2, 1, 17863.832875422},  {2, 2, -39514.731563338}, {2, 4, 33803.884280753},  {2, 6, -13855.050202703},
    {3, 1, -256374.3661326},  {3, 2, 482125.75981415},  {3, 4, -341830.1696966},  {3, 6, 122231.56417448},
    {4, 1, 1179743.3655832},  {4, 2, -2173481.0110373}, {4, 4, 1082995.216862},   {4, 6, -254419.98064049},
    {5, 1, -3137777.4947767}, {5, 2, 5291191.0757704},  {5, 4, -1380257.7177877}, {5, 6, -251099.14369001},
    {6, 1, 4656182.6115608},  {6, 2, -7275277.3275387}, {6, 4, 417742.46148294},  {6, 6, 1401635.8244614},
    {7, 1, -3155523.1392127}, {7, 2, 4792966.6384584},  {7, 4, 409126.64781209},  {7, 6, -1362636.9388386},
    {9, 1, 696252.20862664},  {9, 2, -1083490.0096447}, {9, 4, -227228.27401688}, {9, 6, 383654.8600066},
    {3, 0, 6883.3257944332},  {3, 3, 21757.245522644},  {1, 3, -2662.794482977},  {5, 3, -70730.418082074}};

/// g dd^m exp(-alpha dt^2 - beta dd^n) with dd = rho/density - 1 and dt = T/temperature - 1: three
/// corrections around the critical point and one for the cold, strongly compressed liquid.
struct LocalTerm {
  double g, density, temperature, alpha, beta;
  int n, m;
};
constexpr LocalTerm localTerms[] = {{-0.225, 0.319, 640, 20000, 34, 2, 0},
                                    {-1.68, 0.319, 640, 20000, 40, 2, 2},
                                    {0.055, 0.319, 641.6, 40000, 30, 2, 0},
                                    {-93, 1.55, 270, 25, 1050, 4, 0}};

/// A function with its first two derivatives.
struct Curve {
  double value, slope, curvature;
};

/// x^n for n = 0, 2 or 4.
Curve evenPower(double x, int n) {
  if (n == 0) return {1, 0, 0};
  const double lower = n == 4 ? x * x : 1;
  return {lower * x * x, n * lower * x, n * (n - 1) * lower};
}

/// The equation at one temperature, as a function of the density rho.
class Isotherm {
 public:
  explicit Isotherm(double T) : T_{T}, RT_{specificRT(T)} {
    const double v = waterCriticalTemperature / T;
    covolume_ = 0.3540782 * std::log(v) + polynomial(v, {0.7478629, 0, 0, 0.007159876, 0, -0.003528426});
    virial_ = polynomial(v, {1.1278334, -0.5944001, -5.010996, 0, 0.63684256});
    std::array<double, highestL + 1> powers{1};
    for (std::size_t l = 1; l < powers.size(); ++l) powers[l] = powers[l - 1] * v;
    for (const auto& [k, l, g] : residualTerms) weights_[k] += g * powers[static_cast<std::size_t>(l)];
  }

  HgkState at(double rho) const {
    const Curve A = residual(rho);
    const double y = covolume_ * rho / 4;
    const double x = 1 / (1 - y);
    const double attraction = 4 * y * (virial_ / covolume_ - gamma);
    const double repulsion = (1 + (alpha + beta * y) * y) * cube(x);
    const double z = repulsion + attraction;  // the compressibility factor of the base function
    const double ydzdy = y * ((alpha + 2 * beta * y) * cube(x) + 3 * repulsion * x) + attraction;
    const double base = std::log(rho * RT_ * x / atmosphere) - (beta - 1) * x +
                        (alpha + beta + 1) * x * x / 2 + attraction - (alpha - beta + 3) / 2;
    return {.density = rho,
            .P = rho * (RT_ * z + rho * A.slope),
            .slope = RT_ * (z + ydzdy) + rho * (2 * A.slope + rho * A.curvature),
            .g = base + z + (A.value + rho * A.slope) / RT_};
  }

 private:
  static constexpr double alpha = 11, beta = 133.0 / 3, gamma = 3.5;

  Curve residual(double rho) const {
    const double z = -std::expm1(-rho);
    double series = 0, byZ = 0, byZ2 = 0;
    for (const int k : upTo(highestK).descending()) {
      series = (series + weights_[k] / k) * z;
      byZ2 = byZ2 * z + byZ;
      byZ = byZ * z + weights_[k];
    }
    Curve A{series, (1 - z) * byZ, (1 - z) * ((1 - z) * byZ2 - byZ)};
    for (const LocalTerm& term : localTerms) addLocalTerm(term, rho, A);
    return A;
  }

  void addLocalTerm(const LocalTerm& term, double rho, Curve& A) const {
    const double dd = rho / term.density - 1;
    const Curve w = evenPower(dd, term.m);
    const Curve q = evenPower(dd, term.n);
    const double exponent = -term.alpha * square(T_ / term.temperature - 1) - term.beta * q.value;
    if (exponent <= logFloor) return;
    const double height = term.g * std::exp(exponent);
    const double decay = term.beta * q.slope;
    A.value += height * w.value;
    A.slope += height * (w.slope - w.value * decay) / term.density;
    A.curvature += height *
                   (w.curvature - 2 * w.slope * decay + w.value * (square(decay) - term.beta * q.curvature)) /
                   square(term.density);
  }

  double T_;
  double RT_;
  double covolume_;                    ///< b(T), cm3/g
  double virial_;                      ///< B(T), cm3/g
  Array<double, highestK> weights_{};  ///< sum of g (Tc/T)^l over the residual terms of each k
};

/// The density from which a branch is approached. Below 450 K the equation has false roots inside the
/// two-phase region, so the start lies well outside the saturated liquid or vapour.
double H2ODENS(double T, double P, WaterBranch branch) {
  return branch == WaterBranch::liquid ? std::max(1.11 - 0.0004 * T, 0.5)
                                       : std::min(P / specificRT(T), 0.001);
}

/// Newton's method in steps too short to leap over a spinodal. Meeting one means that the branch ends
/// before it reaches P.
std::optional<HgkState> followBranch(const Isotherm& isotherm, double P, double rho) {
  constexpr int maxPasses = 200;
  constexpr double tolerance = 1e-12;
  constexpr double pressureNoise = 1e-12;  // ends the search where the isotherm is flat
  for (int pass = 0; pass < maxPasses; ++pass) {
    const HgkState state = isotherm.at(rho);
    if (!(state.slope > 0)) break;
    const double step = (P - state.P) / (rho * state.slope);
    if (std::abs(step) <= tolerance || std::abs(P - state.P) <= pressureNoise * P) return state;
    rho *= 1 + std::clamp(step, -1.0 / 9, 1.0 / 8);
  }
  return std::nullopt;
}

}  // namespace

double specificRT(double T) { return gasConstant * T / waterMolarMass; }

double hgkIdealGas(double T) {
  const double tau = T / 100;
  const double series = polynomial(
      tau, {-0.483429455355, 6.05743189245, 22.56023885, -9.87532442, -4.3135538513, 0.458155781,
            -0.047754901883, 0.0041238460633, -0.00027929052852, 1.4481695261e-05, -5.6473658748e-07,
            1.6200446e-08, -3.303822796e-10, 4.51916067368e-12, -3.70734122708e-14, 1.37546068238e-16});
  return -(19.730271018 / tau + 20.9662681977) * std::log(tau) - 1 - series / cube(tau);
}

HgkState hgkState(double T, double density) { return Isotherm{T}.at(density); }

HgkState HGKHELM(double T, double P, WaterBranch preferred) {
  P = std::max(P, tiny);
  const double RT = specificRT(T);
  const Isotherm isotherm{T};
  const WaterBranch other = preferred == WaterBranch::liquid ? WaterBranch::vapour : WaterBranch::liquid;
  for (const WaterBranch branch : {preferred, other}) {
    if (std::optional<HgkState> root = followBranch(isotherm, P, H2ODENS(T, P, branch))) {
      root->g += (P - root->P) / (root->density * RT);  // dG = V dP: keeps numerical derivatives smooth
      return *root;
    }
  }
  return {.density = P / RT, .P = P, .slope = RT, .g = std::log(P / atmosphere) + 1};
}

}  // namespace phasica
