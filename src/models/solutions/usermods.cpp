// The library's own user-model hooks. They do nothing, which makes every user model an ideal one.
// See docs/user-models.md for how a host replaces them.
#include "phasica.h"

// A weak definition gives way to the host's, and no optimiser may assume that it is the one called.
// A Windows library binds its own calls when it is linked: there this file itself is replaced.
#if defined(_WIN32)
#define PHASICA_REPLACEABLE
#else
#define PHASICA_REPLACEABLE __attribute__((weak))
#endif

PHASICA_REPLACEABLE void PHASICA_CALL USERGP(const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                             const int32_t*, const double*, const double*, const double*,
                                             double*, const double*, const double*, const double*,
                                             const char*, int32_t, const int32_t*, const double*,
                                             const double*, const double*, double*, double*, double*) {}

PHASICA_REPLACEABLE void PHASICA_CALL USERGX(const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                             const int32_t*, const double*, const double*, const double*,
                                             double*, const double*, const double*, const char*, int32_t,
                                             const int32_t*, double*, double*) {}

PHASICA_REPLACEABLE void PHASICA_CALL USERGG(const int32_t*, const int32_t*, const double*, const double*,
                                             const double*, const double*, const double*, const double*,
                                             const char*, int32_t, const int32_t*, double*) {}
