// The equation of state of water of Haar, Gallagher and Kell: its Helmholtz function, the density at
// given T and P on either branch, the saturation densities, and H2OPROPS, which also chooses the
// critical-region equation near the critical point. The dielectric constant of Johnson and Norton.
//
// Haar, Gallagher and Kell, NBS/NRC Steam Tables (1984), appendix A. Densities in g/cm3, pressures
// in MPa, energies in J/g; F = R T / M with the library's R = 8.31451 and M = 18.0154.
#include "models/aqueous/water.h"

#include <algorithm>
#include <cmath>

#include "records/constants.h"
#include "records/model_state.h"

namespace phasica {
namespace {

constexpr double T0 = waterCriticalTemperature;   ///< K, the reducing temperature of the base function
constexpr double atmosphere = 0.101325;           ///< MPa
constexpr double lnSmallest = -172.693881974553;  ///< ln(1e-75): below this an exponential is left out

// ---- Base function: a hard-sphere term with a virial correction.
constexpr double alpha = 11;
constexpr double beta = 133.0 / 3;
constexpr double gamma = 3.5;

// ---- Residual function: 36 terms g v^l (1 - e^-rho)^k / k, v = T0 / T.
struct ResidualTerm {
  int k;
  int l;
  double g;  ///< J/g
};
constexpr std::array<ResidualTerm, 36> residualTerms{{
    {1, 1, -530.62968529023}, {1, 2, 2274.4901424408},  {1, 4, 787.79333020687},  {1, 6, -69.830527374994},
    {2, 1, 17863.832875422},  {2, 2, -39514.731563338}, {2, 4, 33803.884280753},  {2, 6, -13855.050202703},
    {3, 1, -256374.3661326},  {3, 2, 482125.75981415},  {3, 4, -341830.1696966},  {3, 6, 122231.56417448},
    {4, 1, 1179743.3655832},  {4, 2, -2173481.0110373}, {4, 4, 1082995.216862},   {4, 6, -254419.98064049},
    {5, 1, -3137777.4947767}, {5, 2, 5291191.0757704},  {5, 4, -1380257.7177877}, {5, 6, -251099.14369001},
    {6, 1, 4656182.6115608},  {6, 2, -7275277.3275387}, {6, 4, 417742.46148294},  {6, 6, 1401635.8244614},
    {7, 1, -3155523.1392127}, {7, 2, 4792966.6384584},  {7, 4, 409126.64781209},  {7, 6, -1362636.9388386},
    {9, 1, 696252.20862664},  {9, 2, -1083490.0096447}, {9, 4, -227228.27401688}, {9, 6, 383654.8600066},
    {3, 0, 6883.3257944332},  {3, 3, 21757.245522644},  {1, 3, -2662.794482977},  {5, 3, -70730.418082074},
}};
constexpr int largestResidualPower = 9;

/// Four terms g dd^m exp(-alpha dt^2 - beta dd^n), dd = rho / rho0 - 1, dt = T / T0 - 1, which shape
/// the critical region (the first three) and the dense liquid (the last). The book calls the
/// coefficient of the temperature term beta and that of the density term alpha.
struct AdditionalTerm {
  double g;      ///< J/g
  double rho0;   ///< g/cm3
  double T0;     ///< K
  double alpha;  ///< of dt^2
  double beta;   ///< of dd^n
  int n;
  int m;
};
constexpr std::array<AdditionalTerm, 4> additionalTerms{{
    {-0.225, 0.319, 640, 20000, 34, 2, 0},
    {-1.68, 0.319, 640, 20000, 40, 2, 2},
    {0.055, 0.319, 641.6, 40000, 30, 2, 0},
    {-93, 1.55, 270, 25, 1050, 4, 0},
}};

// ---- Ideal gas: f = -(C1/tau + C2) ln tau - 1 - sum_{i=3..18} C_i tau^(i-6), tau = T/100.
constexpr std::array<double, 18> idealGas{
    19.730271018,      20.9662681977,      -0.483429455355,   6.05743189245,   22.56023885,
    -9.87532442,       -4.3135538513,      0.458155781,       -0.047754901883, 0.0041238460633,
    -0.00027929052852, 1.4481695261e-05,   -5.6473658748e-07, 1.6200446e-08,   -3.303822796e-10,
    4.51916067368e-12, -3.70734122708e-14, 1.37546068238e-16};

// ---- Zero point of G/RT: the enthalpy of the elements at 298.15 K, as the data-files count it.
constexpr double zeroPointConstant = 7.6180802;
constexpr double zeroPointByT = 4328.455039;  ///< K
/// G0 = -(3.5144 T + 15971) J/g.
double zeroPointEnergy(double T) { return -(3.5144 * T + 15971); }

// ---- The density solve (the library's own recipe). Below about 450 K the equation has false roots
// with dP/drho > 0 inside the two-phase region, near 0.23 to 0.39 g/cm3; each branch is therefore
// approached from outside, and a branch on which dP/drho <= 0 is met has no root.
constexpr double largestRise = 1.0 / 8;  ///< of the relative step s, rho := rho (1 - s): -s at most
constexpr double largestFall = 1.0 / 9;  ///< s at most
constexpr double densityTolerance = 1e-12;
constexpr int maxDensityPasses = 200;

double liquidStart(double T) { return std::max(1.11 - 0.0004 * T, 0.5); }
double vapourStart(double P, double F) { return std::min(P / F, 0.001); }

/// The root of P(rho) = P reached from rho by damped Newton steps; nothing when dP/drho <= 0 is met,
/// when the pole is reached, or when the steps have not converged within the passes.
struct Root {
  double rho;
  double g;
};
std::optional<Root> solveBranch(double P, double rho) {
  for (int pass = 1; pass <= maxDensityPasses; ++pass) {
    const std::optional<HgkPoint> at = hgkAt(rho);
    if (!at || !(at->dPdrho > 0)) return std::nullopt;
    const double s = std::clamp((at->P - P) / (rho * at->dPdrho), -largestRise, largestFall);
    if (!std::isfinite(s)) return std::nullopt;
    // At the last density the equation is short of P by at most 1e-12 rho dP/drho; g is taken on to P
    // by the volume, g + (P - P(rho)) / (rho F), so that differences of G over small steps of P hold.
    if (std::abs(s) <= densityTolerance) return Root{rho, at->g + (P - at->P) / (rho * H2OSTATE.at.F)};
    rho *= 1 - s;
  }
  return std::nullopt;
}

std::optional<Root> solveOnBranch(double P, WaterBranch branch) {
  if (!(P > 0)) return std::nullopt;
  const WaterTemperature& t = H2OSTATE.at;
  return solveBranch(P, branch == WaterBranch::liquid ? liquidStart(t.T) : vapourStart(P, t.F));
}

// ---- Saturation densities.
/// Vapour pressure after Haar, Gallagher and Kell, from 314 K: P = 22.093 exp(sum a_i |1 - theta|^((i+1)/2)
/// / theta) MPa, theta = T / 647.073.
constexpr std::array<double, 8> vapourPressure{-7.8889166, 2.5514255, -6.716169,  33.239495,
                                               -105.38479, 174.35319, -148.39348, 48.631602};
constexpr double vapourPressureFrom = 314;  ///< K
/// From here the saturation densities follow rho_c +- 0.657128 (1 - theta)^0.325.
constexpr double scalingLawFrom = 646.3;            ///< K
constexpr double scalingCriticalDensity = 0.32189;  ///< g/cm3
constexpr double saturationTolerance = 1e-4;        ///< of gl - gv
constexpr int maxSaturationPasses = 100;

double firstSaturationPressure(double T, double Tref) {
  const double theta = T / T0;
  if (Tref >= vapourPressureFrom) {
    const double d = std::abs(1 - theta);
    double sum = 0;
    for (int i = 1; i <= 8; ++i) sum += vapourPressure[i - 1] * std::pow(d, (i + 1) / 2.0);
    return 22.093 * std::exp(sum / theta);
  }
  return 0.1 * std::exp(6.3573118 - 8858.843 / T + 607.56335 * std::pow(T, -0.6));
}

// ---- Choice of the critical-region equation, on the reference state (K, MPa): two lines through
// the boundary pressures of the published equation (with its own Tc = 647.067 K) at 643 and 645.3 K.
constexpr double bandFrom = 643;  ///< K
constexpr double bandTo = 695;    ///< K
constexpr double lowerLineAt643 = 20.994569113594;
constexpr double lowerLineSlope = 0.17577751704627;  ///< MPa/K
constexpr double upperLineAt645 = 21.581405787526;
constexpr double upperLineSlope = 0.38029364612623;  ///< MPa/K
constexpr double upperLineFrom = 645.3;              ///< K

}  // namespace

void setWaterTemperature(double T) {
  WaterTemperature& t = H2OSTATE.at;
  t.T = T;
  t.reduced = T / T0;
  const double v = T0 / T;
  t.inversePowers[0] = 1;
  for (std::size_t n = 1; n < t.inversePowers.size(); ++n) t.inversePowers[n] = t.inversePowers[n - 1] * v;
  const std::array<double, 7>& vn = t.inversePowers;
  t.b = 0.7478629 - 0.3540782 * std::log(t.reduced) + 0.007159876 * vn[3] - 0.003528426 * vn[5];
  t.B = 1.1278334 - 0.5944001 * v - 5.010996 * vn[2] + 0.63684256 * vn[4];
  t.F = gasConstant * T / waterMolarMass;
}

std::optional<HgkPoint> hgkAt(double rho) {
  const WaterTemperature& t = H2OSTATE.at;
  const double F = t.F;

  // Base function, y = b rho / 4.
  const double y = t.b * rho / 4;
  if (!(y < 1) || !(rho > 0)) return std::nullopt;
  const double oneLess = 1 - y;
  const double virial = 4 * (t.B / t.b - gamma);
  const double hardSphere = (1 + alpha * y + beta * y * y) / (oneLess * oneLess * oneLess);
  const double z = hardSphere + virial * y;
  const double dzdy =
      (alpha + 2 * beta * y) / (oneLess * oneLess * oneLess) + 3 * hardSphere / oneLess + virial;
  const double base = std::log(rho * F / oneLess / atmosphere) - (beta - 1) / oneLess +
                      (alpha + beta + 1) / (2 * oneLess * oneLess) + virial * y - (alpha - beta + 3) / 2;

  // Residual function and its first two density derivatives.
  const double e = std::exp(-rho);
  const double E = 1 - e;  // 1 - e^-rho
  std::array<double, largestResidualPower + 1> En{};
  En[0] = 1;
  for (std::size_t k = 1; k < En.size(); ++k) En[k] = En[k - 1] * E;
  double A = 0, dA = 0, d2A = 0;
  for (const ResidualTerm& term : residualTerms) {
    const double c = term.g * t.inversePowers[static_cast<std::size_t>(term.l)];
    const auto k = static_cast<std::size_t>(term.k);
    A += c * En[k] / term.k;
    dA += c * En[k - 1] * e;
    d2A += c * ((k > 1 ? (term.k - 1) * En[k - 2] * e : 0) - En[k - 1]) * e;
  }
  for (const AdditionalTerm& term : additionalTerms) {
    const double dd = rho / term.rho0 - 1;
    const double dt = t.T / term.T0 - 1;
    const double ddn = std::pow(dd, term.n);
    const double exponent = -term.alpha * dt * dt - term.beta * ddn;
    // Also at rho = rho0 (dd = 0), where the term and its derivatives are as smooth as beside it.
    if (exponent <= lnSmallest) continue;
    const double c = term.g * std::exp(exponent);
    // phi = dd^m e^(-beta dd^n) and its derivatives in dd.
    const double m = term.m, n = term.n, nb = n * term.beta;
    const double ddm = std::pow(dd, term.m);
    const double phi1 = (term.m > 0 ? m * std::pow(dd, term.m - 1) : 0) - nb * ddm * std::pow(dd, term.n - 1);
    const double phi2 = (term.m > 1 ? m * (m - 1) * std::pow(dd, term.m - 2) : 0) -
                        nb * (2 * m + n - 1) * ddm * std::pow(dd, term.n - 2) +
                        nb * nb * ddm * std::pow(dd, 2 * term.n - 2);
    A += c * ddm;
    dA += c * phi1 / term.rho0;
    d2A += c * phi2 / (term.rho0 * term.rho0);
  }

  HgkPoint point{.P = rho * F * z + rho * rho * dA,
                 .dPdrho = F * (z + y * dzdy) + 2 * rho * dA + rho * rho * d2A,
                 .g = base + z + (A + rho * dA) / F};
  if (!std::isfinite(point.P) || !std::isfinite(point.dPdrho) || !std::isfinite(point.g)) return std::nullopt;
  return point;
}

double hgkIdealGas() {
  const double tau = H2OSTATE.at.T / 100;
  double sum = 0;
  double power = 1 / (tau * tau * tau);  // tau^(i-6) from i = 3
  for (std::size_t i = 3; i <= idealGas.size(); ++i) {
    sum += idealGas[i - 1] * power;
    power *= tau;
  }
  return -(idealGas[0] / tau + idealGas[1]) * std::log(tau) - 1 - sum;
}

bool HGKHELM(double T, double P, WaterBranch preferred) {
  setWaterTemperature(T);
  const WaterBranch other = preferred == WaterBranch::liquid ? WaterBranch::vapour : WaterBranch::liquid;
  std::optional<Root> root = solveOnBranch(P, preferred);
  if (!root) root = solveOnBranch(P, other);
  if (!root) return false;
  H2OSTATE.rho = root->rho;
  H2OSTATE.g = root->g;
  return true;
}

std::optional<SaturationDensities> H2ODENS() {
  const double T = H2OSTATE.at.T;
  const double Tref = TPREF.T;
  if (Tref >= scalingLawFrom) {
    if (Tref >= T0) return SaturationDensities{0, 0, 0};
    const double spread = 0.657128 * std::pow(std::max(0.0, 1 - H2OSTATE.at.reduced), 0.325);
    return SaturationDensities{scalingCriticalDensity + spread, scalingCriticalDensity - spread, 0};
  }
  // Newton steps on the saturation pressure until liquid and vapour have the same Gibbs energy:
  // d(gl - gv)/dP = (1/rho_l - 1/rho_v)/F.
  double P = firstSaturationPressure(T, Tref);
  const double F = H2OSTATE.at.F;
  for (int pass = 1; pass <= maxSaturationPasses; ++pass) {
    const std::optional<Root> liquid = solveOnBranch(P, WaterBranch::liquid);
    const std::optional<Root> vapour = solveOnBranch(P, WaterBranch::vapour);
    if (!liquid || !vapour || !(liquid->rho > vapour->rho)) return std::nullopt;
    const double difference = liquid->g - vapour->g;
    if (std::abs(difference) < saturationTolerance) return SaturationDensities{liquid->rho, vapour->rho, P};
    P += difference * F * liquid->rho * vapour->rho / (liquid->rho - vapour->rho);
    if (!(P > 0) || !std::isfinite(P)) return std::nullopt;
  }
  return std::nullopt;
}

bool inCriticalBand(double Tref, double Pref) {
  if (Tref < bandFrom || Tref >= bandTo) return false;
  if (Pref < lowerLineAt643 + lowerLineSlope * (Tref - bandFrom)) return false;
  if (Pref < upperLineAt645 + upperLineSlope * (Tref - upperLineFrom)) return true;
  return Tref < upperLineFrom && Pref <= criticalBoundary(Tref).P;
}

bool H2OPROPS(WaterBranch preferred, double P, double T) {
  // The reference state in MPa; the band is chosen there so that no derivative crosses its edge.
  const bool critical = inCriticalBand(TPREF.T, 0.1 * TPREF.P) && H2OCRIT(T, P);
  H2OSTATE.critical = critical;
  if (critical) return true;
  if (!HGKHELM(T, P, preferred)) return false;
  const double F = H2OSTATE.at.F;
  H2OSTATE.GRT = zeroPointEnergy(T) / F + H2OSTATE.g + zeroPointConstant + zeroPointByT / T + hgkIdealGas();
  H2OSTATE.VRT = 0.001 / (H2OSTATE.rho * F);
  return true;
}

double dielectricConstant(double T, double rho) {
  // eps = 1 + a1 rho + a2 rho^2 + a3 rho^3 + a4 rho^4, t = T / 298.15.
  const double t = T / standardTemperature;
  const double a1 = 14.70333593 / t;
  const double a2 = 212.8462733 / t - 115.4445173 + 19.55210915 * t;
  const double a3 = -83.30347980 / t + 32.13240048 * t - 6.694098645 * t * t;
  const double a4 = -37.86202045 / (t * t) + 68.87359646 / t - 27.29401652;
  return 1 + rho * (a1 + rho * (a2 + rho * (a3 + rho * a4)));
}

}  // namespace phasica
