/* A host with models of its own, linked against the shared library as a user's program is: the library
 * calls the host's USERGX, USERGP and USERGG in place of its own empty hooks. A regular solution of the
 * host's gives the equilibrium of the library's Redlich-Kister liquid with the same terms, and a gas of
 * the host's second virial coefficients has the volume RT/P + B. */
#include "host_calls.h"

static int excessCalls = 0;
static int solutionCalls = 0;
static int gasCalls = 0;

static void expectTrue(const char* what, int holds) {
  if (holds) return;
  printf("FAILED: %s\n", what);
  ++failures;
}

/* The term x_a x_b L (x_a - x_b)^k of two members a, b and the power k, with its slopes. */
static int redlichKister(int32_t order, const int32_t* a, const int32_t* b, const int32_t* k, double L,
                         const double* x, double* G, double* slopeA, double* slopeB) {
  double difference, series, slope;
  if (order != 2) return 0;
  difference = x[*a - 1] - x[*b - 1];
  series = L * pow(difference, *k);
  slope = *k == 0 ? 0.0 : L * *k * pow(difference, *k - 1);
  *G = x[*a - 1] * x[*b - 1] * series;
  *slopeA = x[*b - 1] * series + x[*a - 1] * x[*b - 1] * slope;
  *slopeB = x[*a - 1] * series - x[*a - 1] * x[*b - 1] * slope;
  return 1;
}

void USERGX(const int32_t* order, const int32_t* member1, const int32_t* member2, const int32_t* member3,
            const int32_t* member4, const double* value, const double* P, const double* T,
            const double* standardG, const double* volumes, const double* fractions, const char* model,
            int32_t modelLength, const int32_t* count, double* G, double* dGdx) {
  (void)member4, (void)P, (void)T, (void)standardG, (void)volumes, (void)model, (void)modelLength,
      (void)count;
  ++excessCalls;
  redlichKister(*order, member1, member2, member3, *value, fractions, G, &dGdx[*member1 - 1],
                &dGdx[*member2 - 1]);
}

/* The same energy, handed back as ln(gamma) of the two constituents. */
void USERGP(const int32_t* order, const int32_t* member1, const int32_t* member2, const int32_t* member3,
            const int32_t* member4, const double* value, const double* P, const double* T, double* standardG,
            const double* volumes, const double* compositions, const double* charges, const char* model,
            int32_t modelLength, const int32_t* count, const double* aqueous, const double* ionicStrength,
            const double* totalMolality, double* zSquared, double* lnGamma, double* osmotic) {
  double G = 0, slopeA = 0, slopeB = 0, mean;
  const double* x = compositions;
  (void)member4, (void)P, (void)T, (void)standardG, (void)volumes, (void)charges, (void)model,
      (void)modelLength, (void)count, (void)aqueous, (void)ionicStrength, (void)totalMolality, (void)zSquared,
      (void)osmotic;
  ++solutionCalls;
  if (!redlichKister(*order, member1, member2, member3, *value, x, &G, &slopeA, &slopeB)) return;
  mean = x[*member1 - 1] * slopeA + x[*member2 - 1] * slopeB;
  lnGamma[*member1 - 1] = G + slopeA - mean;
  lnGamma[*member2 - 1] = G + slopeB - mean;
}

/* B_ij = -(Vc_i + Vc_j)/2, cm3/mol. */
void USERGG(const int32_t* i, const int32_t* j, const double* P, const double* T, const double* acentric,
            const double* Pc, const double* Tc, const double* Vc, const char* model, int32_t modelLength,
            const int32_t* count, double* b) {
  (void)acentric, (void)Pc, (void)Tc, (void)model, (void)modelLength, (void)count;
  ++gasCalls;
  *b = -(Vc[*i - 1] + Vc[*j - 1]) / 2 * 0.1 * *P / (8.31451 * *T);
}

/* The activities of Cu and Ag in each of the three liquids alone: the Redlich-Kister liquid, and the
 * host's excess and solution models of the same terms. */
static void regularSolution(void) {
  static const char* liquids[] = {"LIQUID_RK", "LIQUID_UX", "LIQUID_UP"};
  double activities[3][2];
  int k, other;
  for (k = 0; k < 3; ++k) {
    if (!load("cu-ag-regular.dat")) return;
    for (other = 0; other < 3; ++other) {
      const int32_t phase = phaseNamed(liquids[other]);
      int32_t error = 0;
      const char* state = other == k ? "ENTERED" : "ELIMINATED";
      QXTQCSP(&phase, state, (int32_t)strlen(state), &error);
      status(error, "TQCSP");
    }
    set("T", 0, 1400);
    set("IA", 1, 0.3); /* Cu */
    set("IA", 2, 0.7); /* Ag */
    calculate();
    activities[k][0] = result("AC", phaseNamed(liquids[k]), 1);
    activities[k][1] = result("AC", phaseNamed(liquids[k]), 2);
  }
  expectTrue("the terms make the liquid far from ideal", fabs(activities[0][1] / 0.7 - 1) > 0.05);
  for (k = 1; k < 3; ++k) {
    expectNear(liquids[k], activities[k][0], activities[0][0], 1e-9);
    expectNear(liquids[k], activities[k][1], activities[0][1], 1e-9);
  }
  expectTrue("the host's USERGX was called", excessCalls > 0);
  expectTrue("the host's USERGP was called", solutionCalls > 0);
}

/* Pure CO2 (Vc = 94.07 cm3/mol in the data-file) at 300 K and 10 bar: V = RT/P + B. */
static void realGas(void) {
  if (!load("user-gas.dat")) return;
  set("T", 0, 300);
  set("P", 0, 10);
  set("IA", 1, 1.0); /* C, H, O */
  set("IA", 3, 2.0);
  calculate();
  expectNear("the volume of CO2", result("V", 0, 0), 0.01 * 8.31451 * 300 / 10 - 0.09407, 1e-6);
  expectTrue("the host's USERGG was called", gasCalls > 0);
}

int main(void) {
  regularSolution();
  realGas();
  if (failures == 0) printf("The library called the host's hooks.\n");
  return failures == 0 ? 0 : 1;
}
