/* A first program: the gas that 1 mol of methane and 2 mol of oxygen give at 2200 K and 1 bar. */
#include <stdio.h>

#include "phasica.h"

int main(void) {
  const int32_t channel = 10, none = 0, gas = 1;
  const double T = 2200, P = 1, amounts[3] = {1, 4, 4}, values[2] = {0, 0}; /* C, H and O */
  int32_t error, numcon, component, count, i;
  double amount, G;
  char name[24];

  QXTQINI(&error);
  QXTQOPNA("../data/c-h-o.dat", 17, &channel, &error);
  QXTQRFIL(&error);
  QXTQSETC("T", 1, &none, &none, &T, &numcon, &error);
  QXTQSETC("P", 1, &none, &none, &P, &numcon, &error);
  for (component = 1; component <= 3; ++component)
    QXTQSETC("IA", 2, &none, &component, &amounts[component - 1], &numcon, &error);
  QXTQCE(" ", 1, &none, &none, values, &error);
  if (error != 0) {
    printf("error %d\n", (int)error);
    return 1;
  }

  QXTQNOPC(&gas, &count, &error);
  for (i = 1; i <= count; ++i) {
    QXTQGETR("A", 1, &gas, &i, &amount, &error);
    QXTQGNPC(&gas, &i, name, 24, &error);
    if (amount > 1e-3) printf("%.6s %.4f mol\n", name, amount);
  }
  QXTQGETR("G", 1, &none, &none, &G, &error);
  printf("G = %.1f J\n", G);
  return 0;
}
