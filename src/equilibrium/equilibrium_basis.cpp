// The start basis: one reference constituent per amount row whose amounts n solve  sum_i n_i a(R_i, k) = b_k
// with every n_i >= 0. The first basis takes constituents that lie on one row only; then, as in the
// simplex method, the constituent with the largest driving force per atom
//   D = (sum_k pi_k a_k - G/RT) / atoms,   pi from  sum_k pi_k a(R_i, k) = mu(R_i)/RT,
// enters the row where it keeps the amounts non-negative. A basis that returns to a set of constituents
// tried before would cycle: such an exchange is passed over.
#include <cmath>

#include "base/elimination.h"
#include "base/numeric.h"
#include "equilibrium/equilibrium_stages.h"
#include "equilibrium/minimiser/stability.h"
#include "equilibrium/support.h"
#include "frame/units.h"
#include "models/standard_state.h"
#include "records/conditions.h"
#include "records/engine.h"
#include "records/model_state.h"
#include "records/system.h"

namespace phasica {
namespace {

/// A driving force above which an exchange is not expected to cycle.
constexpr double certainGain = 1e10;
/// Basis amounts this close below 0 are rounding noise of a solution that is at 0, mol.
constexpr double negativeNoise = 1e-14;
/// Smaller amounts of a reference constituent are none, mol.
constexpr double noAmount = 1e-15;
/// The smallest part of what a row brings in that a reference carries as a share of it, not as noise.
constexpr double fairShare = 1e-9;

/// The rows as they were saved before the basis was sought, in the file's formulas: the vacancy
/// end-members of an ionic liquid are no longer scaled by its mean cation charge.
void restoreSavedRows() {
  STOICH = STOICHSV.STOICH;
  BAMT = STOICHSV.BAMT;
  for (const int p : mixturePhases()) PHWORK[p].stoichiometry = 1;
}

bool isGasConstituent(int name) {
  return hasGas() && name >= 1 && name <= NSPEC && SPPHASE[name] == gasPhase;
}
bool isComponent(int name) { return name > NSPEC; }
bool isReference(int name) {
  return anyOf(amountRows(), [name](int i) { return BASISC[i] == name; });
}
bool onAmountRow(int name) {
  return anyOf(amountRows(), [name](int k) { return STOICH[name][k] != 0; });
}

/// Whether the reference constituents of the amount rows are independent.
bool regularBasis() {
  Matrix<double, maxComponents, maxComponents> A{};
  for (const int i : amountRows()) {
    for (const int k : amountRows()) A[k - NPOTC][i - NPOTC] = BASISC[i] >= 1 ? STOICH[BASISC[i]][k] : 0;
  }
  return GAUSRANK(A, MAXPHASES, MAXPHASES) == MAXPHASES;
}

/// Solves the amounts of the reference constituents into PIVEC, independent or not: the basis that an
/// exchange ends with is solved whatever its rank.
void solveBasis() { static_cast<void>(BASMAT()); }

/// Solves the amounts of independent reference constituents into PIVEC; false, with PIVEC left as it
/// was, when they are not independent.
bool solveRegularBasis() {
  if (!regularBasis()) return false;
  static_cast<void>(BASMAT());
  return true;
}

void takeSolvedAmounts(bool cutNoise) {
  for (const int i : amountRows()) {
    BASAMT[i] = PIVEC[i];
    if (cutNoise && -negativeNoise < BASAMT[i] && BASAMT[i] < 0) BASAMT[i] = 0;
  }
}

struct Candidate {
  int name = 0;
  double D = -notAvailable;
};

/// A mixture with gap copies offers constituents only while no other copy holds an amount, and then only
/// the copy that is to form first. Its own amount does not stop it: a copy that carries one row may have
/// to carry the next, when the phases that could are held out.
bool offersCandidates(int p) {
  if (NGAPCPY(p) == 0) return true;
  if (anyOf(GAPCOPY[p], [](int q) { return PHAMT[q] != 0; })) return false;
  const bool copyEntered = anyOf(GAPCOPY[p], [](int q) { return PHWST[q] == WorkingStatus::entered; });
  return PHWST[p] == WorkingStatus::entered || (PHWST[p] == WorkingStatus::active && !copyEntered);
}

/// The constituent most out of balance with the potentials of the basis, per atom.
Candidate strongestCandidate(const Preparation& run) {
  const auto eligible = [&](int j) {
    const bool status =
        SPWST[j] == WorkingStatus::entered || (run.firstPass && SPWST[j] == WorkingStatus::active);
    return status && !isReference(j) && (NPOTC == 0 || onAmountRow(j));
  };
  Candidate best;
  for (const int p : mixturePhases()) {
    if (!offersCandidates(p)) continue;
    // Solutes of an aqueous phase count per molality: ln of the moles of solvent in 1 kg goes.
    const double perMolality = MODELCD[p].aqueous() ? SAFELOG(AQPHASE[p].solventFactor, 0) : 0;
    for (const int j : PHRANGE[p].all()) {
      if (!eligible(j)) continue;
      const double drive = DRIVFRC(false, j) - (j != PHRANGE[p].first ? perMolality : 0);
      const double D = RATOMS[j] * drive;
      if (D >= best.D) best = {j, D};
    }
  }
  for (const int c : compounds()) {
    if (!eligible(c)) continue;
    const double D = RATOMS[c] * DRIVFRC(false, c);
    if (D > best.D) best = {c, D};
  }
  return best;
}

void restoreHeldOut(Preparation& run) {
  for (const int j : run.heldOut) SPWST[j] = run.heldStatus[j];
  run.heldOut.clear();
}

/// No constituent gains by entering: the basis stands.
Stage basisStands(Preparation& run) {
  restoreHeldOut(run);
  if (CECTRL.P == 0) {
    // A constant volume that no gas fills: the calculation control searches the pressure.
    ENGSTAT = EngineStatus::ok;
    CECTRL.resultVolume = 0;
    return Stage::done;
  }
  solveBasis();
  takeSolvedAmounts(true);
  return Stage::cleanAmounts;
}

/// An entered constituent with the formula of an active reference constituent, in any copy of a gap.
int enteredTwin(int c) {
  return firstOf(constituents(), [c](int d) {
    return d != c && SPWST[d] == WorkingStatus::entered &&
           allOf(upTo(NROW), [c, d](int k) { return STOICH[d][k] == STOICH[c][k]; });
  });
}

bool positiveActiveReference() {
  return anyOf(amountRows(), [](int k) {
    const int c = BASISC[k];
    return c >= 1 && SPWST[c] == WorkingStatus::active && BASAMT[k] > 0;
  });
}

/// Some constituent of the gas may take an amount.
bool gasCanForm() {
  return hasGas() && anyOf(PHRANGE[gasPhase].all(), [](int i) { return SPWST[i] >= WorkingStatus::active; });
}

/// Whether an amount x of the reference constituent of row k carries a fair share of what another amount
/// row brings in. The references pair with the rows as the exchanges left them, so that a trace can lie on
/// the reference of another row: H in 1 C + 2 O on H2O at the row of O, beside CO2 at the row of H.
bool sharesAnotherRow(int k, double x) {
  const int c = BASISC[k];
  return c >= 1 && anyOf(amountRows(), [c, k, x](int i) {
           return i != k && BAMT[i] != 0 && std::abs(x * STOICH[c][i]) >= std::abs(BAMT[i]) * fairShare;
         });
}

}  // namespace

Stage firstBasis(Preparation& run) {
  for (const int i : amountRows()) {
    const auto alone = [i](int j) {
      return STOICH[j][i] != 0 && allOf(upTo(NROW), [i, j](int k) { return k == i || STOICH[j][k] == 0; });
    };
    int chosen = 0;
    for (const int j : allNames().descending()) {
      const bool status =
          run.firstPass ? SPWST[j] >= WorkingStatus::active : SPWST[j] == WorkingStatus::entered;
      if (status && alone(j)) {
        chosen = j;
        break;
      }
    }
    if (chosen == 0) chosen = firstOf(allNames(), [i](int j) { return STOICH[j][i] != 0; });
    if (chosen == 0) {
      restoreSavedRows();
      return Stage::decideStatuses;
    }
    // A component as reference stands for the amount of the row, of whatever sign.
    if (isComponent(chosen)) STOICH[chosen][i] = std::copysign(STOICH[chosen][i], BAMT[i]);
    BASISC[i] = chosen;
    BASAMT[i] = BAMT[i] / STOICH[chosen][i];
  }
  run.tried.add(currentKey());
  return Stage::estimatePressure;
}

Stage estimatePressure(Preparation&) {
  if (CECTRL.fixedVolume <= 0) return Stage::exchangeBasis;
  // P = 0.01 RT n / V in bar (RT in J/mol, V in dm3), and the partial pressures that potentials fix.
  double gas = 0;
  for (const int i : amountRows()) {
    if (isGasConstituent(BASISC[i])) gas += BASAMT[i];
  }
  double P = 0.01 * gasConstant * CECTRL.T * gas / CECTRL.fixedVolume;
  for (const int k : potentialRows()) {
    if (isGasConstituent(BASISC[k]))
      P += UFACTOR(Dimension::pressure, Direction::toInternal) * std::exp(BAMT[k]);
  }
  // No gas among the reference constituents yet, though one can form: a pressure of 0 would stand for
  // a system without a gas. Start from the amounts of the rows taken as gas; the passes follow the gas
  // that forms.
  if (P == 0 && gasCanForm()) {
    double amounts = 0;
    for (const int i : amountRows()) amounts += std::abs(BASAMT[i]);
    P = 0.01 * gasConstant * CECTRL.T * amounts / CECTRL.fixedVolume;
  }
  CECTRL.P = P;
  TPREF.P = P;
  static_cast<void>(STDGIBBS(3, 1, NSPEC));
  return Stage::exchangeBasis;
}

Stage exchangeBasis(Preparation& run) {
  if (++run.exchanges > maxRounds) {
    restoreHeldOut(run);
    ENGSTAT = EngineStatus::massBalanceUnsolvable;
    return Stage::done;
  }
  EQSTART(BASAMT);
  const bool potentialsKnown =
      anyOf(amountRows(), [](int k) { return std::abs(PIVEC[k]) < componentGibbsEnergy; });
  const double threshold = potentialsKnown ? 1e-15 : 1e-4;
  const Candidate winner = strongestCandidate(run);
  if (winner.name == 0 || !(winner.D > threshold)) return basisStands(run);

  const PerComponent<double> before = BASAMT;
  bool cycling = false;
  int zeroRow = 0;
  for (const int i : amountRows()) {
    TriedBases::Key key = currentKey();
    key[i] = winner.name;
    if (run.tried.repeats(key)) {
      if (winner.D < certainGain) cycling = true;
      continue;
    }
    const int previous = BASISC[i];
    BASISC[i] = winner.name;
    // A trial that is not regular leaves nothing behind: every way out of the exchange solves again.
    const bool regular = solveRegularBasis();
    const bool staysFeasible = allOf(amountRows(), [&](int k) { return !(PIVEC[k] < 0 && before[k] >= 0); });
    if (regular && staysFeasible && PIVEC[i] > 0) {
      takeSolvedAmounts(false);
      run.tried.add(currentKey());
      return Stage::exchangeBasis;
    }
    if (regular && staysFeasible && PIVEC[i] == 0 && zeroRow == 0) zeroRow = i;
    BASISC[i] = previous;
  }
  if (zeroRow != 0) {
    BASISC[zeroRow] = winner.name;
    solveBasis();
    takeSolvedAmounts(true);
    run.tried.add(currentKey());
    return Stage::exchangeBasis;
  }
  solveBasis();
  takeSolvedAmounts(false);
  if (anyOf(amountRows(), [](int i) { return isComponent(BASISC[i]) && BASAMT[i] > noAmount; }))
    cycling = true;
  if (!cycling) return basisStands(run);
  // The winner would only cycle: it stays out of the exchange for this call.
  if (!run.heldOut.full()) run.heldOut.add(winner.name);
  run.heldStatus[winner.name] = SPWST[winner.name];
  SPWST[winner.name] = WorkingStatus::excluded;
  return Stage::exchangeBasis;
}

void cleanBasisAmounts() {
  double largest = 0;
  for (const int i : amountRows()) largest = std::max(largest, BASAMT[i]);
  const double small = std::min(largest * 1e-4, 0.1);
  for (const int k : amountRows()) {
    double& x = BASAMT[k];
    // An amount that is a whole multiple of 1e-10 mol up to rounding is that multiple.
    if (x > 0 && x < small) {
      const double rounded = std::round(x / 1e-10) * 1e-10;
      if (std::abs(rounded - x) < x * 1e-10) x = rounded;
    }
    const int c = BASISC[k];
    const double b = std::abs(BAMT[k]);
    const bool onItsRow = c >= 1 && STOICH[c][k] != 0;
    // Below 1e-15 mol an amount is noise of the solution only where it carries nothing of which it is a
    // fair share, of its own row or of another: a component brought in as a trace keeps the trace.
    const bool noShareOfRow = b == 0 || std::abs(x) < b * fairShare;
    const bool likeNoise =
        (noShareOfRow && onItsRow && std::abs(x) <= noAmount) ||
        std::abs(x) < b * (b > small ? 1e-15 : 1e-9) ||
        (noShareOfRow && c >= 1 && SPWST[c] == WorkingStatus::entered && std::abs(x) < noAmount);
    if (likeNoise && !sharesAnotherRow(k, x)) x = 0;
  }
}

Stage cleanAmounts(Preparation&) {
  cleanBasisAmounts();
  return Stage::checkFirstPass;
}

Stage checkFirstPass(Preparation& run) {
  if (!run.firstPass) {
    if (!positiveActiveReference()) return Stage::finalBasis;
    restoreLoadedRows();
    return Stage::decideStatuses;
  }
  run.firstPass = false;
  for (const int k : amountRows()) {
    const int c = BASISC[k];
    if (c < 1 || SPWST[c] != WorkingStatus::active || !(BASAMT[k] > 0)) continue;
    const int twin = enteredTwin(c);
    if (twin == 0 || BAMT[k] < 0) {
      if (SUBIFLAG) restoreSavedRows();
      // The second pass exchanges without the active constituents; the bases of the first, held
      // against it, would keep out the constituents that must carry the components.
      run.tried.clear();
      return Stage::decideStatuses;
    }
    BASISC[k] = twin;
  }
  return Stage::finalBasis;
}

}  // namespace phasica
