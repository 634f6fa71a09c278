/* Phasica: chemical equilibrium by minimising the Gibbs energy. The C interface.
 *
 * A host starts the library (TQINI), opens and reads a data-file (TQOPNA, TQRFIL), sets conditions
 * (TQSETC), calculates (TQCE) and fetches results (TQGETR). The routine TQxxxx is exported as QXTQxxxx.
 *
 * Arguments  Every argument is passed by reference, but for the length of a text, which follows the text
 *            at once, by value. An array of texts has one length, that of each element. An argument
 *            declared const is read (in), every other one is written (out). On 32-bit Windows the
 *            routines are stdcall.
 * Texts      are padded with blanks, not ended by a zero. A text that is handed out is cut or padded to
 *            the length given. With a length of 0 or less, an input is blank and an output left alone.
 * Options    and unit words are single words in either case; what follows the first blank is ignored.
 *            A word may be abbreviated: the first choice that begins with it wins. Some routines refuse a
 *            start that several choices share, such as L for LIST and LANGUAGE.
 * Indices    count from 1, in the order of the data-file.
 * Values     are in the units chosen with TQCSU, unless a routine says otherwise.
 * State      Each routine says what it needs: TQINI, or a system, that is a data-file read successfully
 *            since the last TQINI. Before TQINI it fails with 101, whose message goes to standard output
 *            in English; without a system, with 104.
 * Errors     The last argument, `ierr`, receives 0 or an error number. The message is written on the
 *            error channel and kept for TQERR. A failed call leaves its outputs alone, but for the index
 *            of a failed name look-up, which becomes 0, and changes nothing unless its routine says so.
 *            A call that runs out of memory, or meets an exception thrown by a user model, gives up with
 *            1099. TQINI, TQERR and TQCFXS never fail.
 * Threads    The library holds one system, in static storage. Calls must not overlap.
 */
#ifndef PHASICA_H
#define PHASICA_H

#include <stdint.h>

/* On Windows a host imports the routines from the DLL. The library's own build defines
 * PHASICA_BUILDING_LIBRARY: on 64-bit Windows it marks them for export; on 32-bit Windows a
 * module-definition file exports them under their plain names, QXTQINI and not QXTQINI@4. */
#if defined(_WIN32)
#define PHASICA_CALL __stdcall
#if !defined(PHASICA_BUILDING_LIBRARY)
#define PHASICA_API __declspec(dllimport)
#elif defined(_WIN64)
#define PHASICA_API __declspec(dllexport)
#else
#define PHASICA_API
#endif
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
  PHASICA_CHANNEL_NOT_OPEN = 102, /* no file is open on the channel, or it could not be read or written */
  PHASICA_READ_FAILED = 103,      /* the data-file is faulty, or beyond the capacities */
  PHASICA_NO_DATA = 104,          /* no data-file has been read since TQINI */
  PHASICA_CHANNEL_RESERVED = 105, /* channels 11 to 19 are the library's own */
  PHASICA_UNKNOWN_LANGUAGE = 106, /* not 1 to 5 */
  PHASICA_CANNOT_OPEN = 107,
  PHASICA_CANNOT_CLOSE = 108,
  PHASICA_CANNOT_WRITE = 109,

  /* Transparent data-files */
  PHASICA_NO_TRANSPARENT_FILE = 150,      /* TQGTRH: the last TQRSVT did not succeed */
  PHASICA_TRANSPARENT_RESERVED = 154,     /* reserved; never raised */
  PHASICA_BAD_CHECKSUM = 155,             /* the header is damaged */
  PHASICA_SIZE_DIFFERS_FROM_HEADER = 156, /* the system is loaded all the same */
  PHASICA_SYSTEM_TOO_BIG = 160,           /* a size in the header is beyond the capacities */
  PHASICA_NOT_TRANSPARENT = 161,          /* the magic bytes are missing */
  PHASICA_UNKNOWN_FILE_VERSION = 162,     /* above 1 */

  /* Options, streams and units */
  PHASICA_UNKNOWN_OPTION = 201,    /* a word that names no choice, or a start that is refused */
  PHASICA_UNKNOWN_STREAM = 202,    /* no stream has that name */
  PHASICA_NOT_IMPLEMENTED = 203,   /* the option is not available here */
  PHASICA_AMOUNT_UNIT_RESET = 204, /* a molar mass is not positive: amounts are in mol again */

  /* Names and statuses */
  PHASICA_NAME_TOO_LONG = 301,  /* more than 24 characters */
  PHASICA_NAME_AMBIGUOUS = 302, /* the start of several names */
  PHASICA_NOT_A_PHASE = 303,
  PHASICA_NOT_A_CONSTITUENT = 304, /* of the phase given */
  PHASICA_NOT_A_COMPONENT = 305,
  PHASICA_UNKNOWN_NAME = 306,          /* neither a constituent nor a component */
  PHASICA_TOO_FEW_COMPONENTS = 307,    /* TQCSC needs a name for every system component */
  PHASICA_COMPONENTS_DEPENDENT = 308,  /* not linearly independent */
  PHASICA_STATUS_FIXED = 309,          /* the model allows a status for the whole phase only */
  PHASICA_STATUSES_INCONSISTENT = 310, /* the statuses of a phase's constituents do not fit its model */
  PHASICA_NOT_ON_SUBLATTICE = 311,

  /* Indices */
  PHASICA_BAD_COMPONENT_INDEX = 401,
  PHASICA_BAD_PHASE_INDEX = 402,
  PHASICA_BAD_CONSTITUENT_INDEX = 403,
  PHASICA_BAD_CONDITION_NUMBER = 404, /* TQREMC: no condition has that number */
  PHASICA_TOO_MANY_CONDITIONS = 405,  /* a 31st condition, or a 31st stream */
  PHASICA_BAD_SUBLATTICE_INDEX = 406,
  PHASICA_BAD_SPECIES_INDEX = 407, /* of a constituent of a sublattice */

  /* Conditions and targets */
  PHASICA_CONDITION_MODES_MIXED = 501, /* TQSETC together with streams */
  PHASICA_NOT_FOR_COMPONENTS = 502,    /* the option is not defined for a component */
  PHASICA_NEGATIVE_STREAM_AMOUNT = 503,
  PHASICA_OPTION_NOT_PERMITTED = 504, /* IA, MU or AC in TQSTEC */
  PHASICA_LIMITS_REVERSED = 505,      /* TQCLIM: a lower limit not below its upper one, or the reverse */
  PHASICA_LIMITS_EQUAL = 506,         /* the two values of a range or a mapping are equal */
  PHASICA_NEGATIVE_UPPER_LIMIT = 507, /* the end of a range or a mapping is below 0; for P, V, T not above */
  PHASICA_NO_INPUT = 508,             /* no condition has been set */
  PHASICA_BAD_PRESSURE = 509,         /* not above 0 */
  PHASICA_BAD_TEMPERATURE = 510,      /* not above 0 K, or where a standard state has no value */
  PHASICA_NO_TARGET = 511,            /* a target variable without a target */
  PHASICA_NO_TARGET_VARIABLE = 512,   /* a target without a target variable, or a mapping step unprepared */
  PHASICA_UNUSABLE_INPUT = 513,       /* no condition sets an incoming amount */
  PHASICA_INPUT_NOT_ALLOWED = 514,    /* the constituent takes no incoming amount */
  PHASICA_NO_PREVIOUS_CALCULATION = 516, /* TQCEN needs a TQCE after the read or a change of status */

  /* Results */
  PHASICA_NO_INPUT_OF_PHASES = 601,      /* IA is given for constituents and components only */
  PHASICA_NO_SYSTEM_ACTIVITY = 602,      /* MU or AC of the whole system */
  PHASICA_NO_COMPONENT_PROPERTIES = 603, /* an extensive property of a system component */
  PHASICA_FRACTION_NEEDS_PHASE = 604,    /* component fractions need a phase index above 0 */
  PHASICA_NO_COMPONENT_FRACTIONS = 605,  /* the phase's composition gives none */
  PHASICA_NO_COMPONENT_ACTIVITIES = 606,
  PHASICA_NO_PAIR_FRACTIONS = 607,             /* the model has neither pairs nor quadruplets */
  PHASICA_STREAM_CONSTITUENT_ELIMINATED = 608, /* no extensive properties then */
  PHASICA_NO_EH_OR_PH = 609,

  /* Calculations: 700 plus the status of the calculation, whose results are cleared */
  PHASICA_ALL_ASSEMBLAGES_TRIED = 701,
  PHASICA_TOO_MANY_ASSEMBLAGES = 702,  /* 400 have been tried, or the search has done its most work */
  PHASICA_IMPOSSIBLE_INPUT = 703,      /* no equilibrium has these incoming amounts, T or P */
  PHASICA_NO_INDEPENDENT_AMOUNT = 704, /* one incoming amount must be independent and not zero */
  PHASICA_MASS_BALANCE_UNSOLVABLE = 705,
  PHASICA_VOLUME_IMPOSSIBLE = 706,           /* the constant-volume calculation cannot be done */
  PHASICA_TOO_MANY_TARGET_STEPS = 707,       /* more than 99 */
  PHASICA_TARGET_WITH_POTENTIALS = 708,      /* a property target with potentials or activities */
  PHASICA_TARGET_WITH_NEGATIVE_AMOUNT = 709, /* a property target with a negative incoming amount */
  PHASICA_TARGET_PHASE_IMPOSSIBLE = 710,     /* the phase cannot be the target phase under these conditions */
  PHASICA_NO_SOLUTION_IN_INTERVAL = 711,     /* within the limits of the target variable */
  PHASICA_BELOW_LOWER_LIMIT = 712,           /* the target variable would be below its lower limit */
  PHASICA_ABOVE_UPPER_LIMIT = 713,           /* the target variable would be above its upper limit */

  /* Reading back and changing data; their messages are always English */
  PHASICA_BAD_INTERVAL_INDEX = 1003, /* of a temperature interval */
  PHASICA_NO_VOLUME_DATA = 1004,
  PHASICA_NO_REAL_GAS_DATA = 1005,
  PHASICA_NO_MAGNETIC_DATA = 1006,
  PHASICA_NOT_AQUEOUS = 1007,
  PHASICA_NO_EXCESS_DATA = 1008,
  PHASICA_NO_MAGNETIC_EXCESS_DATA = 1009,
  PHASICA_BAD_FIRST_INDEX = 1021, /* 1021 to 1024: the first to fourth index of a datum */
  PHASICA_BAD_SECOND_INDEX = 1022,
  PHASICA_BAD_THIRD_INDEX = 1023,
  PHASICA_BAD_FOURTH_INDEX = 1024,
  PHASICA_NO_EQUATION_OF_STATE = 1025,

  /* Any routine */
  PHASICA_CALL_ABANDONED = 1099 /* memory ran out, or a user model threw an exception */
};

/* ==== Start, messages, channels and units ==== */

/* Starts the library, or starts it anew: 1000 K and 1 bar; the units bar, dm3, K, J and mol; data-files
 * on channel 10, messages and listings on channel 6; English; no target, and the default limits of the
 * target variables. A system read before can no longer be used: a data-file has to be read again. The
 * last message stays for TQERR. Needs nothing, and never fails. */
PHASICA_API void PHASICA_CALL QXTQINI(int32_t* ierr);

/* `version` (out): the version of the library, 555. Needs TQINI (101). */
PHASICA_API void PHASICA_CALL QXTQVERS(int32_t* version, int32_t* ierr);

/* Puts a notice of three lines about the library in place of the last message, for TQERR.
 * Needs TQINI (101). */
PHASICA_API void PHASICA_CALL QXTQCPRT(int32_t* ierr);

/* The message of the last error, however many calls have succeeded since, or the notice of TQCPRT.
 *   lines  out  3 texts: the message, a line that names the routine that raised it, a blank line; or,
 *               for a longer message, its two lines and the routine's. Each line is a blank and 77
 * characters: 78 hold it whole. All three are blank before the first error. Works in every state; `ierr` is
 * always 0. */
PHASICA_API void PHASICA_CALL QXTQERR(char* lines, int32_t lineLength, int32_t* ierr);

/* The capacities of the library, all out:
 *   constituents 30; components 3, the system components; mixtures 5, the gas phase and the solution
 *   phases; excessTerms 199 and magneticTerms 99, the excess terms of one phase; sublattices 3 and
 *   speciesPerSublattice 12, in one phase; cells 15, cells or quadruplets of one phase;
 *   intervalsPerConstituent 12 and intervals 150, temperature intervals; extendedVolumes 30,
 *   constituents with extended volume data.
 * Needs TQINI (101). */
PHASICA_API void PHASICA_CALL QXTQSIZE(int32_t* constituents, int32_t* components, int32_t* mixtures,
                                       int32_t* excessTerms, int32_t* magneticTerms, int32_t* sublattices,
                                       int32_t* speciesPerSublattice, int32_t* cells,
                                       int32_t* intervalsPerConstituent, int32_t* intervals,
                                       int32_t* extendedVolumes, int32_t* ierr);

/* How much of each capacity of TQSIZE the system read last uses, all out; all 0 before any read. After a
 * failed read, as far as that read got. Needs TQINI (101). */
PHASICA_API void PHASICA_CALL QXTQUSED(int32_t* constituents, int32_t* components, int32_t* mixtures,
                                       int32_t* excessTerms, int32_t* magneticTerms, int32_t* sublattices,
                                       int32_t* speciesPerSublattice, int32_t* cells,
                                       int32_t* intervalsPerConstituent, int32_t* intervals,
                                       int32_t* extendedVolumes, int32_t* ierr);

/* Open a file on a channel, closing the file that was open on it.
 *   file     in  its name, up to its last non-blank character
 *   channel  in  any number, 11 to 19 included; a file open on 6 takes the place of standard output
 * TQOPEN opens a text for writing, and creates it if it is missing; the first write cuts the file off
 * where reading has got to, as a rule at its start. TQOPNA opens an existing text, such as an ASCII
 * data-file; TQOPNB an existing file of unformatted records, such as an unformatted data-file.
 * Needs TQINI (101). Error 107: the file cannot be opened; the channel stays as it was. */
PHASICA_API void PHASICA_CALL QXTQOPEN(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQOPNA(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQOPNB(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);

/* Closes the file on `channel` (in), keeping the file; a channel with none is no error.
 * Needs TQINI (101). Error 108: the close failed. */
PHASICA_API void PHASICA_CALL QXTQCLOS(const int32_t* channel, int32_t* ierr);

/* Writes a line: a blank, then `text` (in) up to its last non-blank character.
 *   option  in  the channel: ERROR, that of error messages, or LIST, that of listings (TQCIO)
 * A channel of 0 or less writes nothing. Needs TQINI (101). Errors 201 an unknown option; 109 the line
 * could not be written, as on a channel other than 6 with no text open on it. */
PHASICA_API void PHASICA_CALL QXTQWSTR(const char* option, int32_t optionLength, const char* text,
                                       int32_t textLength, int32_t* ierr);

/* Get and change a channel or the language.
 *   option  in   FILE      the channel from which data-files are read (10 after TQINI)
 *                ERROR     the channel of error messages (6)
 *                LIST      the channel of listings and of TQWSTR (6)
 *                LANGUAGE  of the messages: 1 English, 2 German, 3 French, 4 Swedish, 5 Finnish (1)
 *   value   out (TQGIO) or in (TQCIO)
 * Channel 6 is standard output, unless a file is open on it; an ERROR or LIST channel of 0 or less writes
 * nothing. A new ERROR channel or language holds from the next message on. Needs TQINI (101).
 * Errors 201 an unknown option, or L alone; TQCIO also 105 a channel from 11 to 19, and 106 a language
 * outside 1 to 5. */
PHASICA_API void PHASICA_CALL QXTQGIO(const char* option, int32_t optionLength, int32_t* value,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCIO(const char* option, int32_t optionLength, const int32_t* value,
                                      int32_t* ierr);

/* Get and change the unit in which all routines take and give a quantity.
 *   quantity  in   PRESSURE     bar, atm, Pa, kPa, psi, torr
 *                  VOLUME       dm3, cm3, m3, ft3, in3
 *                  TEMPERATURE  K, C, F
 *                  ENERGY       J, cal, Btu, kWh
 *                  AMOUNT       mol, gram, kg, tonne, pound
 *   unit      out (TQGSU) or in (TQCSU): one of these texts; P alone is refused for the pressure
 * In a mass unit, the amount of a constituent or component is its moles times its molar mass. Conditions
 * that are already set keep their physical values. Needs TQINI (101). Errors 201 an unknown quantity or
 * unit; TQCSU also 204: a mass unit for a system with a constituent whose molar mass is not positive,
 * which leaves amounts in mol. A mass unit chosen before a data-file is read is checked by the read. */
PHASICA_API void PHASICA_CALL QXTQGSU(const char* quantity, int32_t quantityLength, char* unit,
                                      int32_t unitLength, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSU(const char* quantity, int32_t quantityLength, const char* unit,
                                      int32_t unitLength, int32_t* ierr);

/* ==== Reading data-files ==== */

/* Read a thermochemical data-file from the channel of the option FILE of TQCIO (10 unless changed), which
 * the caller has opened: TQRFIL an ASCII file opened with TQOPNA, TQRBIN an unformatted one opened with
 * TQOPNB. The system replaces the one loaded before; conditions, streams and the target are dropped, the
 * units are kept. Needs TQINI (101). Errors 102 no file is open there, or not even a title could be read:
 * the system loaded before stays; 103 the file is faulty or beyond the capacities of TQSIZE: no system is
 * loaded afterwards, and routines that need one give 104 until a read succeeds; 204 the system is loaded,
 * but a molar mass is not positive, so amounts are in mol again. */
PHASICA_API void PHASICA_CALL QXTQRFIL(int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQRBIN(int32_t* ierr);

/* Opens an existing transparent data-file on a channel, as bytes, closing the file that was open on it.
 * The arguments are those of TQOPEN. Needs TQINI (101). Error 107: the file cannot be opened. */
PHASICA_API void PHASICA_CALL QXTQOPNT(const char* file, int32_t fileLength, const int32_t* channel,
                                       int32_t* ierr);

/* Reads a transparent data-file from the channel of the option FILE, opened with TQOPNT: its header of
 * 896 bytes, checked by its CRC, then its system as TQRBIN would. Needs TQINI (101). Errors that leave
 * the system loaded before: 102 no file is open there, or the header is short; 161 not a transparent file;
 * 162 a format version above 1; 155 the checksum or a field of the header is wrong; 160 a size in the
 * header is beyond the capacities of TQSIZE. Then those of TQRBIN, whose messages name TQRBIN; and 156:
 * the system is loaded, but its sizes differ from those in the header. */
PHASICA_API void PHASICA_CALL QXTQRSVT(int32_t* ierr);

/* The descriptive fields of the header of the transparent data-file read last, as they stand there; the
 * library gives them no meaning.
 *   version       out  the format version of the file, at most 1
 *   text1         out  a text of 40 characters
 *   integers1     out  3 values
 *   integers2     out  3 values
 *   integers3     out  6 values
 *   text2, text3  out  two texts of 80 characters
 * Needs TQINI (101). Error 150: the last TQRSVT failed, or there was none. */
PHASICA_API void PHASICA_CALL QXTQGTRH(int32_t* version, char* text1, int32_t text1Length, int32_t* integers1,
                                       int32_t* integers2, int32_t* integers3, char* text2,
                                       int32_t text2Length, char* text3, int32_t text3Length, int32_t* ierr);

/* Writes the loaded system as an ASCII data-file that TQRFIL reads back, in the present system components
 * and with the data as they stand.
 *   file  in  its name, up to its last non-blank character; a file of that name is replaced
 * Reals keep 8 or 6 significant digits, molar masses 6 decimals, exponents and charges 2; data given in
 * the heat-capacity form are written in it again, as converted from the Gibbs energy. When the channel of
 * the last TQRFIL still holds the file that it read, the lines of that file that the read did not reach
 * follow, whole; the target may be that file itself. The writer has a stream of its own: no channel is
 * opened or closed. Needs a system (101, 104). Errors 107: the file cannot be opened, and nothing is
 * written; 109 with the channel number 11: a line could not be written (a full disk); 108 with 11: the
 * file could not be closed. */
PHASICA_API void PHASICA_CALL QXTQWASC(const char* file, int32_t fileLength, int32_t* ierr);

/* Two flags (out), both 0. Has no `ierr`, and works in every state. */
PHASICA_API void PHASICA_CALL QXTQCFXS(int32_t* flag1, int32_t* flag2);

/* ==== Names, indices and statuses ==== */

/* Every routine that follows needs a system (101, 104).
 * A name has up to 24 characters, and case matters; blanks around it do not count. It may be abbreviated
 * as long as it stays unique, and a whole name wins over the longer ones it begins (errors 301, 302);
 * when a look-up fails, the index comes back as 0. An index out of range gives error 401 for a component,
 * 402 for a phase, 403 for a constituent, 406 for a sublattice and 407 for a species on one. */

/* `count` (out): the number of system components. */
PHASICA_API void PHASICA_CALL QXTQNOSC(int32_t* count, int32_t* ierr);

/* The index of a system component by its name (error 305), and the name of one (error 401). */
PHASICA_API void PHASICA_CALL QXTQINSC(const char* name, int32_t nameLength, int32_t* component,
                                       int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNSC(const int32_t* component, char* name, int32_t nameLength,
                                       int32_t* ierr);

/* Renames a system component: `name` is kept as given, cut to 24 characters, and not checked otherwise.
 * Error 401. */
PHASICA_API void PHASICA_CALL QXTQCNSC(const int32_t* component, const char* name, int32_t nameLength,
                                       int32_t* ierr);

/* A system component:
 *   component  in
 *   formula    out  NEL values (TQNOSC): its amount of each system component, so 1 in its own place
 *   mass       out  one mole of it in the amount unit of TQCSU: 1 in mol, else its molar mass in that unit
 * Error 401. */
PHASICA_API void PHASICA_CALL QXTQSTSC(const int32_t* component, double* formula, double* mass,
                                       int32_t* ierr);

/* Chooses other system components: `names` holds NEL (TQNOSC) names of `nameLength` characters each, one
 * after the other, each a constituent or a present system component; they must be linearly independent.
 * Every formula is then written in them, and the components take their names and molar masses. The
 * conditions stay, unless one of them names a system component: then all are removed. The next
 * calculation starts afresh (TQCEN: error 516). Not for a system with a SUBO phase or a constituent of
 * Brosh's equation of state (error 203). Errors 301 to 306 (a name), 307 (a name that begins with the
 * character of code 0: too few names), 308 (the names are dependent); a failed call changes nothing.
 * 204: the change is made, but a molar mass is not positive, so amounts are in mol again. */
PHASICA_API void PHASICA_CALL QXTQCSC(const char* names, int32_t nameLength, int32_t* ierr);

/* `count` (out): the number of phases. The gas phase comes first, if there is one, then the other
 * mixtures, then the stoichiometric phases, one per constituent. */
PHASICA_API void PHASICA_CALL QXTQNOP(int32_t* count, int32_t* ierr);

/* The index of a phase by its name (error 303), and the name of one (error 402). A solution phase that the
 * data-file gives more than once, for a miscibility gap, has # and its number behind its name: LIQUID#1,
 * LIQUID#2. */
PHASICA_API void PHASICA_CALL QXTQINP(const char* name, int32_t nameLength, int32_t* phase, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNP(const int32_t* phase, char* name, int32_t nameLength, int32_t* ierr);

/* `model` (out): the model code of a phase, 5 characters: four letters, then M for a magnetic term or a
 * blank; PURE for a stoichiometric phase. Error 402. */
PHASICA_API void PHASICA_CALL QXTQMODL(const int32_t* phase, char* model, int32_t modelLength, int32_t* ierr);

/* `count` (out): the number of constituents of a phase. A stoichiometric phase has one, which index 0
 * selects too. Error 402. */
PHASICA_API void PHASICA_CALL QXTQNOPC(const int32_t* phase, int32_t* count, int32_t* ierr);

/* The index of a constituent in its phase by its name (errors 402, 304), and the name of one (errors 402,
 * 403). */
PHASICA_API void PHASICA_CALL QXTQINPC(const char* name, int32_t nameLength, const int32_t* phase,
                                       int32_t* constituent, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNPC(const int32_t* phase, const int32_t* constituent, char* name,
                                       int32_t nameLength, int32_t* ierr);

/* `permitted` (out): 1 if the constituent may be given an incoming amount, else 0, as for the species of
 * a SUBS phase. Errors 402, 403. */
PHASICA_API void PHASICA_CALL QXTQPCIS(const int32_t* phase, const int32_t* constituent, int32_t* permitted,
                                       int32_t* ierr);

/* A constituent:
 *   phase, constituent  in
 *   formula             out  NEL values (TQNOSC): its amount of each system component per formula unit
 *   mass                out  one mole of it in the amount unit of TQCSU: 1 in mol, else its molar mass in
 *                            that unit
 * Errors 402, 403. */
PHASICA_API void PHASICA_CALL QXTQSTPC(const int32_t* phase, const int32_t* constituent, double* formula,
                                       double* mass, int32_t* ierr);

/* `charge` (out): the charge number of a constituent. In an aqueous phase it is that of the data-file; in
 * another mixture, minus its amount of the phase's electron, the component e(phase name), or 0 without
 * one; in a stoichiometric phase 0. Errors 402, 403. */
PHASICA_API void PHASICA_CALL QXTQCHAR(const int32_t* phase, const int32_t* constituent, double* charge,
                                       int32_t* ierr);

/* `count` (out): the number of sublattices of a mixture, and of species on one of them. A mixture without
 * a sublattice model has one, which holds its constituents. Errors 402, also for a stoichiometric phase;
 * 406; 407 for a sublattice without species. */
PHASICA_API void PHASICA_CALL QXTQNOSL(const int32_t* phase, int32_t* count, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQNOLC(const int32_t* phase, const int32_t* sublattice, int32_t* count,
                                       int32_t* ierr);

/* The index of a species on its sublattice by its name (error 311), and the name of one; on the one
 * sublattice of a mixture without a sublattice model, the names of TQGNPC. Errors 402, 406, 407 as for
 * TQNOLC. */
PHASICA_API void PHASICA_CALL QXTQINLC(const char* name, int32_t nameLength, const int32_t* phase,
                                       const int32_t* sublattice, int32_t* species, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQGNLC(const int32_t* phase, const int32_t* sublattice,
                                       const int32_t* species, char* name, int32_t nameLength, int32_t* ierr);

/* Get and change the status of a phase.
 *   phase   in
 *   status  out (TQGSP) or in (TQCSP):
 *             ENTERED     it takes part in the equilibrium
 *             DORMANT     it gets an activity, but no amount
 *             ELIMINATED  it is left out
 *           E alone is refused.
 * A phase has the status of its most active constituent. A change goes to all of them, but for the third
 * constituent of a BDEF phase, and not to the phase's copies (TQGNP). After a change, TQCE has to come
 * before TQCEN. Error 402; TQCSP also 201 an unknown status. */
PHASICA_API void PHASICA_CALL QXTQGSP(const int32_t* phase, char* status, int32_t statusLength,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSP(const int32_t* phase, const char* status, int32_t statusLength,
                                      int32_t* ierr);

/* The same for one constituent. A change goes to the same constituent of the phase's copies as well.
 * Errors 402, 403; TQCSPC also 201, and 309 in a phase of the model BDEF, QUAS, SUBS, SUBG or SUBGM,
 * whose constituents change only with their phase. */
PHASICA_API void PHASICA_CALL QXTQGSPC(const int32_t* phase, const int32_t* constituent, char* status,
                                       int32_t statusLength, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCSPC(const int32_t* phase, const int32_t* constituent, const char* status,
                                       int32_t statusLength, int32_t* ierr);

/* ==== Thermodynamic data ==== */

/* These routines read back and change the data of the loaded system, as its data-file gives them, in J,
 * K, bar, cm3 and mol whatever the units of TQCSU. Each needs a system (101, 104). A change lasts until the
 * next data-file is read; TQWASC writes the data as they then stand. Their own errors, 1003 to 1025, have
 * English messages in every language. */

/* The data of one constituent.
 *   phase, constituent  in
 *   option     in   H   its enthalpy at 298.15 K; S its entropy there
 *                   CP  of the heat capacity of interval `interval`, Cp = a + b T + c T^2 + d / T^2 +
 *                       sum r_j T^e_j: a, b, c, d, then r and e of each extra term of the interval, the
 *                       exponents as the data-file gives them in the heat-capacity form (a Gibbs energy's
 *                       g T^o as o - 1, its g ln T as -1); of a constituent with HKF data the 7 values
 *                       a1, a2, a3, a4, c1, c2 and omega, whatever `interval`
 *                   TT  the upper temperature limit of interval `interval`; HT the enthalpy of the
 *                       transition at that limit (not of the last interval)
 *                   V   V0, and for the extended form a1 to a10 behind it (11 values)
 *                   GC  of a virial gas (IDVT) Tc, Pc, Vc and the acentric factor
 *                   M   the magnetic Tc and beta
 *                   CH  the charge of a constituent of an aqueous phase
 *                   C alone is refused
 *   interval   in   an interval of the constituent, counted from 1: CP, TT, HT
 *   count      out  the number of values
 *   values     out  16 values hold any option
 * H, S, CP, TT and HT express the Gibbs-energy coefficients of every interval of the system in the terms
 * 1, T, T ln T, T^2, T^3 and 1/T, for good, unless the terms hold one in P.
 * Errors 402, 403; 201 an unknown option; 1003 no such interval; 1004 the constituent has no volume
 * data; 1005 the phase is no virial gas; 1006 the constituent has no magnetic data; 1007 the phase is not
 * aqueous. */
PHASICA_API void PHASICA_CALL QXTQGDAT(const int32_t* phase, const int32_t* constituent, const char* option,
                                       int32_t optionLength, const int32_t* interval, int32_t* count,
                                       double* values, int32_t* ierr);

/* The coefficients of one parameter of a mixture phase: its terms are numbered in order, and TQLPAR shows
 * them. A parameter spans one or more slots, each with a set of coefficients.
 *   phase      in
 *   option     in   G  an excess parameter; M a magnetic excess parameter
 *   parameter  in   its number, from 1
 *   slots      out  the slots that it spans, at most 12
 *   count      out  the values of each slot: G the coefficients of the excess terms of the data-file
 *                   (NB), 2 NB for a code of 100 or more, whose second set multiplies P; in a SUBG phase
 *                   NB + 12, the first set and then, in slot 1 only, six pairs of a coefficient of the
 *                   second set and its exponent; M 2, the coefficients of Tc and beta
 *   values     out  12 rows (slots) by `count` columns, column after column: 12 by 18 hold any parameter;
 *                   rows beyond `slots` are left alone
 * Errors 402 not a mixture phase; 201 an unknown option; 1023 no such parameter; 1008 the phase has no
 * excess terms; M also 1006 the phase's code has no M flag, 1009 it has no magnetic terms. */
PHASICA_API void PHASICA_CALL QXTQGPAR(const int32_t* phase, const char* option, int32_t optionLength,
                                       const int32_t* parameter, int32_t* slots, int32_t* count,
                                       double* values, int32_t* ierr);

/* The parameters of a mixture phase as short texts, in the order of TQGPAR, each with its number, its
 * order (its number of members, R for a reciprocal term) and its members: constituents of the phase, or
 * species of its sublattices numbered in one run across them, a colon parting the sublattices; with the
 * exponents ^[ ] and tags { } that its model needs:
 *      3: *2 (  1)-(  2)
 *      1: *R (  1)-(  2) : (  3)-(  4)
 *   phase    in
 *   option   in   G excess parameters; M magnetic excess parameters
 *   count    out  the number of parameters: at most 199, of M at most 99
 *   texts    out  one text per parameter, cut or padded to `textLength`: 199 texts of 156 characters
 *                 hold any phase
 *   lengths  out  one value per parameter, 199 values: the length of its text, even where `textLength`
 *                 cuts it
 * Errors 402 not a mixture phase; 201 an unknown option; and, with `count` 0, 1008 the phase has no excess
 * terms; 1006 M for a code without the M flag; 1009 it has no magnetic terms. */
PHASICA_API void PHASICA_CALL QXTQLPAR(const int32_t* phase, const char* option, int32_t optionLength,
                                       int32_t* count, char* texts, int32_t textLength, int32_t* lengths,
                                       int32_t* ierr);

/* Changes one datum. The same change goes to the constituent or parameter at the same place in the
 * phase's copies (TQGNP) where they have one.
 *   kind   in  1 to 18; the kinds 1 to 3 do the same, and so do 4 to 6, 7 to 9, ... 16 to 18:
 *              1-3    heat capacity: i2 0 with i3 0 H298, i3 1 S298; i2 an interval with i3 1 to 4 a, b,
 *                     c, d of its Cp, then its extra terms (as TQGDAT CP lists them), then the enthalpy of
 *                     its upper transition; of a constituent with HKF data, any i2 other than 0 with i3 1
 *                     to 7 a1, a2, a3, a4, c1, c2, omega. The Gibbs energy of every interval follows
 *                     the changed heat capacity. An extra term of exponent 0 is part of a: a value given
 *                     for it adds to a
 *              4-6    of the gas phase i3 1 to 4 Tc, Pc, Vc, acentric factor; else i2 1 V0, i2 2 to 4
 *                     with i3 1 to 4 the coefficients a1 to a10 of the extended volume, in rows of four
 *                     (three in row 4 for the type codes 25 to 120)
 *              7-9    i3 1 the magnetic Tc, 2 beta
 *              10-12  of magnetic excess parameter i2, slot i3, i4 1 the coefficient of Tc, 2 of beta
 *              13-15  of excess parameter i2, slot i3, coefficient i4: 1 to NB the first set, NB + 1 to
 *                     2 NB the second (codes of 100 or more); in a SUBG phase, i3 1 with i4 as before,
 *                     i3 2 with i4 1 to 6 the second set
 *              16-18  of the formula, the amount of system component i3: the molar mass, the amount
 *                     factors and whatever follows from the formulas are derived again, and TQCE has to
 *                     come before TQCEN (516)
 *   i2, i3, i4  in  as the kind says; for the kinds 1 to 9 and 16 to 18, i4 is the constituent
 *   phase      in
 *   value      in
 * A failed call changes nothing, but for error 204. Errors 1021 a kind outside 1 to 18, or 10 to 15 for a
 * stoichiometric phase; 402; 403 (i4); 201 "VAL": a value that is not finite; 1022 a wrong i2, 1023 a
 * wrong i3, 1024 a wrong i4; 1023 also a heat capacity that the Gibbs-energy terms of the data-file
 * cannot hold, where they have terms in P, or that gives a Gibbs energy that is not finite; 1004 no
 * volume data; 1025 no extended volume data; 1005 the gas phase is no virial gas; 1006 no magnetic data,
 * or of the kinds 10 to 12 a code without the M flag; 1008 no excess terms; 1009 no magnetic excess
 * terms; 204 the change is made, but a molar mass is now not positive, so amounts are in mol again. */
PHASICA_API void PHASICA_CALL QXTQCDAT(const int32_t* kind, const int32_t* i2, const int32_t* i3,
                                       const int32_t* i4, const int32_t* phase, const double* value,
                                       int32_t* ierr);

/* ==== Conditions, streams and targets ==== */

/* These routines only store what the next calculation starts from; each needs a system (101, 104), but
 * for the short forms of TQREMC. Incoming amounts, potentials and activities are entered in one of two
 * modes, which exclude each other while any of them is set (error 501): with TQSETC, as conditions of
 * the whole system, or with TQSTTP and TQSTCA, as the material of named streams that come in at a
 * temperature and pressure of their own. At most 30 of them are set at once (error 405); one entered
 * again for the same constituent or component, in the same stream, replaces the one before. The global
 * conditions and the target are set with TQSETC or TQSTEC in either mode. A data-file read drops the
 * conditions, the streams and the target, and keeps the temperature, pressure, volume and limits. */

/* Sets a condition of the whole system, a global condition or the target.
 *   option       in   IA   the incoming amount of a constituent or system component, in the amount unit;
 *                          it may be negative
 *                     MU   the chemical potential of a constituent, in the energy unit per mole: RT ln a,
 *                          with a as for AC
 *                     AC   the activity of a constituent, above 0: of a gas constituent its partial
 *                          pressure in the pressure unit, as TQGETR gives AC; of a constituent of a
 *                          magnetic mixture against its pure state with its own magnetic term
 *                     P, VT, T, A, CP, H, S, G, V   as for TQSTEC
 *                     AT   target: the activity of the constituent reaches `value`, above 0
 *                     XT   target: the mole fraction of the constituent of a mixture reaches `value`,
 *                          above 0
 *                     XPT  target: the fraction of system component `constituent` among the components
 *                          of mixture `phase` reaches `value`, above 0
 *                     C alone is refused
 *   phase        in   of the constituent; 0 or less names a system component (IA only)
 *   constituent  in   in the phase, or the system component; ignored by P, VT, T, A, CP, H, S, G and V
 *   value        in
 *   numcon       out  IA, MU, AC: the number of the constituent or component among all the names (the
 *                     constituents of the system in order, then the components), by which TQREMC removes
 *                     the condition; 34 for the other options
 * A target replaces the one before and is met by a calculation with a target variable (TQCE); a target
 * that is refused leaves the one before. A condition of IA, MU or AC takes the place of the streams of
 * TQSTTP: only the first is kept, as the stream of every condition of this routine.
 * Errors 501 streams hold conditions; 201 an unknown option, one of the results CPM, HM, SM, GM, VM, X,
 * XP, AP, EH and PH, AT, XT or XPT with a constituent index 0, or "VAL": a value that is not finite, an
 * activity or a target fraction or activity not above 0; 401, 402, 403; 402 also XT or XPT for a
 * stoichiometric phase; 502 MU or AC for a system component; 514 a constituent that takes no incoming
 * amount (TQPCIS); 203 AT or XT for a constituent of a SUBS phase; 405 a 31st condition; and those of
 * TQSTEC. A failed call changes nothing. */
PHASICA_API void PHASICA_CALL QXTQSETC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* value, int32_t* numcon,
                                       int32_t* ierr);

/* Removes conditions.
 *   numcon  in  a number that TQSETC handed out: the first condition of that constituent or component
 *               (error 404 when there is none); the last condition takes its place in the list
 *               34: nothing
 *               0: every condition
 *               -2: every condition, and the target
 *               any other negative number: every condition, the target, and what TQINI sets: channels,
 *               language, units, 1000 K, 1 bar, no volume condition, the limits of TQCLIM
 * Streams are kept. Only a positive number needs a system (101, 104); 34, 0 and the negative numbers
 * work in every state and never fail. */
PHASICA_API void PHASICA_CALL QXTQREMC(const int32_t* numcon, int32_t* ierr);

/* Defines a stream, or sets its temperature and pressure anew.
 *   stream  in  its name: its first 150 characters, in which case and leading blanks count
 *   values  in  2 values: the temperature and the pressure at which the stream comes in
 * A new stream takes the next of 30 places; a removed stream keeps its place (TQSTRM). Errors 405 a 31st
 * place; 510 a temperature not above 0 K, 509 a pressure not above 0, or either not finite. Neither is
 * then stored, so that a new stream stays without it, and takes no amounts (TQSTCA) until a call gives
 * it both. */
PHASICA_API void PHASICA_CALL QXTQSTTP(const char* stream, int32_t streamLength, const double* values,
                                       int32_t* ierr);

/* Sets the incoming amount of a constituent of a phase in a stream.
 *   stream              in  the name of a stream of TQSTTP
 *   phase, constituent  in  a phase, above 0, and its constituent
 *   value               in  the amount, 0 or more, in the amount unit
 * Errors 501 conditions of TQSETC are set; 503 a negative amount, or one that is not finite; 202 no stream
 * has that name; 510, 509 the stream has no temperature or pressure (TQSTTP); 402, 403; 514 a constituent
 * that takes no incoming amount (TQPCIS); 405 a 31st condition. A failed call changes nothing. */
PHASICA_API void PHASICA_CALL QXTQSTCA(const char* stream, int32_t streamLength, const int32_t* phase,
                                       const int32_t* constituent, const double* value, int32_t* ierr);

/* Sets a global condition or the target, in either mode.
 *   option  in   P    the pressure, in the pressure unit; drops a volume condition
 *                VT   the total volume, in the volume unit: a condition in place of the pressure, which
 *                     becomes 1 bar until a calculation finds it; VT cannot be abbreviated to V
 *                T    the temperature, in the temperature unit
 *                A    target: phase `phase` forms with the amount `value`, in the amount unit (0: it just
 *                     forms); a negative value, for a mixture only: another phase precipitates from it
 *                CP, H, S, G, V   target: the heat capacity, enthalpy, entropy, Gibbs energy or volume of
 *                     the system (phase 0 or less) or of phase `phase` reaches `value`, in the units of
 *                     TQCSU
 *                C alone is refused
 *   phase   in   the phase of a target
 *   value   in
 * P, VT and T end a phase mapping's range (TQMAP). A target replaces the one before; a target that is
 * refused leaves the one before. Errors 504 IA, MU or AC, which TQSETC and TQSTCA take; 201 an unknown
 * option, one of the results CPM, HM, SM, GM, VM, X, XP, AP, EH and PH, AT, XT and XPT (which need a
 * constituent: TQSETC), or "VAL": a volume, target or amount that is not finite; 509 a pressure, 510 a
 * temperature that is not finite, which is then not stored; a pressure or temperature not above 0 is
 * stored, and refused by the calculation; 402 a phase index out of range, or A with a negative value
 * for a stoichiometric phase. */
PHASICA_API void PHASICA_CALL QXTQSTEC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const double* value, int32_t* ierr);

/* Removes a stream with its conditions. Its place among the 30 stays taken, under the name
 * 000000000000000000000000. A blank name removes every stream and every condition, and frees the places.
 * Error 202 no stream has that name. */
PHASICA_API void PHASICA_CALL QXTQSTRM(const char* stream, int32_t streamLength, int32_t* ierr);

/* Gives an extensive property of the material that a stream brings in, at the stream's own temperature
 * and pressure: the sum over its incoming amounts (TQSTCA, or IA of TQSETC), each stoichiometric phase on
 * its own and the constituents of each mixture phase together, as that phase at their combined
 * composition. Potentials, activities and amounts of system components (which have no properties of their
 * own) bring nothing in.
 *   stream  in   the name of a stream of TQSTTP
 *   option  in   CP, H, S, G or V
 *   value   out  in the units of TQCSU; 0 when no condition is set
 * Nothing else changes: the results of the last calculation read the same afterwards.
 * Errors 202 no stream has that name; 201 an unknown option; 510, 509 the stream has no temperature or
 * pressure (TQSTTP); 510 also a property that has no finite value at the stream's temperature. */
PHASICA_API void PHASICA_CALL QXTQSTXP(const char* stream, int32_t streamLength, const char* option,
                                       int32_t optionLength, double* value, int32_t* ierr);

/* Sets a limit of the target variable of a calculation, in bar, dm3 and K whatever the units of TQCSU.
 *   option  in  PLOW, PHIGH   the pressure (1e-50, 1e7 after TQINI)
 *               VLOW, VHIGH   the volume (1e-7, 1e50)
 *               TLOW, THIGH   the temperature (298.15, 6000)
 *               P, V and T alone are refused
 *   value   in
 * Errors 201 an unknown option; 505 a lower limit not below its upper one, an upper limit not above its
 * lower one, or a value that is not finite. */
PHASICA_API void PHASICA_CALL QXTQCLIM(const char* option, int32_t optionLength, const double* value,
                                       int32_t* ierr);

/* ==== Calculations ==== */

/* Calculates the equilibrium of the conditions set with TQSETC or TQSTTP and TQSTCA, at the temperature
 * and pressure of TQSETC or TQSTEC, or at a volume condition (VT), whose pressure the calculation finds.
 * The results are read with TQGETR; they replace those of the calculation before.
 *   option       in   blank  the equilibrium of the conditions; a target set before is dropped, and
 *                            conditions that IA0 or MU0 made varied are plain again, at their first value
 *                     IA0    makes the incoming amount of constituent `constituent` of phase `phase` run
 *                            from values(1) to values(2), in the amount unit, and returns at once,
 *                            calculating nothing: several such conditions vary together with a target
 *                     MU0    the same for its chemical potential, in the energy unit per mole
 *                     P, V, T, IA, MU   a target variable (the pressure, the volume, the temperature, or
 *                            the conditions varied by IA, MU, IA0 and MU0), which is searched within the
 *                            limits of TQCLIM for the point at which the target of TQSETC or TQSTEC is
 *                            met; the results are those of that point. P, V and T start from values(1),
 *                            which is stored; IA and MU make a condition run from values(1) to values(2)
 *                            and start half way. A target amount, activity or fraction is met as the
 *                            results report it, the activity of a gas constituent without its factor P;
 *                            a property of the system in stream mode is its change from the incoming
 *                            streams, that of a phase its own. After IA the varied amounts keep the
 *                            values found, until a blank option returns them to their first values
 *                     I and M alone are refused
 *   phase, constituent  in   of IA0 and MU0: a constituent of a phase, above 0; in global mode a phase of 0
 *                            or less takes `constituent` as a system component (IA0 only); in stream mode
 *                            the condition goes to the stream named last (TQSTTP, TQSTCA)
 *   values       in   2 values: those of IA0 and MU0; of P, V and T the first
 * TQCEN does the same, starting from the result of the calculation before where that gives the same
 * equilibrium: it calculates afresh after a failure, or when the conditions change which components or
 * phases can take part.
 * Errors 101, 104; 516 TQCEN before any calculation since the data-file was read or a status changed;
 * 201 an unknown option, or "VAL": a value that is not finite; 509 a pressure not above 0 or not finite,
 * 510 a temperature likewise, or one at which a standard state has no value at the pressure (water with
 * HKF standard states has no density at 1 bar below about 238 K); 506 IA0 or MU0 with two equal values; 507
 * IA0 with a second value below 0; 502 MU0 for a system component; 202 no stream to put it in; 401 to 403,
 * 405, 514 as for TQSETC; 508 no condition is set; 511 a target variable without a target (what a phase
 * mapping leaves is none); 512 a target without a target variable; 513 no condition is an incoming amount;
 * 310 the statuses of a phase's constituents contradict its model, and the message names the phase; 510
 * also when a standard state has no value at the temperature and pressure (an aqueous phase where water
 * has no density, a fluid without a volume); 701 to
 * 713 the calculation failed (see the error numbers), 701 also when it gave a value that is not finite, 703
 * also when a target search or a phase mapping ends at a point where a standard state has no value; 706
 * also for a negative volume condition, or a volume that the system cannot fill without a gas; of a
 * target, 707 to 713 (a failed search leaves P, V or T at its start). After any error the results are
 * cleared: TQGETR gives 0.
 * What an option had stored before a failing check stays, such as a pressure of P. */
PHASICA_API void PHASICA_CALL QXTQCE(const char* option, int32_t optionLength, const int32_t* phase,
                                     const int32_t* constituent, const double* values, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCEN(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* ierr);

/* TQCEL and TQCENL calculate as TQCE and TQCEN do, and write the listing of the equilibrium on the LIST
 * channel (TQCIO): the temperature, pressure and volume, a target variable starred; the incoming streams;
 * for each mixture phase the amount, the fraction and the activity (of a gas, the fugacity) of every
 * constituent, gas amounts always in mol; the stoichiometric phases; the extensive properties of the
 * equilibrium, and in stream mode first their change from the incoming streams; then the fractions on
 * the sublattices, in the system components and the other properties of the phases present, and notes.
 * A constituent marked T has data extrapolated beyond its last temperature interval, C a composition
 * outside the bound of its model, B both. The listing only reads the results: TQGETR gives the same
 * afterwards as after TQCE or TQCEN. A LIST channel of 0 or less writes nothing. Arguments and errors as
 * for TQCE, and 102: the first line of the listing could not be written (no file is open on the channel),
 * before anything is calculated. */
PHASICA_API void PHASICA_CALL QXTQCEL(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQCENL(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* values, int32_t* ierr);

/* One call of a phase mapping: follows the pressure, the volume, the temperature, or incoming amounts or
 * potentials that move together, from a start value to an end value, and reports the points at which the
 * set of stable phases changes, one per call. Each call leaves the equilibrium of the point it reports for
 * TQGETR.
 *   option       in   PF, VF, TF  a mapping along the pressure, the total volume or the temperature from
 *                            values(1) to values(2), in the units of TQCSU; it calculates the start point
 *                     IAF, MUF    a mapping along the incoming amount or the chemical potential of
 *                            constituent `constituent` of phase `phase`, from values(1) to values(2),
 *                            in the amount unit or the energy unit per mole; it calculates the start point
 *                     IA0, MU0    a further amount or potential that moves with the one of IAF or MUF; it
 *                            is stored, and nothing is calculated
 *                     PN, VN, TN, IAN, MUN   the next call of the mapping set up with PF, VF, TF, IAF or
 *                            MUF, while imapst is not 0
 *   phase, constituent  in   of IAF, MUF, IA0, MU0, as for IA0 and MU0 of TQCE
 *   values       in   2 values: the start and the end
 *   imapst       out  0 when the mapping is complete, else above 0: call again with the N option. The first
 *                     call gives 1; the second, at the end value, 2, or 0 when both ends have the same
 *                     stable phases: the mapping is then complete, whatever phases appear and vanish in
 *                     between; each later call reports the next boundary and gives 3, or 0 after the
 *                     last. A boundary is reported with the phases of both its sides present.
 * A phase that appears and vanishes again within one step of the search (a fourth of the range, at most
 * 100 K or a factor e of the pressure or volume) may be passed over; a narrower range finds it. A mapping
 * ends when a call gives 0 or fails; a failed call leaves imapst as it was.
 * Errors as for TQCE, and 506 two equal values; 507 values(2) below 0 for IAF and IA0, not above 0 for
 * PF and VF, or values(1) not above 0 for VF, an end temperature not above 0 K for TF; 509 values(1) not
 * above 0 for PF; 512 an N option without a mapping of that variable that asked for another call; 707
 * more than 5000 equilibria in one call; 711 also three calls in a row that report the same point.
 * TQMAPL does the same, and writes the listing of TQCEL of the start point, of the end point and of each
 * boundary; a boundary found twice at the same point is listed once (error 102 as for TQCEL). */
PHASICA_API void PHASICA_CALL QXTQMAP(const char* option, int32_t optionLength, const int32_t* phase,
                                      const int32_t* constituent, const double* values, int32_t* imapst,
                                      int32_t* ierr);
PHASICA_API void PHASICA_CALL QXTQMAPL(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, const double* values, int32_t* imapst,
                                       int32_t* ierr);

/* ==== Results ==== */

/* Reads a result of the last calculation, in the caller's units (TQCSU).
 *   option       in   P pressure, VT the equilibrium's volume, T temperature;
 *                     A amounts, IA incoming amounts (not of phases or of the whole system: 601);
 *                     MU chemical potentials RT ln a (0 for an activity at the floor 1e-75), AC activities
 *                     (of a gas constituent: activity times P); of a mixture phase, AC its stability sum
 *                     and MU RT ln of it (0 when the sum is 0); of the whole system 602;
 *                     CP, H, S, G, V extensive properties, in stream mode the change from the incoming
 *                     streams; CPM, HM, SM, GM, VM the same per mole (of the caller's amount unit); not of
 *                     a system component (603);
 *                     X fractions of the system components in the whole system, XP in a phase, AP their
 *                     amounts in a phase (a phase index above 0: 604; a component index not 0: 401;
 *                     XP of a phase without such fractions: 605); their constituent index is a system
 *                     component, and < 0, for X also 0, selects every component, into values(1 ... NEL);
 *                     P, VT, T, EH and PH give one value whatever the indices;
 *                     EH (V) and PH of an aqueous phase (609 when there are none);
 *                     AT, XT, XPT are refused (201): they are targets, set with TQSETC
 *   phase        in   > 0 a phase; 0 the whole system or, with a component, that component; < 0 with
 *                     constituent 0 every phase, into values(1 ... number of phases)
 *   constituent  in   > 0 a constituent of the phase, or a system component when phase <= 0; 0 the phase
 *                     itself; < 0 every constituent of the phase, or every component, into values(1 ...)
 *   values       out  one value, or as many as the index form selects
 * Errors 101, 104; 201 an unknown option; 401 to 403 indices out of range; 402 EH or PH of a compound; 606
 * the potentials of the constituents that have an activity contradict each other; 608 a property that
 * the streams do not give, or any property (VT, CP to VM) of an equilibrium whose data give properties that
 * no double holds, found when they are first read, or a value that no double holds in the units of now
 * (T, P, MU, AC among them: a pressure that fits in bar need not in Pa, nor the potential of an absent
 * constituent with an outsized formula). Results after a failed calculation are 0. */
PHASICA_API void PHASICA_CALL QXTQGETR(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, double* values, int32_t* ierr);

/* Reads the fraction of a species on a sublattice of a mixture phase: its site fraction in a phase of a
 * sublattice model (codes beginning SUB or QUSL), else the mole fraction of constituent `species`, on the
 * one sublattice that such a phase has.
 * Errors 402 not a mixture phase, 406 no such sublattice, 407 no such species. */
PHASICA_API void PHASICA_CALL QXTQGTLC(const int32_t* phase, const int32_t* sublattice,
                                       const int32_t* species, double* value, int32_t* ierr);

/* Reads the fraction, among all the pairs or quadruplets of the phase, of one nearest-neighbour pair of a
 * quasichemical phase of the last calculation: of QUAS or QSOL, the pair of its constituents i1 and i2 (in
 * either order; i1 = i2 the like pair; i3 and i4 are not read), 0 when one of them is no species of the
 * pair model (a marked constituent, or an attached one of QSOL); of a phase whose code begins SUBG, the
 * quadruplet of its sublattice species i1 to i4 in any order, those of sublattice 2 numbered after those of
 * sublattice 1 (two of each), 0 when the phase has no such quadruplet. The fractions of a phase sum to 1.
 * Errors 402 no such phase; 403 (QUAS, QSOL) i1 or i2 is no constituent of the phase; 406, 407 (SUBG) the
 * two smallest are not species of sublattice 1, or the two largest not of sublattice 2; 607 the phase has
 * no pairs or quadruplets, its name inserted. */
PHASICA_API void PHASICA_CALL QXTQBOND(const int32_t* phase, const int32_t* i1, const int32_t* i2,
                                       const int32_t* i3, const int32_t* i4, double* value, int32_t* ierr);

/* Reads a property of one phase constituent on its own (its standard state) at the temperature and
 * pressure of the last calculation or condition, in internal units whatever TQCSU has chosen:
 *   option  in   CP, H, S, G, V   the molar property divided by RT: Cp/R and S/R over T (1/K), H/RT, G/RT,
 *                                 and V (dm3) over RT (J); an H of 8314.51 J/mol at 1000 K is 1.0
 *                T                the upper limit, K, of the interval of its data that holds the temperature;
 *                                 of the last interval above them all
 * Asking changes no result of the calculation. Errors 201 an unknown option; 402, 403; 510 the
 * constituent's standard state has no value at the temperature and pressure (as TQCE). */
PHASICA_API void PHASICA_CALL QXTQGDPC(const char* option, int32_t optionLength, const int32_t* phase,
                                       const int32_t* constituent, double* value, int32_t* ierr);

/* Writes the settings that the next calculation starts from on the LIST channel (TQCIO), after a blank
 * line: the units, when one differs from those of TQINI; the limits of TQCLIM, when one differs from those
 * of TQINI, in bar, dm3 and K; the temperature and the pressure or volume, but not one that a target
 * calculation varies, or the range of a phase mapping (TQMAP), its temperature step in K; the conditions in
 * the caller's units, with their streams in stream mode, and the two values between which IA0 and MU0 vary
 * a condition, or in stream mode a mapping; the target, AT and XT shown as the formation target of the
 * constituent's phase and XPT of its phase, each with its value; the target variable last in use; the
 * dormant and the eliminated phases, the dormant constituents of the entered mixtures, and the eliminated
 * constituents of the mixtures that are not eliminated. A number too wide for its columns is shown as
 * asterisks. A LIST channel of 0 or less writes nothing. Nothing else changes: TQGETR gives the same
 * afterwards. Errors 101, 104; 102 the first line could not be written (no file is open on the channel),
 * and nothing is written. */
PHASICA_API void PHASICA_CALL QXTQSHOW(int32_t* ierr);

/* ==== User-model hooks ====
 *
 * A phase whose model code begins with US takes its model from the host through one of these three
 * routines, which the library calls; it never calls back into the library. The library's own do nothing,
 * so that such a phase is ideal (a gas of code USG.) or an ideal molal solution (an aqueous code US.Z)
 * until the host defines its own under the same name: on Linux a routine of that name in the host's
 * program takes the place of the library's; docs/hooks.md says how on each platform. On 32-bit Windows
 * they are stdcall, exported also as _USERGP@84, _USERGX@64 and _USERGG@48. Every argument is passed by
 * reference but the length of the model text, which follows it by value. A hook must leave its inputs
 * (the const arguments) as they are; the library presets its outputs as stated, and uses what it leaves
 * there unchanged. Energies are divided by RT; arrays count the phase's constituents from 1, in the
 * order of the data-file (element 0 in C).
 *
 * The excess terms of the phase, in the order of the data-file, are handed over one per call:
 *   order            the number of members of the term (its code modulo 100); 0 in the phase call of USERGP
 *   member1..4       the integers of the term as the data-file gives them: the members (constituents of
 *                    the phase, from 1), and for a binary term a third integer; 0 where it gives none
 *   value            the term's coefficients at T and P, sum_k c_k f_k(T) / RT; 0 in the phase call
 *   P, T             bar, K
 *   standardG        G/RT of each constituent's standard state
 *   volumes          V0 of each constituent, cm3/mol, as the data-file gives it (0 when it gives none)
 *   model            the model code: its four letters and the flag character, 5 characters
 *   count            the number of constituents of the phase
 */

/* The excess model of a phase of code USX. (not ending in Z): called once for each excess term, never
 * without one, so that a phase without terms is ideal.
 *   fractions    in   the mole fractions of the constituents
 *   G            out  the term's excess G/RT per mole of constituents (preset 0)
 *   dGdx         out  its derivatives by each mole fraction, taken as independent (preset 0); the library
 *                     turns the sum of the terms into the potentials, mu_i/RT += G + dG/dx_i -
 *                     sum_j x_j dG/dx_j */
PHASICA_API void PHASICA_CALL USERGX(const int32_t* order, const int32_t* member1, const int32_t* member2,
                                     const int32_t* member3, const int32_t* member4, const double* value,
                                     const double* P, const double* T, const double* standardG,
                                     const double* volumes, const double* fractions, const char* model,
                                     int32_t modelLength, const int32_t* count, double* G, double* dGdx);

/* The solution model of a phase of code USP., or of an aqueous phase of a code US.Z (not USP.): called once
 * for each excess term and, in an aqueous phase, first once for the phase itself (order, members and value
 * 0). Its outputs are final contributions to ln(activity coefficient).
 *   standardG      in/out  in the phase call of an aqueous phase the library takes the standard states
 *                          back from here: the hook may change them
 *   compositions   in   the mole fractions of the constituents (USP.), or of an aqueous phase the
 *                       molalities of the solutes, mol/kg, from element 2 on (element 1 the solvent)
 *   charges        in   of an aqueous phase the charges of the solutes, from element 2 on
 *   aqueous        in   the aqueous quantities: Pitzer's Debye-Hueckel constant A-phi of water at T
 *                       and P, then for each mixture phase of the system, the gas slot first, 5 values:
 *                       the molality factor (molality over mole fraction), 1000/M of the solvent, the
 *                       osmotic coefficient, the ionic strength and the total molality of the solutes
 *   ionicStrength, totalMolality   in   those of this phase, mol/kg (0 in a USP. phase)
 *   zSquared       out  phase call only: the coefficient of z^2 in ln(gamma) of every solute (preset 0)
 *   lnGamma        out  each constituent's contribution to ln(gamma) (preset 0); of an aqueous phase the
 *                       solvent's is replaced by ln a_w = -phi m M/1000 from the osmotic coefficient
 *   osmotic        out  the contribution to the osmotic coefficient, which starts from 1 (preset 0) */
PHASICA_API void PHASICA_CALL USERGP(const int32_t* order, const int32_t* member1, const int32_t* member2,
                                     const int32_t* member3, const int32_t* member4, const double* value,
                                     const double* P, const double* T, double* standardG,
                                     const double* volumes, const double* compositions, const double* charges,
                                     const char* model, int32_t modelLength, const int32_t* count,
                                     const double* aqueous, const double* ionicStrength,
                                     const double* totalMolality, double* zSquared, double* lnGamma,
                                     double* osmotic);

/* The second virial terms of the gas phase of a code USG.: called for each pair of gas constituents
 * present, the pure terms (i, i) first in ascending order, then (1, 2), (1, 3) ... (2, 3) ... The
 * constituents i and j count the gas constituents from 1. The gas has the excess potentials
 * mu_i/RT = 2 sum_j x_j b_ij - sum_jk x_j x_k b_jk, and in a calculation at constant volume the pressure
 * P (1 + sum_jk x_j x_k b_jk).
 *   acentric, Pc, Tc, Vc   in   the critical data of every gas constituent, in the order of the data-file:
 *                              the acentric factor, Pc in bar, Tc in K (0: none given), Vc in cm3/mol
 *   count          in   the number of gas constituents
 *   b              out  b_ij = B_ij P/(R T), B_ij the second virial coefficient of the pair (preset 0) */
PHASICA_API void PHASICA_CALL USERGG(const int32_t* i, const int32_t* j, const double* P, const double* T,
                                     const double* acentric, const double* Pc, const double* Tc,
                                     const double* Vc, const char* model, int32_t modelLength,
                                     const int32_t* count, double* b);

#ifdef __cplusplus
}
#endif

#endif
