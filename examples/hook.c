/* A host's own excess model. The fcc phase of cu-ag-user.dat has the model code USXS: the library asks
 * the hook USERGX for each of its excess terms. This program defines USERGX, which the library then calls
 * in place of its own empty one: a Redlich-Kister term x_a x_b L (x_a - x_b)^k for two members a, b and
 * the power k. The liquid, of code USPL, keeps the library's own USERGP, which leaves it ideal. */
#include <stdio.h>

#include "phasica.h"

static int calls = 0;

static double power(double x, int k) {
  double p = 1;
  while (k-- > 0) p *= x;
  return p;
}

void USERGX(const int32_t* order, const int32_t* member1, const int32_t* member2, const int32_t* member3,
            const int32_t* member4, const double* value, const double* P, const double* T,
            const double* standardG, const double* volumes, const double* fractions, const char* model,
            int32_t modelLength, const int32_t* count, double* G, double* dGdx) {
  const int a = *member1 - 1, b = *member2 - 1, k = *member3;
  double series, slope;
  (void)member4, (void)P, (void)T, (void)standardG, (void)volumes, (void)model, (void)modelLength,
      (void)count;
  ++calls;
  if (*order != 2) return; /* this model knows binary terms only */
  series = *value * power(fractions[a] - fractions[b], k);
  slope = k == 0 ? 0.0 : *value * k * power(fractions[a] - fractions[b], k - 1);
  *G = fractions[a] * fractions[b] * series;
  dGdx[a] = fractions[b] * series + fractions[a] * fractions[b] * slope;
  dGdx[b] = fractions[a] * series - fractions[a] * fractions[b] * slope;
}

static int check(const char* what, int32_t error) {
  if (error == 0) return 1;
  printf("%s failed with error %d\n", what, (int)error);
  return 0;
}

int main(void) {
  const int32_t channel = 10, none = 0, all = -1;
  const double values[2] = {0, 0};
  const char* file = "../tests/data/files/cu-ag-user.dat";
  int32_t error = 0, numcon = 0, phases = 0, phase, component;
  double T = 1150, amounts[2] = {0.8, 0.2};

  QXTQINI(&error);
  QXTQOPNA(file, 34, &channel, &error);
  if (!check("opening cu-ag-user.dat", error)) return 1;
  QXTQRFIL(&error);
  if (!check("reading cu-ag-user.dat", error)) return 1;
  QXTQSETC("T", 1, &none, &none, &T, &numcon, &error);
  for (component = 1; component <= 2; ++component) {
    QXTQSETC("IA", 2, &none, &component, &amounts[component - 1], &numcon, &error);
  }
  QXTQCE(" ", 1, &none, &none, values, &error);
  if (!check("the calculation", error)) return 1;

  printf("0.8 mol Cu and 0.2 mol Ag at %.0f K; USERGX was called %d times.\n", T, calls);
  QXTQNOP(&phases, &error);
  for (phase = 1; phase <= phases; ++phase) {
    char name[24];
    double amount = 0, x[2] = {0, 0};
    QXTQGNP(&phase, name, 24, &error);
    QXTQGETR("A", 1, &phase, &none, &amount, &error);
    if (amount <= 0) continue;
    QXTQGETR("XP", 2, &phase, &all, x, &error);
    printf("  %.12s %.6f mol, x(Cu) = %.6f, x(Ag) = %.6f\n", name, amount, x[0], x[1]);
  }
  return 0;
}
