// The configurational Gibbs energy of the quadruplet model, for the tests of the models that build on it.
#pragma once

#include <vector>

namespace phasica::test {

/// The configurational entropy of the quadruplet model, with the pair term (Pelton, Chartrand and
/// Eriksson, Metall. Mater. Trans. A 32 (2001) 1409): for quadruplet amounts n,
///   G/RT = sum_i N_i ln X_i + sum_q n_q ln(X_q / (C_q prod_pairs X_pair / prod_members Y))
///          + (1/zeta) sum_pairs N_pair ln(X_pair / (Y_A Y_X)),
/// N_i = sum_q n_q (sum over its members of species i of 1/Z), X_i the fraction of N_i on its sublattice,
/// Y_i half the members that are i per quadruplet, N_pair the pairs of the quadruplets (four each),
/// X_pair = N_pair / (4 n), C_q = 2 for each sublattice of q with unlike members.
double quadrupletEntropy(int p, const std::vector<double>& n);

}  // namespace phasica::test
