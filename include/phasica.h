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
