// What the tests of the models share: a system to evaluate and the conditions to evaluate it at.
#pragma once

#include <string_view>

namespace phasica::test {

/// The gas constant that the library's model quantities are divided by, J/(mol K).
inline constexpr double R = 8.31451;

/// Starts the library anew and loads an ASCII data-file of the repository: `loadSystem("data/pb-sn.dat")`.
void loadSystem(std::string_view path);

/// The same, with the messages of the errors that the tests provoke silenced.
void loadQuietly(std::string_view path = "data/c-h-o.dat");

/// Sets T (K) and P (bar) for an evaluation, and takes them as its reference too.
void setConditions(double T, double P);

/// The mixture phase of that name in the library's own numbering; a failure of the test when there is none.
int phaseNamed(std::string_view name);

}  // namespace phasica::test
