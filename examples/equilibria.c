/* Two equilibria as a simulator would ask for them: methane burnt in oxygen, listed in full, and a
 * lead-tin alloy that is cooled until it has solidified. */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

/* Opens and reads a data-file of the folder data/. */
static int load(const char* file) {
  const int32_t channel = 10;
  int32_t error = 0;
  char path[64];
  snprintf(path, sizeof path, "../data/%s", file);
  QXTQOPNA(path, (int32_t)strlen(path), &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (error != 0) printf("reading %s: error %d\n", file, (int)error);
  return error == 0;
}

static void set(const char* option, int32_t phase, int32_t constituent, double value) {
  int32_t numcon = 0;
  int32_t error = 0;
  QXTQSETC(option, (int32_t)strlen(option), &phase, &constituent, &value, &numcon, &error);
}

static double get(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  return value;
}

/* Calculates; the restart form starts from the equilibrium before, the listing form also writes the
 * equilibrium as a table on the LIST channel (standard output). */
enum Form { FRESH, RESTART, LISTING };

static int calculate(enum Form form) {
  const int32_t none = 0;
  const double values[2] = {0, 0};
  int32_t error = 0;
  if (form == RESTART) {
    QXTQCEN(" ", 1, &none, &none, values, &error);
  } else if (form == LISTING) {
    QXTQCEL(" ", 1, &none, &none, values, &error);
  } else {
    QXTQCE(" ", 1, &none, &none, values, &error);
  }
  if (error != 0) printf("calculation: error %d\n", (int)error);
  return error == 0;
}

static void printPhases(void) {
  int32_t count = 0;
  int32_t error = 0;
  int32_t phase;
  QXTQNOP(&count, &error);
  for (phase = 1; phase <= count; ++phase) {
    const double amount = get("A", phase, 0);
    if (amount > 0) {
      char name[25];
      int length = 24;
      QXTQGNP(&phase, name, 24, &error);
      while (length > 0 && name[length - 1] == ' ') --length;
      printf("    %-12.*s %12.6f mol\n", length, name, amount);
    }
  }
}

int main(void) {
  int32_t error = 0;
  double T;
  QXTQINI(&error);

  /* One mole of methane and two of oxygen at 2500 K and 1 bar: the amounts of C, H and O. */
  if (!load("c-h-o.dat")) return 1;
  set("T", 0, 0, 2500);
  set("P", 0, 0, 1);
  set("IA", 0, 1, 1);
  set("IA", 0, 2, 4);
  set("IA", 0, 3, 4);
  printf("CH4 + 2 O2 at 2500 K and 1 bar\n");
  if (!calculate(LISTING)) return 1;
  printf("\n  The same, read with TQGETR:\n");
  printPhases();
  printf("    G = %.1f J, H = %.1f J\n\n", get("G", 0, 0), get("H", 0, 0));

  /* Pb-Sn with 30 % tin, cooled from 600 K by 25 K until no liquid is left. */
  if (!load("pb-sn.dat")) return 1;
  set("IA", 0, 1, 0.7);
  set("IA", 0, 2, 0.3);
  set("P", 0, 0, 1);
  printf("Pb-30Sn cooled\n");
  for (T = 600; T >= 400; T -= 25) {
    set("T", 0, 0, T);
    if (!calculate(T < 600 ? RESTART : FRESH)) return 1;
    printf("  %.0f K\n", T);
    printPhases();
  }
  return 0;
}
