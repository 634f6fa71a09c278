/* Phasica: chemical equilibrium by minimising the Gibbs energy. The C interface.
 *
 * A host starts the library (TQINI), opens and reads a data-file (TQOPNA, TQRFIL), sets conditions
 * (TQSETC), calculates (TQCE) and fetches results (TQGETR). The routine TQxxxx is exported as QXTQxxxx.
 *
 * Arguments  Every argument is passed by reference, but for the length of a text, which follows the text
 *            at once, by value. An array of texts has one length, that of each element. On 32-bit
 *            Windows the routines are stdcall.
 * Texts      are padded with blanks, not ended by a zero. A text that is handed out is cut or padded to
 *            the length given. With a length of 0 or less, an input is blank and an output left alone.
 * Options    are single words in either case, and may be abbreviated.
 * Indices    count from 1, in the order of the data-file.
 * Values     are in the units chosen with TQCSU, unless a routine says otherwise.
 * Errors     The last argument, `ierr`, receives 0 or an error number. The message is written on the
 *            error channel and kept for TQERR. Beside those named at each routine, there is error 101
 *            before TQINI and, for the routines that need a system, 104 before one has been read.
 * Threads    The library holds one system, in static storage. Calls must not overlap.
 */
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

/* Starts the library, or starts it anew: 1000 K and 1 bar; the units bar, dm3, K, J and mol; data-files
 * on channel 10, messages and listings on channel 6; English; no target. A data-file has to be read
 * afterwards. Never fails. */
PHASICA_API void PHASICA_CALL QXTQINI(int32_t* ierr);

/* The version of the library: 555. */
PHASICA_API void PHASICA_CALL QXTQVERS(int32_t* version, int32_t* ierr);

/* Leaves a notice of three lines about the library for TQERR. */
PHASICA_API void PHASICA_CALL QXTQCPRT(int32_t* ierr);

/* The message of the last error, however many calls have succeeded since; blank before the first.
 * `lines` holds 3 texts of `lineLength` characters; 78 take a whole line. Works before TQINI too, and
 * never fails. */
PHASICA_API void PHASICA_CALL QXTQERR(char* lines, int32_t lineLength, int32_t* ierr);

/* The capacities of the library. `mixtures` counts the gas phase; the numbers of terms, sublattices and
 * cells are those of one phase; `extendedVolumes` counts constituents with extended volume data. */
PHASICA_API void PHASICA_CALL QXTQSIZE(int32_t* constituents, int32_t* components, int32_t* mixtures,
                                       int32_t* excessTerms, int32_t* magneticTerms, int32_t* sublattices,
                                       int32_t* speciesPerSublattice, int32_t* cells,
                                       int32_t* intervalsPerConstituent, int32_t* intervals,
                                       int32_t* extendedVolumes, int32_t* ierr);

/* How much of each capacity the system that was read last uses; 0 before any read. */
PHASICA_API void PHASICA_CALL QXTQUSED(int32_t* constituents, int32_t* components, int32_t* mixtures,
                                       int32_t* excessTerms, int32_t* magneticTerms, int32_t* sublattices,
                                       int32_t* speciesPerSublattice, int32_t* cells,
                                       int32_t* intervalsPerConstituent, int32_t* intervals,
                                       int32_t* extendedVolumes, int32_t* ierr);

/* Open a file on a channel, closing the one that was open there. TQOPEN is for output: it creates a
 * missing file, and the first write empties an existing one. TQOPNA opens an existing ASCII file, TQOPNB
 * an existing unformatted one. Error 107. */
PHASICA_API void PHASICA_CALL QXTQOPEN(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQOPNA(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQOPNB(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);

/* Closes a channel; one that is not open is no error. Error 108. */
PHASICA_API void PHASICA_CALL QXTQCLOS(const int32_t* channel, int32_t* ierr);

/* Writes a blank and `text` as a line on the channel of the option ERROR or LIST. Errors 109, 201. */
PHASICA_API void PHASICA_CALL QXTQWSTR(const char* option, int32_t optionLength, const char* text,
                                       int32_t textLength, int32_t* ierr);

/* Get and change a channel or the language. Options:
 *   FILE      the channel from which data-files are read
 *   ERROR     the channel of error messages
 *   LIST      the channel of listings
 *   LANGUAGE  of the messages: 1 English, 2 German, 3 French, 4 Swedish, 5 Finnish
 * Channel 6 is standard output; 0 or less silences the output; 11 to 19 are refused.
 * Errors 105, 106, 201. */
PHASICA_API void PHASICA_CALL QXTQGIO(const char* option, int32_t optionLength, int32_t* value,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCIO(const char* option, int32_t optionLength, const int32_t* value,
                                      int32_t* ierr);

/* Get and change the unit in which all routines take and give a quantity:
 *   PRESSURE     bar, atm, Pa, kPa, psi, torr
 *   VOLUME       dm3, cm3, m3, ft3, in3
 *   TEMPERATURE  K, C, F
 *   ENERGY       J, cal, Btu, kWh
 *   AMOUNT       mol, gram, kg, tonne, pound
 * Conditions that are already set keep their physical values. Errors 201; 204 when a constituent has no
 * mass, which leaves amounts in mol. */
PHASICA_API void PHASICA_CALL QXTQGSU(const char* quantity, int32_t quantityLength, char* unit,
                                      int32_t unitLength, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSU(const char* quantity, int32_t quantityLength, const char* unit,
                                      int32_t unitLength, int32_t* ierr);

/* ==== Names, indices and statuses ==== */

/* A name has up to 24 characters, and case matters. It may be abbreviated as long as it stays unique
 * (errors 301, 302); when it is not found, the index comes back as 0. An index out of range gives error 401
 * for a component, 402 for a phase, 403 for a constituent, 406 for a sublattice and 407 for a species on
 * one. */

/* The number of system components. */
PHASICA_API void PHASICA_CALL QXTQNOSC(int32_t* count, int32_t* ierr);

/* The index of a component (error 305), and the name of one. */
PHASICA_API void PHASICA_CALL QXTQINSC(const char* name, int32_t nameLength, int32_t* component,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNSC(const int32_t* component, char* name, int32_t nameLength,
                                       int32_t* ierr);

/* Renames a component; the first 24 characters are kept. */
PHASICA_API void PHASICA_CALL QXTQCNSC(const int32_t* component, const char* name, int32_t nameLength,
                                       int32_t* ierr);

/* The formula of a component, one value per component, and one mole of it in the amount unit. */
PHASICA_API void PHASICA_CALL QXTQSTSC(const int32_t* component, double* formula, double* mass,
                                       int32_t* ierr);

/* The number of phases. The gas phase comes first, if there is one, then the other mixtures, then the
 * stoichiometric phases. */
PHASICA_API void PHASICA_CALL QXTQNOP(int32_t* count, int32_t* ierr);

/* The index of a phase (error 303), and the name of one. The copies of a phase that a miscibility gap can
 * fill end in # and their number. */
PHASICA_API void PHASICA_CALL QXTQINP(const char* name, int32_t nameLength, int32_t* phase, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNP(const int32_t* phase, char* name, int32_t nameLength, int32_t* ierr);

/* The model code of a phase, 5 characters; PURE for a stoichiometric phase. */
PHASICA_API void PHASICA_CALL QXTQMODL(const int32_t* phase, char* model, int32_t modelLength, int32_t* ierr);

/* The number of constituents of a phase. A stoichiometric phase has one, which index 0 selects too. */
PHASICA_API void PHASICA_CALL QXTQNOPC(const int32_t* phase, int32_t* count, int32_t* ierr);

/* The index of a constituent in its phase (error 304), and the name of one. */
PHASICA_API void PHASICA_CALL QXTQINPC(const char* name, int32_t nameLength, const int32_t* phase,
                                       int32_t* constituent, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNPC(const int32_t* phase, const int32_t* constituent, char* name,
                                       int32_t nameLength, int32_t* ierr);

/* 1 if the constituent may be given an incoming amount, else 0. */
PHASICA_API void PHASICA_CALL QXTQPCIS(const int32_t* phase, const int32_t* constituent, int32_t* permitted,
                                       int32_t* ierr);

/* The formula of a constituent, one value per component, and one mole of it in the amount unit. */
PHASICA_API void PHASICA_CALL QXTQSTPC(const int32_t* phase, const int32_t* constituent, double* formula,
                                       double* mass, int32_t* ierr);

/* The charge number of a constituent. */
PHASICA_API void PHASICA_CALL QXTQCHAR(const int32_t* phase, const int32_t* constituent, double* charge,
                                       int32_t* ierr);

/* The number of sublattices of a mixture, and of species on one of them. A mixture without a sublattice
 * model has one, which holds its constituents. A stoichiometric phase gives error 402. */
PHASICA_API void PHASICA_CALL QXTQNOSL(const int32_t* phase, int32_t* count, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQNOLC(const int32_t* phase, const int32_t* sublattice, int32_t* count,
                                       int32_t* ierr);

/* The index of a species on its sublattice (error 311), and the name of one. */
PHASICA_API void PHASICA_CALL QXTQINLC(const char* name, int32_t nameLength, const int32_t* phase,
                                       const int32_t* sublattice, int32_t* species, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNLC(const int32_t* phase, const int32_t* sublattice,
                                       const int32_t* species, char* name, int32_t nameLength, int32_t* ierr);

/* Get and change the status of a phase:
 *   ENTERED     it takes part in the equilibrium
 *   DORMANT     it gets an activity, but no amount
 *   ELIMINATED  it is ignored
 * A phase has the status of its most active constituent, and a change goes to all of them, but not to
 * the phase's copies. After a change, TQCE has to come before TQCEN. Error 201. */
PHASICA_API void PHASICA_CALL QXTQGSP(const int32_t* phase, char* status, int32_t statusLength,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSP(const int32_t* phase, const char* status, int32_t statusLength,
                                      int32_t* ierr);

/* The same for one constituent. A change goes to the phase's copies as well. Errors 201; 309 in a phase of
 * the model BDEF, QUAS, SUBG or SUBS. */
PHASICA_API void PHASICA_CALL QXTQGSPC(const int32_t* phase, const int32_t* constituent, char* status,
                                       int32_t statusLength, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSPC(const int32_t* phase, const int32_t* constituent, const char* status,
                                       int32_t statusLength, int32_t* ierr);

#ifdef __cplusplus
}
#endif

#endif
