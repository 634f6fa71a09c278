/* What a host sees when something goes wrong: every routine returns an error number in its last argument,
 * writes a message on the ERROR channel, and keeps it for TQERR. A failed calculation leaves no results. */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

#define LINE 78

/* The message that the last error left, as TQERR hands it out: three lines of 78 characters. */
static void printMessage(void) {
  char lines[3][LINE];
  int32_t error = 0;
  int i;
  QXTQERR(&lines[0][0], LINE, &error);
  for (i = 0; i < 3; ++i) {
    int length = LINE;
    while (length > 0 && lines[i][length - 1] == ' ') --length;
    if (length > 0) printf("    |%.*s\n", length, lines[i]);
  }
}

static void show(const char* what, int32_t error) {
  printf("  %s: error %d\n", what, (int)error);
  printMessage();
}

int main(void) {
  const int32_t channel = 10;
  const int32_t none = 0;
  const int32_t silent = 0;
  const int32_t german = 2;
  const int32_t english = 1;
  const int32_t noPhase = 99;
  const double values[2] = {0, 0};
  const double kelvin = 600;
  const double negative = -1;
  const double amount = 1;
  double result = 0;
  char name[24];
  int32_t numcon = 0;
  int32_t count = 0;
  int32_t error = 0;
  int32_t component = 1;

  /* Before TQINI every routine refuses with 101, and writes its message on standard output. */
  QXTQNOP(&count, &error);
  printf("Before TQINI, TQNOP gives error %d\n", (int)error);

  QXTQINI(&error);
  /* The library writes each message on standard output unless the ERROR channel is 0 or less; this
   * program prints them from TQERR instead. */
  QXTQCIO("ERROR", 5, &silent, &error);

  QXTQNOP(&count, &error);
  show("Before a data-file is read, TQNOP", error);

  QXTQOPNA("../data/pb-sn.dat", 17, &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (error != 0) {
    show("reading pb-sn.dat", error);
    return 1;
  }

  printf("Wrong arguments are refused, and change nothing:\n");
  QXTQSETC("TEMP", 4, &none, &none, &kelvin, &numcon, &error);
  show("the option TEMP", error);
  QXTQSETC("IA", 2, &noPhase, &component, &amount, &numcon, &error);
  show("phase 99 of 3", error);
  QXTQSETC("P", 1, &none, &none, &negative, &numcon, &error);
  if (error == 0) QXTQCE(" ", 1, &none, &none, values, &error);
  show("a pressure of -1 bar", error);
  QXTQSETC("P", 1, &none, &none, &amount, &numcon, &error);
  QXTQCE(" ", 1, &none, &none, values, &error);
  show("a calculation without incoming amounts", error);

  printf("The messages come in five languages (TQCIO LANGUAGE):\n");
  QXTQCIO("LANGUAGE", 8, &german, &error);
  QXTQGNP(&noPhase, name, 24, &error);
  show("TQGNP of phase 99, in German", error);
  QXTQCIO("LANGUAGE", 8, &english, &error);

  printf("A failed calculation clears the results:\n");
  QXTQSETC("T", 1, &none, &none, &kelvin, &numcon, &error);
  QXTQSETC("IA", 2, &none, &component, &amount, &numcon, &error);
  QXTQCE(" ", 1, &none, &none, values, &error);
  QXTQGETR("G", 1, &none, &none, &result, &error);
  printf("  1 mol Pb at 600 K and 1 bar: error %d, G = %.2f J\n", (int)error, result);
  QXTQSETC("T", 1, &none, &none, &negative, &numcon, &error);
  QXTQCE(" ", 1, &none, &none, values, &error);
  show("the same at -1 K", error);
  QXTQGETR("G", 1, &none, &none, &result, &error);
  printf("  G is then %.2f J, and TQGETR itself gives %d\n", result, (int)error);
  return 0;
}
