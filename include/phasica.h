/* Phasica: chemical equilibrium by minimising the Gibbs energy. The C interface. */
#ifndef PHASICA_H
#define PHASICA_H

#include <stdint.h>

#if defined(_WIN32)
#define PHASICA_CALL __stdcall
#define PHASICA_API
#else
#define PHASICA_CALL
#define PHASICA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ==== Error numbers ==== */

enum PhasicaError {
  PHASICA_OK = 0,

  /* State, channels and files */
  PHASICA_NOT_STARTED = 101,      /* TQINI has not been called */
  PHASICA_CHANNEL_NOT_OPEN = 102, /* no file is open on the channel */
  PHASICA_READ_FAILED = 103,      /* the data-file is faulty, or beyond the capacities */
  PHASICA_NO_DATA = 104,          /* no data-file has been read */
  PHASICA_CHANNEL_RESERVED = 105, /* channels 11 to 19 are the library's own */
  PHASICA_UNKNOWN_LANGUAGE = 106,
  PHASICA_CANNOT_OPEN = 107,
  PHASICA_CANNOT_CLOSE = 108,
  PHASICA_CANNOT_WRITE = 109,

  /* Transparent data-files */
  PHASICA_NO_TRANSPARENT_FILE = 150,  /* none has been read */
  PHASICA_TRANSPARENT_RESERVED = 154, /* never raised */
  PHASICA_BAD_CHECKSUM = 155,
  PHASICA_SIZE_DIFFERS_FROM_HEADER = 156,
  PHASICA_SYSTEM_TOO_BIG = 160,
  PHASICA_NOT_TRANSPARENT = 161, /* the magic bytes are missing */
  PHASICA_UNKNOWN_FILE_VERSION = 162,

  /* Options, streams and units */
  PHASICA_UNKNOWN_OPTION = 201,
  PHASICA_UNKNOWN_STREAM = 202,
  PHASICA_NOT_IMPLEMENTED = 203,   /* the option is not available here */
  PHASICA_AMOUNT_UNIT_RESET = 204, /* a molar mass is not positive: amounts are in mol again */

  /* Names and statuses */
  PHASICA_NAME_TOO_LONG = 301, /* more than 24 characters */
  PHASICA_NAME_AMBIGUOUS = 302,
  PHASICA_NOT_A_PHASE = 303,
  PHASICA_NOT_A_CONSTITUENT = 304,
  PHASICA_NOT_A_COMPONENT = 305,
  PHASICA_UNKNOWN_NAME = 306, /* neither a constituent nor a component */
  PHASICA_TOO_FEW_COMPONENTS = 307,
  PHASICA_COMPONENTS_DEPENDENT = 308, /* not linearly independent */
  PHASICA_STATUS_FIXED = 309,         /* the model allows a status for the whole phase only */
  PHASICA_STATUSES_INCONSISTENT = 310,
  PHASICA_NOT_ON_SUBLATTICE = 311,

  /* Indices */
  PHASICA_BAD_COMPONENT_INDEX = 401,
  PHASICA_BAD_PHASE_INDEX = 402,
  PHASICA_BAD_CONSTITUENT_INDEX = 403,
  PHASICA_BAD_CONDITION_NUMBER = 404,
  PHASICA_TOO_MANY_CONDITIONS = 405, /* or too many streams */
  PHASICA_BAD_SUBLATTICE_INDEX = 406,
  PHASICA_BAD_SPECIES_INDEX = 407, /* of a constituent of a sublattice */

  /* Conditions and targets */
  PHASICA_CONDITION_MODES_MIXED = 501, /* TQSETC together with streams */
  PHASICA_NOT_FOR_COMPONENTS = 502,    /* the option is not defined for a component */
  PHASICA_NEGATIVE_STREAM_AMOUNT = 503,
  PHASICA_OPTION_NOT_PERMITTED = 504, /* in TQSTEC */
  PHASICA_LIMITS_REVERSED = 505,
  PHASICA_LIMITS_EQUAL = 506,
  PHASICA_NEGATIVE_UPPER_LIMIT = 507,
  PHASICA_NO_INPUT = 508, /* no incoming amounts */
  PHASICA_BAD_PRESSURE = 509,
  PHASICA_BAD_TEMPERATURE = 510,
  PHASICA_NO_TARGET = 511,
  PHASICA_NO_TARGET_VARIABLE = 512,
  PHASICA_UNUSABLE_INPUT = 513,          /* the incoming amounts have to be changed */
  PHASICA_INPUT_NOT_ALLOWED = 514,       /* the constituent takes no incoming amount */
  PHASICA_NO_PREVIOUS_CALCULATION = 516, /* TQCEN needs a TQCE before it */

  /* Results */
  PHASICA_NO_INPUT_OF_PHASES = 601, /* incoming amounts exist for constituents and components */
  PHASICA_NO_SYSTEM_ACTIVITY = 602,
  PHASICA_NO_COMPONENT_PROPERTIES = 603,
  PHASICA_FRACTION_NEEDS_PHASE = 604,
  PHASICA_NO_COMPONENT_FRACTIONS = 605,
  PHASICA_NO_COMPONENT_ACTIVITIES = 606,
  PHASICA_NO_PAIR_FRACTIONS = 607, /* the model has neither pairs nor quadruplets */
  PHASICA_STREAM_CONSTITUENT_ELIMINATED = 608,
  PHASICA_NO_EH_OR_PH = 609,

  /* Calculations */
  PHASICA_ALL_ASSEMBLAGES_TRIED = 701,
  PHASICA_TOO_MANY_ASSEMBLAGES = 702,
  PHASICA_IMPOSSIBLE_INPUT = 703, /* no equilibrium has these activities */
  PHASICA_NO_INDEPENDENT_AMOUNT = 704,
  PHASICA_MASS_BALANCE_UNSOLVABLE = 705,
  PHASICA_VOLUME_IMPOSSIBLE = 706,
  PHASICA_TOO_MANY_TARGET_STEPS = 707,
  PHASICA_TARGET_WITH_POTENTIALS = 708,
  PHASICA_TARGET_WITH_NEGATIVE_AMOUNT = 709,
  PHASICA_TARGET_PHASE_IMPOSSIBLE = 710,
  PHASICA_NO_SOLUTION_IN_INTERVAL = 711,
  PHASICA_BELOW_LOWER_LIMIT = 712,
  PHASICA_ABOVE_UPPER_LIMIT = 713,

  /* Reading back and changing data; their messages are always English */
  PHASICA_BAD_INTERVAL_INDEX = 1003,
  PHASICA_NO_VOLUME_DATA = 1004,
  PHASICA_NO_REAL_GAS_DATA = 1005,
  PHASICA_NO_MAGNETIC_DATA = 1006,
  PHASICA_NOT_AQUEOUS = 1007,
  PHASICA_NO_EXCESS_DATA = 1008,
  PHASICA_NO_MAGNETIC_EXCESS_DATA = 1009,
  PHASICA_BAD_FIRST_INDEX = 1021,
  PHASICA_BAD_SECOND_INDEX = 1022,
  PHASICA_BAD_THIRD_INDEX = 1023,
  PHASICA_BAD_FOURTH_INDEX = 1024,
  PHASICA_NO_EQUATION_OF_STATE = 1025,

  /* Any routine */
  PHASICA_CALL_ABANDONED = 1099 /* memory ran out, or a user model threw an exception */
};

/* ==== Start, messages, channels and units ==== */

PHASICA_API void PHASICA_CALL QXTQINI(int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQERR(char* lines, int32_t lineLength, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQOPEN(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQOPNA(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCLOS(const int32_t* channel, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCIO(const char* option, int32_t optionLength, const int32_t* value,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSU(const char* quantity, int32_t quantityLength, const char* unit,
                                      int32_t unitLength, int32_t* ierr);

/* ==== Reading and writing data-files ==== */

PHASICA_API void PHASICA_CALL QXTQRFIL(int32_t* ierr);

/* ==== Names, indices and statuses ==== */

PHASICA_API void PHASICA_CALL QXTQNOSC(int32_t* count, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQINSC(const char* name, int32_t nameLength, int32_t* component,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQNOP(int32_t* count, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQINP(const char* name, int32_t nameLength, int32_t* phase, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNP(const int32_t* phase, char* name, int32_t nameLength, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQINPC(const char* name, int32_t nameLength, const int32_t* phase,
                                       int32_t* constituent, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSP(const int32_t* phase, const char* status, int32_t statusLength,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSPC(const int32_t* phase, const int32_t* constituent, const char* status,
                                       int32_t statusLength, int32_t* ierr);

/* ==== Reading back and changing data ==== */

/* ==== Conditions and streams ==== */

PHASICA_API void PHASICA_CALL QXTQSETC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* value, int32_t* condition,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQREMC(const int32_t* condition, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQSTTP(const char* stream, int32_t streamLength,
                                       const double* temperatureAndPressure, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQSTCA(const char* stream, int32_t streamLength, const int32_t* phase,
                                       const int32_t* constituent, const double* amount, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQSTEC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const double* value, int32_t* ierr);

/* ==== Calculations ==== */

PHASICA_API void PHASICA_CALL QXTQCE(const char* option, int32_t optionLength, const int32_t* phase,
                                     const int32_t* constituent, const double* values, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCEN(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* ierr);

/* ==== Results ==== */

PHASICA_API void PHASICA_CALL QXTQGETR(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, double* values, int32_t* ierr);

/* ==== Listings ==== */

/* ==== User models ==== */

#ifdef __cplusplus
}
#endif

#endif
