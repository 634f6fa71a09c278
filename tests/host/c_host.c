/* A host written in C99, linked against the shared library as a user's program is: the library refuses
 * calls in the wrong state, and says so in each of its five languages; and with its own user hooks,
 * which do nothing, a phase of a user model is ideal. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "phasica.h"

static int failures = 0;

static void expectNumber(const char* what, int32_t actual, int32_t expected) {
  if (actual == expected) return;
  printf("FAILED: %s gave %d, not %d\n", what, (int)actual, (int)expected);
  ++failures;
}

/* Compares a blank-padded text with the expected one and blanks after it. */
static void expectText(const char* what, const char* actual, int32_t length, const char* expected) {
  int32_t i;
  const int32_t n = (int32_t)strlen(expected);
  int same = n <= length && strncmp(actual, expected, (size_t)n) == 0;
  for (i = n; same && i < length; ++i) same = actual[i] == ' ';
  if (same) return;
  printf("FAILED: %s gave \"%.*s\",\n  expected \"%s\"\n", what, (int)length, actual, expected);
  ++failures;
}

static void expectNear(const char* what, double actual, double expected, double tolerance) {
  if (fabs(actual - expected) <= tolerance * fabs(expected)) return;
  printf("FAILED: %s gave %.12g, not %.12g\n", what, actual, expected);
  ++failures;
}

#define LINE 78

static int load(const char* file) {
  const int32_t channel = 10;
  char path[512];
  int32_t error = 0;
  snprintf(path, sizeof path, "%s/tests/data/files/%s", PHASICA_SOURCE_DIR, file);
  QXTQOPNA(path, (int32_t)strlen(path), &channel, &error);
  expectNumber(path, error, 0);
  if (error == 0) QXTQRFIL(&error);
  expectNumber(file, error, 0);
  return error == 0;
}

static void set(const char* option, int32_t component, double value) {
  const int32_t none = 0;
  int32_t numcon = 0, error = 0;
  QXTQSETC(option, (int32_t)strlen(option), &none, &component, &value, &numcon, &error);
  expectNumber(option, error, 0);
}

static void calculate(void) {
  const int32_t none = 0;
  const double values[2] = {0, 0};
  int32_t error = 0;
  QXTQCE(" ", 1, &none, &none, values, &error);
  expectNumber("TQCE", error, 0);
}

static double result(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  expectNumber(option, error, 0);
  return value;
}

/* The liquids of a user excess model (USXL) and of a user solution model (USPL), each alone, hold 0.3 Cu
 * and 0.7 Ag as an ideal solution: the activities are the fractions. Pure CO2 of a user gas (USGT) at
 * 300 K and 10 bar has the ideal volume RT/P. */
static void idealUserModels(void) {
  static const char* liquids[] = {"LIQUID_UX", "LIQUID_UP"};
  int32_t phases = 0, error = 0, p, k;
  for (k = 0; k < 2; ++k) {
    if (!load("cu-ag-regular.dat")) return;
    QXTQNOP(&phases, &error);
    for (p = 1; p <= phases; ++p) {
      char name[24];
      const char* status;
      QXTQGNP(&p, name, (int32_t)sizeof name, &error);
      status = strncmp(name, liquids[k], strlen(liquids[k])) == 0 ? "ENTERED" : "ELIMINATED";
      QXTQCSP(&p, status, (int32_t)strlen(status), &error);
      expectNumber("TQCSP", error, 0);
    }
    QXTQINP(liquids[k], (int32_t)strlen(liquids[k]), &p, &error);
    set("T", 0, 1400);
    set("IA", 1, 0.3);
    set("IA", 2, 0.7);
    calculate();
    expectNear(liquids[k], result("A", p, 0), 1.0, 1e-12);
    expectNear(liquids[k], result("AC", p, 1), 0.3, 1e-9);
    expectNear(liquids[k], result("AC", p, 2), 0.7, 1e-9);
  }
  if (!load("user-gas.dat")) return;
  set("T", 0, 300);
  set("P", 0, 10);
  set("IA", 1, 1.0);
  set("IA", 3, 2.0);
  calculate();
  expectNear("the volume of CO2", result("V", 0, 0), 0.01 * 8.31451 * 300 / 10, 1e-9);
}

struct Expected {
  int32_t language;
  const char* message;
  const char* routine;
};

int main(void) {
  static const struct Expected messages[] = {
      {1, " A thermodynamic data-file must be read first", " The error appeared after a call of \"TQNOSC\""},
      {2, " Ein thermodynamischer Datenfile muss zuerst eingelesen werden",
       " Der Fehler ist nach einem Aufruf von \"TQNOSC\" aufgetreten"},
      {3, " Le fichier de donnees thermodynamiques doit etre lu en premier",
       " L'erreur est apparue apres un appel de la sous-routine \"TQNOSC\""},
      {4, " En fil med termodynamiska data maste foerst inlaesas",
       " Felet upptraedde sedan \"TQNOSC\" anropats"},
      {5, " Termodynaaminen syottotiedosto taytyy lukea ensin",
       " Virhe tapahtui seuraavan aliohjelmakutsun jalkeen \"TQNOSC\""},
  };
  const int32_t silent = 0;
  int32_t error = -1;
  int32_t version = -7;
  int32_t count = -7;
  char lines[3][LINE];
  size_t i;

  /* Before TQINI every routine but TQINI and TQERR is refused, and leaves its outputs alone. */
  QXTQVERS(&version, &error);
  expectNumber("TQVERS before TQINI", error, 101);
  expectNumber("the version left by a refused TQVERS", version, -7);
  QXTQERR(&lines[0][0], LINE, &error);
  expectNumber("TQERR", error, 0);
  expectText("the message of 101", lines[0], LINE, " The subroutine \"TQINI\" must be called first");
  expectText("the routine of 101", lines[1], LINE, " The error appeared after a call of \"TQVERS\"");

  QXTQINI(&error);
  expectNumber("TQINI", error, 0);
  QXTQVERS(&version, &error);
  expectNumber("TQVERS", error, 0);
  expectNumber("the version", version, 555);
  QXTQCIO("ERROR", 5, &silent, &error);
  expectNumber("TQCIO ERROR 0", error, 0);

  /* Without a data-file, the routines that need one are refused in the language chosen. */
  for (i = 0; i < sizeof messages / sizeof messages[0]; ++i) {
    QXTQCIO("LANGUAGE", 8, &messages[i].language, &error);
    expectNumber("TQCIO LANGUAGE", error, 0);
    count = -7;
    QXTQNOSC(&count, &error);
    expectNumber("TQNOSC before a data-file is read", error, 104);
    expectNumber("the count left by a refused TQNOSC", count, -7);
    QXTQERR(&lines[0][0], LINE, &error);
    expectText("the message of 104", lines[0], LINE, messages[i].message);
    expectText("the routine of 104", lines[1], LINE, messages[i].routine);
    expectText("the third line of 104", lines[2], LINE, "");
  }

  idealUserModels();

  printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
  return failures ? 1 : 0;
}
