// The user hooks of the test programs. They take the place of the library's own, and do nothing either
// until a test gives them a model: then they are a host's models whose results the tests know.
#pragma once

#include <utility>
#include <vector>

namespace phasica::test {

enum class HookModel {
  empty,  ///< as the library's own: every output left as preset
  /// USERGX and USERGP: each term is the energy x_a L (one member), x_a x_b L (x_a - x_b)^k (two members,
  /// k its third integer) or L times the product of the members' fractions (three or four), L the term's
  /// value. USERGX returns it with its slopes, USERGP the potentials that follow from it, and 0.25 of the
  /// osmotic coefficient for each term. USERGP of an aqueous phase: the limiting law of Debye and Hueckel
  /// with the term L m_a m_b for each term of two solutes (user_hooks.cpp). USERGG: B_ij = -(Vc_i + Vc_j)/2.
  knownModels,
  throws,  ///< USERGX and USERGP throw, as a host's model written in C++ may
};

/// What the hooks were asked since the model was set.
struct HookCalls {
  int excess = 0;                             ///< USERGX
  int solution = 0;                           ///< USERGP
  std::vector<std::pair<int, int>> gasPairs;  ///< USERGG, the pairs in the order asked
};

/// Gives the hooks a model for the life of the object, and counts their calls meanwhile.
class HostModels {
 public:
  explicit HostModels(HookModel model = HookModel::knownModels);
  ~HostModels();
  HostModels(const HostModels&) = delete;
  HostModels& operator=(const HostModels&) = delete;

  static const HookCalls& calls();
  static void forgetCalls();
};

}  // namespace phasica::test
