/* Targets: the calculation looks for the value of one variable (here the temperature) at which a
 * condition on the result is met. For Pb-30Sn (in mole per cent): the liquidus, where the first solid forms
 * from the liquid, the solidus, where the last liquid vanishes, and the temperature at which the liquid holds
 * 50 % tin. */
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

static double get(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  return value;
}

/* Searches the temperature, from a first guess, for the target set last. */
static int searchT(double guess) {
  const int32_t none = 0;
  const double values[2] = {guess, 0};
  int32_t error = 0;
  QXTQCE("T", 1, &none, &none, values, &error);
  return check("the search", error);
}

int main(void) {
  const int32_t channel = 10;
  const int32_t none = 0;
  const int32_t lead = 1;
  const int32_t tin = 2;
  const double alloy[2] = {0.7, 0.3};
  const double zero = 0;
  const double half = 0.5;
  int32_t liquid;
  int32_t fcc;
  int32_t numcon = 0;
  int32_t error = 0;

  QXTQINI(&error);
  QXTQOPNA("../data/pb-sn.dat", 17, &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (!check("reading pb-sn.dat", error)) return 1;
  liquid = phaseIndex("LIQUID");
  fcc = phaseIndex("FCC_A1");
  QXTQSETC("IA", 2, &none, &lead, &alloy[0], &numcon, &error);
  if (error == 0) QXTQSETC("IA", 2, &none, &tin, &alloy[1], &numcon, &error);
  if (!check("the alloy", error)) return 1;
  printf("Pb-30Sn (in mole per cent) at 1 bar\n");

  /* A: phase FCC_A1 forms with the amount 0, that is, it just forms. */
  QXTQSTEC("A", 1, &fcc, &zero, &error);
  if (!check("the target FCC_A1", error) || !searchT(600)) return 1;
  printf("  liquidus %.2f K: FCC_A1 just forms, x(Sn) = %.4f in it\n", get("T", 0, 0), get("XP", fcc, tin));

  /* The same target for the liquid, from below: the last drop of it. */
  QXTQSTEC("A", 1, &liquid, &zero, &error);
  if (!check("the target LIQUID", error) || !searchT(460)) return 1;
  printf("  solidus  %.2f K, the eutectic: the last liquid has x(Sn) = %.4f\n", get("T", 0, 0),
         get("XP", liquid, tin));

  /* XT: the mole fraction of Sn in the liquid reaches 0.5. */
  QXTQSETC("XT", 2, &liquid, &tin, &half, &numcon, &error);
  if (!check("the target x(Sn) = 0.5", error) || !searchT(500)) return 1;
  printf("  %.2f K: the liquid has x(Sn) = %.4f, and holds %.4f mol of the 1 mol\n", get("T", 0, 0),
         get("XP", liquid, tin), get("A", liquid, 0));
  return 0;
}
