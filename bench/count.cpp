// Runs one workload under callgrind with the instruction count switched on for the points only, so that
// the set-up does not count: valgrind --tool=callgrind --instr-atstart=no phasica_count gas
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>

#include "workloads.h"

int main(int argc, char** argv) {
  using namespace phasica::bench;
  const char* name = argc > 1 ? argv[1] : "gas";
  const bool warm = std::strcmp(name, "warm") == 0;
  const bool withGraphite = std::strcmp(name, "graphite") == 0;
  const std::vector<Point> points = withGraphite ? graphitePoints() : warm ? warmPoints() : gasPoints();
  if (!loadSystem(PHASICA_DATA_DIR, withGraphite)) return 1;
  int failures = 0;
  CALLGRIND_START_INSTRUMENTATION;
  bool restart = false;
  for (const Point& point : points) {
    if (solve(point, restart) != 0) ++failures;
    restart = warm;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("%s: %zu points, %d failed\n", name, points.size(), failures);
  return failures == 0 ? 0 : 1;
}
