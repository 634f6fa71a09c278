/* The adiabatic flame of methane in oxygen: the fuel and the oxygen come in as two streams at room
 * temperature, and the calculation looks for the temperature at which the products have the enthalpy
 * that the streams brought in. */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

static int check(const char* what, int32_t error) {
  if (error != 0) printf("%s: error %d\n", what, (int)error);
  return error == 0;
}

static int32_t phaseIndex(const char* name) {
  int32_t phase = 0;
  int32_t error = 0;
  QXTQINP(name, (int32_t)strlen(name), &phase, &error);
  return phase;
}

static int32_t constituentIndex(int32_t phase, const char* name) {
  int32_t constituent = 0;
  int32_t error = 0;
  QXTQINPC(name, (int32_t)strlen(name), &phase, &constituent, &error);
  return constituent;
}

static double get(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  return value;
}

/* A stream of one gas at 298.15 K and 1 bar. */
static int enter(const char* stream, int32_t gas, const char* species, double amount) {
  const double state[2] = {298.15, 1};
  const int32_t constituent = constituentIndex(gas, species);
  int32_t error = 0;
  QXTQSTTP(stream, (int32_t)strlen(stream), state, &error);
  if (error == 0) QXTQSTCA(stream, (int32_t)strlen(stream), &gas, &constituent, &amount, &error);
  return check(stream, error);
}

int main(void) {
  const int32_t channel = 10;
  const int32_t none = 0;
  const double guess[2] = {2000, 0};
  const double bar = 1;
  const double zero = 0;
  int32_t error = 0;
  int32_t gas;
  int32_t water;
  int32_t count = 0;
  int32_t i;
  double total;

  QXTQINI(&error);
  QXTQOPNA("../data/c-h-o.dat", 17, &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (!check("reading c-h-o.dat", error)) return 1;
  gas = phaseIndex("GAS");
  /* A flame is far above the boiling point; without the liquid the search sees only the gas. */
  water = phaseIndex("H2O(liq)");
  QXTQCSP(&water, "ELIMINATED", 10, &error);
  if (!check("eliminating the liquid water", error)) return 1;

  if (!enter("METHANE", gas, "CH4", 1) || !enter("OXYGEN", gas, "O2", 2)) return 1;
  QXTQSTEC("P", 1, &none, &bar, &error);
  /* In stream mode H is the change from the incoming streams: 0 for a flame that loses no heat. */
  if (error == 0) QXTQSTEC("H", 1, &none, &zero, &error);
  if (!check("the target", error)) return 1;

  /* The temperature is the variable of the search, from a first guess of 2000 K. */
  QXTQCE("T", 1, &none, &none, guess, &error);
  if (!check("the flame temperature", error)) return 1;

  printf("CH4 + 2 O2, both at 298.15 K and 1 bar, burnt without loss of heat\n");
  printf("  flame temperature %.2f K\n", get("T", 0, 0));
  printf("  the main species of the gas, in mole fractions:\n");
  total = get("A", gas, 0);
  QXTQNOPC(&gas, &count, &error);
  for (i = 1; i <= count; ++i) {
    const double fraction = get("A", gas, i) / total;
    if (fraction >= 0.001) {
      char name[25];
      int length = 24;
      QXTQGNPC(&gas, &i, name, 24, &error);
      while (length > 0 && name[length - 1] == ' ') --length;
      printf("    %-8.*s %8.4f\n", length, name, fraction);
    }
  }
  return 0;
}
