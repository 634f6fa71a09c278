// The three workloads by which the library's speed is judged, on c-h-o.dat with liquid water eliminated.
// Each point is what a simulator does per cell: set the conditions, calculate, read the amounts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace phasica::bench {

struct Point {
  double T;        ///< K
  double P;        ///< bar
  double C, H, O;  ///< mol incoming
};

/// Methane burnt with r O2, r = 1, 1.5, ... 3, from 1500 to 3750 K by 250 K, at 1 and 10 bar.
std::vector<Point> gasPoints();
/// C:H:O in tenths, all positive and summing to 1, at 500, 923 and 1300 K and 1 bar.
std::vector<Point> graphitePoints();
/// Each gas point, then the temperature moved up and down by 0.5 K and calculated from the last result.
std::vector<Point> warmPoints();

/// Starts the library and loads the system: graphite eliminated for the gas workload, liquid water
/// always. Returns false on an error.
bool loadSystem(const std::string& dataDirectory, bool withGraphite);

/// One point: conditions, calculation (TQCEN when restart), and the amounts of the gas constituents.
/// Returns the error number.
int32_t solve(const Point& point, bool restart);

}  // namespace phasica::bench
