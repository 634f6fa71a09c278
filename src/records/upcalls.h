// The few routines that a layer calls in a layer above it. See docs/architecture.md.
#pragma once

namespace phasica {

/// Reading -> models: prepares Brosh's equation of state, which takes properties at 298.15 K.
void EOSPREP();

/// Reading -> equilibrium: drops the conditions, streams, target and results of the previous system.
void forgetCalculation();

/// Data access -> equilibrium: works out the results that wait to be asked for, before their data change.
void completeResults();

/// Calculation -> results: lists the present equilibrium on a channel.
void RESLIST(int channel);

}  // namespace phasica
