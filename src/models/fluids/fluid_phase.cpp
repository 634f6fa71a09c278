// Finds the fluid species among the constituents of a phase, and mixes them pair by pair.
#include "models/fluids/fluid_phase.h"

#include "base/numeric.h"
#include "models/fluids/fluid_pairs.h"
#include "models/fluids/pure_fluid.h"
#include "records/system.h"

namespace phasica {
namespace {

struct Member {
  int FLMAP;     ///< the constituent
  double FLLNF;  ///< ln(f/bar) of the pure fluid
  double FLVRT;  ///< its V/RT, dm3/J
};

/// What FLUIDSTD leaves for FLUIDMIX: all that depends on T and P alone.
struct FluidPhase {
  List<Member, fluidCount> members;
  Matrix<double, fluidCount, fluidCount> FLPAIR;  ///< W of the members i < j
};
PerMixture<FluidPhase> fluidPhases;

int constituentNamed(int phase, std::string_view name) {
  return firstOf(PHRANGE[phase].unmarked().descending(), [&](int j) { return SPNAME[j].name() == name; });
}

}  // namespace

void FLUIDSTD(int phase) {
  auto& [members, FLPAIR] = fluidPhases[phase];
  members.clear();
  const StatePoint state = presentStatePoint();
  if (state.P <= 0) return;

  const double idealVolume = 0.01 / state.P;
  Array<SpacedMolecule, fluidCount> molecules;
  for (const int s : upTo(fluidCount)) {
    const auto fluid = static_cast<Fluid>(s);
    const int constituent = constituentNamed(phase, speciesOf(fluid).name);
    if (constituent == 0) continue;
    const PureFluid pure = pureFluid(fluid, state, GRT[constituent]);
    members.add({constituent, pure.logFugacity, pure.Z * idealVolume});

    const int j = members.size();
    molecules[j] = spacedMolecule(fluid, members[j].FLVRT * state.RT());
    for (const int i : upTo(j - 1)) FLPAIR[i][j] = pairParameter(molecules[i], molecules[j], state.T);
  }
}

/// A van Laar term for each pair:  G/RT = sum W X^2 c a/(c + a),  where X = xi + xj,  c = (xi/X) psi,
/// a = (xj/X)(1 - psi)  and  psi = Vi/(Vi + Vj).
void FLUIDMIX(int phase) {
  const auto& [members, FLPAIR] = fluidPhases[phase];
  Array<double, fluidCount> slope{};
  double G = 0;
  for (const int j : members.positions()) {
    const double xj = XFRAC[members[j].FLMAP];
    if (xj <= 0) continue;
    for (const int i : upTo(j - 1)) {
      const double xi = XFRAC[members[i].FLMAP];
      if (xi <= 0) continue;
      const double X = xi + xj;
      const double psi = members[i].FLVRT / (members[i].FLVRT + members[j].FLVRT);
      const double c = xi / X * psi;
      const double a = xj / X * (1 - psi);
      const double z = a / (a + c);
      const double XW = X * FLPAIR[i][j];
      G += XW * X * c * z;
      slope[i] += XW * z * (psi * z + c);
      slope[j] += XW * (1 - z) * ((1 - psi) * (1 - z) + a);
    }
  }
  // G is of the second degree in x, so the partial value is the slope less G.
  for (const int i : members.positions()) {
    if (XFRAC[members[i].FLMAP] > 0) MURT[members[i].FLMAP] = members[i].FLLNF + slope[i] - G;
  }
}

double PVWORK(int constituent) {
  for (const Member& member : fluidPhases[SPPHASE[constituent]].members) {
    if (member.FLMAP == constituent) return member.FLVRT;
  }
  return 0;
}

}  // namespace phasica
