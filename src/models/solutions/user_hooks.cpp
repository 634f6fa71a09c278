// The library's own user-model hooks, which do nothing: with them a phase of a user model is ideal. A
// host replaces them by defining routines of the same names (docs/hooks.md). They stay in a file of their
// own, called only through their exported symbols, so that the compiler never sees them where they are
// called and cannot put their empty bodies in place of the host's. On ELF systems they are weak besides,
// which keeps any compiler from taking them as final, and lets a program that links the library's
// objects rather than the shared library (the tests) bring its own.
#include "phasica.h"

#if defined(__ELF__)
#define PHASICA_DEFAULT_HOOK __attribute__((weak, noinline))
#else
#define PHASICA_DEFAULT_HOOK
#endif

extern "C" {

PHASICA_DEFAULT_HOOK void PHASICA_CALL USERGX(const int32_t* /*order*/, const int32_t* /*member1*/,
                                              const int32_t* /*member2*/, const int32_t* /*member3*/,
                                              const int32_t* /*member4*/, const double* /*value*/,
                                              const double* /*P*/, const double* /*T*/,
                                              const double* /*standardG*/, const double* /*volumes*/,
                                              const double* /*fractions*/, const char* /*model*/,
                                              int32_t /*modelLength*/, const int32_t* /*count*/,
                                              double* /*G*/, double* /*dGdx*/) {}

PHASICA_DEFAULT_HOOK void PHASICA_CALL
USERGP(const int32_t* /*order*/, const int32_t* /*member1*/, const int32_t* /*member2*/,
       const int32_t* /*member3*/, const int32_t* /*member4*/, const double* /*value*/, const double* /*P*/,
       const double* /*T*/, double* /*standardG*/, const double* /*volumes*/, const double* /*compositions*/,
       const double* /*charges*/, const char* /*model*/, int32_t /*modelLength*/, const int32_t* /*count*/,
       const double* /*aqueous*/, const double* /*ionicStrength*/, const double* /*totalMolality*/,
       double* /*zSquared*/, double* /*lnGamma*/, double* /*osmotic*/) {}

PHASICA_DEFAULT_HOOK void PHASICA_CALL USERGG(const int32_t* /*i*/, const int32_t* /*j*/, const double* /*P*/,
                                              const double* /*T*/, const double* /*acentric*/,
                                              const double* /*Pc*/, const double* /*Tc*/,
                                              const double* /*Vc*/, const char* /*model*/,
                                              int32_t /*modelLength*/, const int32_t* /*count*/,
                                              double* /*b*/) {}

}  // extern "C"
