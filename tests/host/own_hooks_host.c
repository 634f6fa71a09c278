/* A host without models of its own, linked against the shared library as a user's program is: the
 * library calls its own user-model hooks, which do nothing, and every user model is then ideal. A user
 * solution and a user excess model give activities equal to the mole fractions, a user gas has the
 * volume RT/P and keeps the ideal pressure at a given volume, and a user aqueous phase is the ideal
 * molal solution of the library's own ideal aqueous model. */
#include "host_calls.h"

/* Leaves the one phase of the list entered and eliminates the others. */
static void onlyPhase(const char* const* phases, int count, int kept) {
  int k;
  for (k = 0; k < count; ++k) {
    const int32_t phase = phaseNamed(phases[k]);
    const char* state = k == kept ? "ENTERED" : "ELIMINATED";
    int32_t error = 0;
    QXTQCSP(&phase, state, (int32_t)strlen(state), &error);
    status(error, "TQCSP");
  }
}

/* Cu 0.3, Ag 0.7 in the USPL liquid alone and in the USXS fcc alone: a = x. */
static void solutions(void) {
  static const char* const phases[] = {"LIQUID", "FCC_A1"};
  static const double temperatures[] = {1400, 900};
  int k;
  for (k = 0; k < 2; ++k) {
    int32_t phase;
    if (!load("cu-ag-user.dat")) return;
    phase = phaseNamed(phases[k]);
    onlyPhase(phases, 2, k);
    set("T", 0, temperatures[k]);
    set("IA", 1, 0.3); /* Cu */
    set("IA", 2, 0.7); /* Ag */
    calculate();
    expectNear(phases[k], result("AC", phase, 1), 0.3, 1e-9);
    expectNear(phases[k], result("AC", phase, 2), 0.7, 1e-9);
  }
}

/* CO2 at 300 K and 10 bar (C 1, O 2): V = RT/P; at that volume the pressure is 10 bar again. */
static void gas(void) {
  const double V = 0.01 * 8.31451 * 300 / 10;
  if (!load("user-gas.dat")) return;
  set("T", 0, 300);
  set("P", 0, 10);
  set("IA", 1, 1.0);
  set("IA", 3, 2.0);
  calculate();
  expectNear("the volume of CO2", result("V", 0, 0), V, 1e-9);
  set("VT", 0, V);
  calculate();
  expectNear("the pressure of CO2 at its volume", result("P", 0, 0), 10, 1e-9);
}

/* H2O, Na+ and Cl- at 298.15 K in the USXZ phase alone and in the IDWZ phase alone. */
static void aqueous(void) {
  static const char* const phases[] = {"AQ_IDEAL", "AQ_USER", "AQ_DAVIES", "AQ_DEBYE_HUECKEL"};
  double activities[2][3];
  int k;
  int32_t j;
  for (k = 0; k < 2; ++k) {
    if (!load("nacl-aq-ideal.dat")) return;
    onlyPhase(phases, 4, k);
    set("T", 0, 298.15);
    set("IA", 1, 55.508); /* H2O, Na, Cl */
    set("IA", 2, 1.0);
    set("IA", 3, 1.0);
    calculate();
    for (j = 1; j <= 3; ++j) activities[k][j - 1] = result("AC", phaseNamed(phases[k]), j);
  }
  for (j = 0; j < 3; ++j) expectNear("AQ_USER", activities[1][j], activities[0][j], 1e-9);
}

int main(void) {
  solutions();
  gas();
  aqueous();
  if (failures == 0) printf("The library's own hooks left every user model ideal.\n");
  return failures == 0 ? 0 : 1;
}
