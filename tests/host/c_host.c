/* A host written in C99, linked against the shared library as a user's program is: the library refuses
 * calls in the wrong state, and says so in each of its five languages. */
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

#define LINE 78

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

  printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
  return failures ? 1 : 0;
}
