/* Starts the library and asks it what it is and how much it holds. */
#include <stdio.h>

#include "phasica.h"

#define LINE 78

/* Prints the message that the last call left, as TQERR hands it out. */
static void printMessage(void) {
  char lines[3][LINE];
  int32_t error = 0;
  int i;
  QXTQERR(&lines[0][0], LINE, &error);
  for (i = 0; i < 3; ++i) {
    int length = LINE;
    while (length > 0 && lines[i][length - 1] == ' ') --length;
    if (length > 0) printf(" %.*s\n", length, lines[i]);
  }
}

int main(void) {
  const int32_t silent = 0;
  int32_t error = 0;
  int32_t version = 0;
  int32_t size[11];
  int32_t components = 0;
  static const char* const capacities[11] = {"constituents",
                                             "system components",
                                             "mixtures",
                                             "excess terms of a mixture",
                                             "magnetic excess terms of a mixture",
                                             "sublattices",
                                             "species on a sublattice",
                                             "cations of a cell or pair mixture",
                                             "temperature intervals of a constituent",
                                             "temperature intervals in all",
                                             "constituents with extended volume data"};
  int i;

  QXTQINI(&error);
  QXTQVERS(&version, &error);
  printf("Phasica, version %d\n", (int)version);

  QXTQCPRT(&error);
  printMessage();

  QXTQSIZE(&size[0], &size[1], &size[2], &size[3], &size[4], &size[5], &size[6], &size[7], &size[8], &size[9],
           &size[10], &error);
  printf("\nIt holds at most\n");
  for (i = 0; i < 11; ++i) printf("  %4d %s\n", (int)size[i], capacities[i]);

  /* Messages go to standard output unless the host silences them; TQERR has them all the same. */
  QXTQCIO("ERROR", 5, &silent, &error);
  QXTQNOSC(&components, &error);
  printf("\nAsked for its system components before a data-file is read, it answers %d:\n", (int)error);
  printMessage();
  return 0;
}
