/* Reads a data-file and lists what the system is made of: its components, and each phase with its model
 * and constituents. The file is data/pb-sn.dat unless another is named on the command line. */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

#define NAME 24
#define LINE 78

/* The text without its trailing blanks, as a length for printf. */
static int lengthOf(const char* text, int length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

static int fail(void) {
  char lines[3][LINE];
  int32_t error = 0;
  QXTQERR(&lines[0][0], LINE, &error);
  fprintf(stderr, "%.*s\n", lengthOf(lines[0], LINE), lines[0]);
  return 1;
}

int main(int argc, char** argv) {
  const char* file = argc > 1 ? argv[1] : "../data/pb-sn.dat";
  const int32_t channel = 10;
  const int32_t silent = 0;
  int32_t error = 0;
  int32_t components = 0;
  int32_t phases = 0;
  char name[NAME];
  char model[5];
  int32_t c, p, k;

  QXTQINI(&error);
  QXTQCIO("ERROR", 5, &silent, &error);
  QXTQOPNA(file, (int32_t)strlen(file), &channel, &error);
  if (error) return fail();
  QXTQRFIL(&error);
  if (error) return fail();
  QXTQCLOS(&channel, &error);

  QXTQNOSC(&components, &error);
  printf("%s\n\nSystem components:", file);
  for (c = 1; c <= components; ++c) {
    QXTQGNSC(&c, name, NAME, &error);
    printf(" %.*s", lengthOf(name, NAME), name);
  }
  printf("\n\n%-26s %-6s %s\n", "Phase", "Model", "Constituents");
  QXTQNOP(&phases, &error);
  for (p = 1; p <= phases; ++p) {
    int32_t constituents = 0;
    QXTQGNP(&p, name, NAME, &error);
    QXTQMODL(&p, model, 5, &error);
    QXTQNOPC(&p, &constituents, &error);
    printf("%-26.*s %-6.*s", lengthOf(name, NAME), name, lengthOf(model, 5), model);
    for (k = 1; k <= constituents; ++k) {
      char constituent[NAME];
      QXTQGNPC(&p, &k, constituent, NAME, &error);
      printf(" %.*s", lengthOf(constituent, NAME), constituent);
    }
    printf("\n");
  }
  return 0;
}
