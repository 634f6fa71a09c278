/* The Pb-Sn phase diagram, traced with a phase mapping: each alloy is heated from 300 K to 700 K, and
 * every temperature at which its set of stable phases changes is a point of a boundary. The table goes to
 * standard output and to diagram.dat, one block of rows for each kind of boundary (the phases below and
 * above it), which diagram.gp draws as lines in a T-x diagram. */
#include <stdio.h>
#include <string.h>

#include "phasica.h"

#define LOW 300.0  /* K */
#define HIGH 700.0 /* K */
#define ALLOYS 24
#define MOST 400 /* boundaries in all */
#define NAMES 80

struct Boundary {
  double tin; /* mole fraction of Sn */
  double T;   /* K */
  char below[NAMES];
  char above[NAMES];
};

static int check(const char* what, int32_t error) {
  if (error != 0) printf("%s: error %d\n", what, (int)error);
  return error == 0;
}

static double get(const char* option) {
  const int32_t none = 0;
  double value = 0;
  int32_t error = 0;
  QXTQGETR(option, (int32_t)strlen(option), &none, &none, &value, &error);
  return value;
}

/* The stable phases of the last calculation, as "BCT_A5+FCC_A1", in the order of the data-file. */
static void stablePhases(char names[NAMES]) {
  const int32_t none = 0;
  int32_t count = 0;
  int32_t error = 0;
  int32_t phase;
  names[0] = '\0';
  QXTQNOP(&count, &error);
  for (phase = 1; phase <= count; ++phase) {
    double amount = 0;
    QXTQGETR("A", 1, &phase, &none, &amount, &error);
    if (amount > 0) {
      char name[25];
      int length = 24;
      QXTQGNP(&phase, name, 24, &error);
      while (length > 0 && name[length - 1] == ' ') --length;
      size_t end = strlen(names);
      if (end + (size_t)length + 2 > NAMES) break;
      if (end > 0) names[end++] = '+';
      memcpy(names + end, name, (size_t)length);
      names[end + (size_t)length] = '\0';
    }
  }
}

/* The stable phases at T. */
static int phasesAt(double T, char names[NAMES]) {
  const int32_t none = 0;
  const double values[2] = {0, 0};
  int32_t numcon = 0;
  int32_t error = 0;
  QXTQSETC("T", 1, &none, &none, &T, &numcon, &error);
  if (error == 0) QXTQCE(" ", 1, &none, &none, values, &error);
  if (!check("a calculation between two boundaries", error)) return 0;
  stablePhases(names);
  return 1;
}

/* Maps one alloy and appends its boundaries to the table. A boundary is reported with the phases of both
 * its sides present; which of them lie below and which above, the equilibria half way to the next
 * boundary or to the end of the range tell. */
static int mapAlloy(double tin, struct Boundary* table, int* size) {
  const int32_t none = 0;
  const int32_t lead = 1;
  const int32_t tinComponent = 2;
  const double range[2] = {LOW, HIGH};
  double T[MOST];
  double edges[MOST + 2];
  char regions[MOST + 1][NAMES];
  int found = 0;
  int calls;
  int32_t numcon = 0;
  int32_t imapst = 0;
  int32_t error = 0;
  double amount;
  int i;

  amount = 1 - tin;
  QXTQSETC("IA", 2, &none, &lead, &amount, &numcon, &error);
  amount = tin;
  if (error == 0) QXTQSETC("IA", 2, &none, &tinComponent, &amount, &numcon, &error);
  if (!check("the alloy", error)) return 0;

  /* The first call gives the start point, the second the end point, each later one the next boundary. */
  QXTQMAP("TF", 2, &none, &none, range, &imapst, &error);
  for (calls = 1; error == 0 && imapst != 0; ++calls) {
    QXTQMAP("TN", 2, &none, &none, range, &imapst, &error);
    if (error == 0 && calls >= 2 && found < MOST) T[found++] = get("T");
  }
  if (!check("the mapping", error)) return 0;

  edges[0] = LOW;
  for (i = 0; i < found; ++i) edges[i + 1] = T[i];
  edges[found + 1] = HIGH;
  for (i = 0; i <= found; ++i) {
    if (!phasesAt(0.5 * (edges[i] + edges[i + 1]), regions[i])) return 0;
  }
  for (i = 0; i < found && *size < MOST; ++i) {
    struct Boundary* b = &table[(*size)++];
    b->tin = tin;
    b->T = T[i];
    memcpy(b->below, regions[i], NAMES);
    memcpy(b->above, regions[i + 1], NAMES);
  }
  return 1;
}

static int sameKind(const struct Boundary* a, const struct Boundary* b) {
  return strcmp(a->below, b->below) == 0 && strcmp(a->above, b->above) == 0;
}

/* The rows of each kind of boundary together, in the order in which the kinds first appear. */
static void writeBlocks(FILE* file, const struct Boundary* table, int size) {
  static int written[MOST];
  int i;
  int j;
  memset(written, 0, sizeof written);
  fprintf(file, "# Pb-Sn at 1 bar: boundaries found by heating each alloy from %.0f K to %.0f K\n", LOW,
          HIGH);
  fprintf(file, "# x(Sn)   T (K)      below | above\n");
  for (i = 0; i < size; ++i) {
    if (written[i]) continue;
    /* Two blank lines between blocks, as gnuplot's index counts them; none before the first. */
    fprintf(file, "%s# %s | %s\n", i > 0 ? "\n\n" : "", table[i].below, table[i].above);
    for (j = i; j < size; ++j) {
      if (written[j] || !sameKind(&table[i], &table[j])) continue;
      fprintf(file, "%7.3f  %9.3f  \"%s\" \"%s\"\n", table[j].tin, table[j].T, table[j].below,
              table[j].above);
      written[j] = 1;
    }
  }
}

/* The alloys, as mole fractions of Sn. Near pure tin the field of BCT_A5 alone is narrow, and only the
 * last few alloys show it. */
static const double tins[ALLOYS] = {0.01, 0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50, 0.55,
                                    0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90, 0.95, 0.97, 0.98, 0.99, 0.995};

int main(void) {
  static struct Boundary table[MOST];
  const int32_t channel = 10;
  int size = 0;
  int32_t error = 0;
  FILE* file;
  int i;

  QXTQINI(&error);
  QXTQOPNA("../data/pb-sn.dat", 17, &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (!check("reading pb-sn.dat", error)) return 1;

  for (i = 0; i < ALLOYS; ++i) {
    if (!mapAlloy(tins[i], table, &size)) return 1;
  }

  printf("Pb-Sn at 1 bar: the boundaries met on heating each alloy from %.0f K to %.0f K\n", LOW, HIGH);
  printf("  x(Sn)      T (K)  below                 above\n");
  for (i = 0; i < size; ++i) {
    printf("  %5.3f  %9.3f  %-20s  %s\n", table[i].tin, table[i].T, table[i].below, table[i].above);
  }

  file = fopen("diagram.dat", "w");
  if (file == NULL) {
    printf("diagram.dat cannot be written\n");
    return 1;
  }
  writeBlocks(file, table, size);
  fclose(file);
  printf("The table is in diagram.dat; gnuplot diagram.gp draws it into diagram.png.\n");
  return 0;
}
