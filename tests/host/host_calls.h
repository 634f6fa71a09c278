/* What the C hosts of the tests share: counting failures, checking an error, loading a data-file of
 * the tests with the error messages silenced, setting a condition, finding a phase, calculating and reading
 * one result. Each host includes it once. */
#ifndef PHASICA_TEST_HOST_CALLS_H
#define PHASICA_TEST_HOST_CALLS_H

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "phasica.h"

static int failures = 0;

static void expectNear(const char* what, double actual, double expected, double tolerance) {
  if (fabs(actual - expected) <= tolerance * fabs(expected)) return;
  printf("FAILED: %s gave %.12g, not %.12g\n", what, actual, expected);
  ++failures;
}

static int32_t status(int32_t error, const char* what) {
  if (error != 0) {
    printf("FAILED: %s gave error %d\n", what, (int)error);
    ++failures;
  }
  return error;
}

static int load(const char* file) {
  const int32_t channel = 10, silent = 0;
  char path[512];
  int32_t error = 0;
  snprintf(path, sizeof path, "%s/tests/data/files/%s", PHASICA_SOURCE_DIR, file);
  QXTQINI(&error);
  QXTQCIO("ERROR", 5, &silent, &error);
  QXTQOPNA(path, (int32_t)strlen(path), &channel, &error);
  if (status(error, "TQOPNA")) return 0;
  QXTQRFIL(&error);
  return status(error, "TQRFIL") == 0;
}

static void set(const char* option, int32_t component, double value) {
  const int32_t none = 0;
  int32_t numcon = 0, error = 0;
  QXTQSETC(option, (int32_t)strlen(option), &none, &component, &value, &numcon, &error);
  status(error, option);
}

static int32_t phaseNamed(const char* name) {
  int32_t found = 0, error = 0;
  QXTQINP(name, (int32_t)strlen(name), &found, &error);
  status(error, name);
  return found;
}

/* A plain calculation of the conditions set. */
static void calculate(void) {
  const int32_t none = 0;
  const double values[2] = {0, 0};
  int32_t error = 0;
  QXTQCE(" ", 1, &none, &none, values, &error);
  status(error, "TQCE");
}

/* One value of TQGETR. */
static double result(const char* option, int32_t phase, int32_t constituent) {
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &phase, &constituent, &value, &error);
  status(error, option);
  return value;
}

#endif
