// The models that a host supplies through the hooks USERGX, USERGP and USERGG.
#pragma once

namespace phasica {

/// USX.: adds to MURT the potentials that follow from the host's excess Gibbs energy.
void addUserExcess(int phase);

/// USP. and US.Z: adds the host's own excess potentials to MURT. With molalities it may change GRT.
void addUserPotentials(int phase);

/// USG.: the host's B P / RT of two gas constituents.
[[nodiscard]] double userVirialTerm(int i, int j, double P, double T);

}  // namespace phasica
