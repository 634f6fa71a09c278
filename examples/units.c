/* One equilibrium in two sets of units: 70 g of lead and 30 g of tin at 200 C and 1 atm, read first in
 * grams, calories, C and atm, then in the units of TQINI (mol, J, K and bar). A unit holds for every
 * routine, for what goes in and for what comes out. */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

#define TIN 2 /* the system component Sn */

static int check(const char* what, int32_t error) {
  if (error != 0) printf("%s: error %d\n", what, (int)error);
  return error == 0;
}

static int32_t unit(const char* quantity, const char* name) {
  int32_t error = 0;
  QXTQCSU(quantity, (int32_t)strlen(quantity), name, (int32_t)strlen(name), &error);
  return error;
}

static double get(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  return value;
}

/* The units in use, as TQGSU names them, then the temperature, the pressure and the stable phases. */
static void report(void) {
  static const char* const quantities[4] = {"AMOUNT", "ENERGY", "TEMPERATURE", "PRESSURE"};
  char names[4][8];
  int32_t count = 0;
  int32_t error = 0;
  int32_t phase;
  int i;
  for (i = 0; i < 4; ++i) {
    int length = 7;
    QXTQGSU(quantities[i], (int32_t)strlen(quantities[i]), names[i], 7, &error);
    while (length > 0 && names[i][length - 1] == ' ') --length;
    names[i][length] = '\0';
  }
  printf("  in %s, %s, %s and %s:\n", names[0], names[1], names[2], names[3]);
  printf("    T = %.2f %s, P = %.5f %s\n", get("T", 0, 0), names[2], get("P", 0, 0), names[3]);
  QXTQNOP(&count, &error);
  for (phase = 1; phase <= count; ++phase) {
    const double amount = get("A", phase, 0);
    if (amount > 0) {
      char name[25];
      int length = 24;
      QXTQGNP(&phase, name, 24, &error);
      while (length > 0 && name[length - 1] == ' ') --length;
      printf("    %-8.*s %10.4f %s, of which Sn %.4f %s\n", length, name, amount, names[0],
             get("AP", phase, TIN), names[0]);
    }
  }
  printf("    G = %.2f %s, H = %.2f %s, Cp = %.4f %s/%s\n", get("G", 0, 0), names[1], get("H", 0, 0),
         names[1], get("CP", 0, 0), names[1], names[2]);
}

int main(void) {
  const int32_t channel = 10;
  const int32_t none = 0;
  const int32_t lead = 1;
  const int32_t tin = TIN;
  const double values[2] = {0, 0};
  const double celsius = 200;
  const double atm = 1;
  const double grams[2] = {70, 30};
  int32_t numcon = 0;
  int32_t error = 0;

  QXTQINI(&error);
  QXTQOPNA("../data/pb-sn.dat", 17, &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (!check("reading pb-sn.dat", error)) return 1;

  /* The units first: the conditions are then given in them. */
  error = unit("AMOUNT", "gram");
  if (error == 0) error = unit("ENERGY", "cal");
  if (error == 0) error = unit("TEMPERATURE", "C");
  if (error == 0) error = unit("PRESSURE", "atm");
  if (!check("the units", error)) return 1;

  QXTQSETC("T", 1, &none, &none, &celsius, &numcon, &error);
  if (error == 0) QXTQSETC("P", 1, &none, &none, &atm, &numcon, &error);
  if (error == 0) QXTQSETC("IA", 2, &none, &lead, &grams[0], &numcon, &error);
  if (error == 0) QXTQSETC("IA", 2, &none, &tin, &grams[1], &numcon, &error);
  if (error == 0) QXTQCE(" ", 1, &none, &none, values, &error);
  if (!check("the equilibrium", error)) return 1;
  printf("70 g Pb and 30 g Sn at 200 C and 1 atm\n");
  report();

  /* The same results, read again in other units: nothing is calculated anew. */
  error = unit("AMOUNT", "mol");
  if (error == 0) error = unit("ENERGY", "J");
  if (error == 0) error = unit("TEMPERATURE", "K");
  if (error == 0) error = unit("PRESSURE", "bar");
  if (!check("the units of TQINI", error)) return 1;
  report();
  return 0;
}
