/* Streams: the material of a calculation comes in as named streams, each at a temperature and pressure of
 * its own. Methane at 298.15 K and oxygen preheated to 800 K are burnt at 2000 K and 1 bar; the enthalpy
 * that TQGETR then gives is the change from the incoming streams, the heat that the reactor takes in
 * (negative: the heat that it gives off). */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

static int check(const char* what, int32_t error) {
  if (error != 0) printf("%s: error %d\n", what, (int)error);
  return error == 0;
}

static double get(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  return value;
}

/* A stream of one gas species at T and 1 bar. */
static int enter(const char* stream, double T, int32_t gas, const char* species, double amount) {
  const double state[2] = {T, 1};
  int32_t constituent = 0;
  int32_t error = 0;
  QXTQINPC(species, (int32_t)strlen(species), &gas, &constituent, &error);
  if (error == 0) QXTQSTTP(stream, (int32_t)strlen(stream), state, &error);
  if (error == 0) QXTQSTCA(stream, (int32_t)strlen(stream), &gas, &constituent, &amount, &error);
  return check(stream, error);
}

/* The enthalpy that a stream brings in, at its own temperature and pressure. */
static double enthalpyOf(const char* stream) {
  double H = 0;
  int32_t error = 0;
  QXTQSTXP(stream, (int32_t)strlen(stream), "H", 1, &H, &error);
  return H;
}

int main(void) {
  const int32_t channel = 10;
  const int32_t none = 0;
  const int32_t carbon = 1;
  const double values[2] = {0, 0};
  const double T = 2000;
  const double P = 1;
  const double amount = 1;
  int32_t numcon = 0;
  int32_t error = 0;
  int32_t gas = 0;
  int32_t water = 0;

  QXTQINI(&error);
  QXTQOPNA("../data/c-h-o.dat", 17, &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (!check("reading c-h-o.dat", error)) return 1;
  QXTQINP("GAS", 3, &gas, &error);
  QXTQINP("H2O(liq)", 8, &water, &error);
  QXTQCSP(&water, "ELIMINATED", 10, &error);
  if (!check("eliminating the liquid water", error)) return 1;

  if (!enter("FUEL", 298.15, gas, "CH4", 1) || !enter("AIR", 800, gas, "O2", 2)) return 1;
  printf("FUEL: 1 mol CH4 at 298.15 K brings in H = %.1f J\n", enthalpyOf("FUEL"));
  printf("AIR:  2 mol O2 at 800 K brings in H = %.1f J\n", enthalpyOf("AIR"));

  /* The temperature and pressure of the equilibrium are global conditions, in either mode. */
  QXTQSTEC("T", 1, &none, &T, &error);
  if (error == 0) QXTQSTEC("P", 1, &none, &P, &error);
  if (error == 0) QXTQCE(" ", 1, &none, &none, values, &error);
  if (!check("the equilibrium", error)) return 1;
  printf("Burnt at %.0f K and %.0f bar:\n", get("T", 0, 0), get("P", 0, 0));
  printf("  the change of H from the streams is %.1f J: the reactor gives off %.1f J\n", get("H", 0, 0),
         -get("H", 0, 0));
  printf("  the gas holds %.4f mol\n", get("A", gas, 0));

  /* While streams hold amounts, a condition of the whole system is refused. */
  QXTQSETC("IA", 2, &none, &carbon, &amount, &numcon, &error);
  printf("TQSETC IA while streams are set: error %d\n", (int)error);

  /* Removing a stream removes its amounts: the next calculation sees the fuel alone. */
  QXTQSTRM("AIR", 3, &error);
  if (error == 0) QXTQCE(" ", 1, &none, &none, values, &error);
  if (!check("the fuel alone", error)) return 1;
  printf("Without AIR, 1 mol CH4 heated to %.0f K takes in %.1f J\n", get("T", 0, 0), get("H", 0, 0));
  return 0;
}
