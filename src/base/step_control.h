// The step-length controller of every damped iteration in the library.
#pragma once

namespace phasica {

/// Bounds on the relative step of a positive quantity: it may grow by R or shrink by R/(R + 1),
/// which is the same factor. R halves when the steps alternate in sign and doubles while they agree.
struct StepControl {
  /// What the controller has seen of the steps so far.
  enum class State {
    noHistory,     ///< no previous step
    agreed,        ///< two steps of the same sign
    cappedOnce,    ///< they agreed once more, and R was held at its largest value
    doubled,       ///< they agreed once more, and R doubled
    cappedAgain,   ///< they agreed once more after a cap or a doubling, and R was held
    doubledTwice,  ///< R doubled a second time
    halved,        ///< the last two steps differed in sign, and R halved
  };

  double R;    ///< largest relative increase
  double OUT;  ///< largest relative decrease, R/(R + 1)
  State state = State::noHistory;

  explicit StepControl(double ratio) : R{ratio}, OUT{ratio / (ratio + 1)} {}

  void setRatio(double ratio) {
    R = ratio;
    OUT = ratio / (ratio + 1);
  }

  /// The relative step, held within the bounds.
  double limit(double step) const { return step > R ? R : step < -OUT ? -OUT : step; }

  /// Adapts the bounds to the current step and the one before it. A previous step of 0 means that
  /// there was none: the history starts again and the bounds stay.
  void STEPCTL(double current, double previous, double largestRatio) {
    // The odd factors keep a doubling and a halving from cancelling in an endless cycle.
    const bool justDoubled = state == State::doubled;
    if (previous == 0) {
      state = State::noHistory;
    } else if (current * previous <= 0) {
      setRatio(0.5 * R * (justDoubled ? 1.05 : 1));
      state = State::halved;
    } else if (state == State::agreed || justDoubled) {
      if (R < largestRatio) {
        setRatio(2 * R * (justDoubled ? 1.1 : 1));
        state = justDoubled ? State::doubledTwice : State::doubled;
      } else {
        setRatio(largestRatio);
        state = justDoubled ? State::cappedAgain : State::cappedOnce;
      }
    } else if (state == State::cappedOnce) {
      state = State::cappedAgain;
    } else {
      if (R > largestRatio) setRatio(largestRatio);
      state = State::agreed;
    }
  }
};

}  // namespace phasica
