// Convergence of a fixed assemblage and the stability test of the phases outside it.
#pragma once

namespace phasica {

/// The relative tolerance of the convergence test at the pass count GMITER: GMTOL below 500 passes,
/// then 1e-6, 1e-5, and 1e-4 from 1500 passes on.
[[nodiscard]] double convergenceTolerance();

enum class IterationResult { goOn = 0, addPhase = 1, stalled = 2 };
/// One check of the fixed assemblage: not converged yet or nothing to add (goOn; GMMODE = 0 in the
/// latter case), a phase to enter (STEPREC.STPIDX, with its measure in STEPREC.STPMAX), or stalled.
[[nodiscard]] IterationResult ASMITER();

/// The driving force of a constituent: sum_j PIVEC(j) a(I,j) - GRT(I); with the absent-component check,
/// ln 1e-75 when it contains a component treated as absent.
[[nodiscard]] double DRIVFRC(bool checkAbsent, int constituent);

/// sum_{j <= rows} PIVEC(j) a(I,j) - MURT(I), with the same check.
[[nodiscard]] double EQRESID(bool checkAbsent, int rows, int constituent);

/// The mean number of atoms per formula unit of a mixture; 1 for one that holds mostly vacancies.
[[nodiscard]] double STABSUM(int phase);

/// Forgets the largest change of the amounts that the stall test saw: each run of the passes of an
/// assemblage compares only changes of its own, whatever ran before it.
void forgetLastChange();

}  // namespace phasica
