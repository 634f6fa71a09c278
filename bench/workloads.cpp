#include "workloads.h"

#include <cstring>

#include "phasica.h"

namespace phasica::bench {
namespace {

void setCondition(const char* option, int32_t component, double value) {
  const int32_t none = 0;
  int32_t numcon = 0;
  int32_t error = 0;
  QXTQSETC(option, static_cast<int32_t>(std::strlen(option)), &none, &component, &value, &numcon, &error);
}

void eliminate(const char* phase) {
  int32_t index = 0;
  int32_t error = 0;
  QXTQINP(phase, static_cast<int32_t>(std::strlen(phase)), &index, &error);
  QXTQCSP(&index, "ELIMINATED", 10, &error);
}

}  // namespace

std::vector<Point> gasPoints() {
  std::vector<Point> points;
  for (const double P : {1.0, 10.0}) {
    for (double T = 1500; T <= 3750; T += 250) {
      for (double r = 1; r <= 3; r += 0.5) points.push_back({T, P, 1, 4, 2 * r});
    }
  }
  return points;
}

std::vector<Point> graphitePoints() {
  std::vector<Point> points;
  for (const double T : {500.0, 923.0, 1300.0}) {
    for (int c = 1; c <= 8; ++c) {
      for (int h = 1; c + h <= 9; ++h) points.push_back({T, 1, 0.1 * c, 0.1 * h, 0.1 * (10 - c - h)});
    }
  }
  return points;
}

std::vector<Point> warmPoints() {
  std::vector<Point> points;
  for (const Point& point : gasPoints()) {
    points.push_back(point);
    points.push_back({point.T + 0.5, point.P, point.C, point.H, point.O});
    points.push_back({point.T - 0.5, point.P, point.C, point.H, point.O});
  }
  return points;
}

bool loadSystem(const std::string& dataDirectory, bool withGraphite) {
  int32_t error = 0;
  QXTQINI(&error);
  const std::string path = dataDirectory + "/c-h-o.dat";
  const int32_t channel = 10;
  QXTQOPNA(path.c_str(), static_cast<int32_t>(path.size()), &channel, &error);
  if (error == 0) QXTQRFIL(&error);
  if (error != 0) return false;
  eliminate("H2O(liq)");
  if (!withGraphite) eliminate("C(graphite)");
  return true;
}

int32_t solve(const Point& point, bool restart) {
  setCondition("T", 0, point.T);
  setCondition("P", 0, point.P);
  setCondition("IA", 1, point.C);
  setCondition("IA", 2, point.H);
  setCondition("IA", 3, point.O);
  const int32_t none = 0;
  const double values[2] = {0, 0};
  int32_t error = 0;
  if (restart) {
    QXTQCEN(" ", 1, &none, &none, values, &error);
  } else {
    QXTQCE(" ", 1, &none, &none, values, &error);
  }
  if (error != 0) return error;
  double amounts[24];
  const int32_t gas = 1;
  const int32_t all = -1;
  QXTQGETR("A", 1, &gas, &all, amounts, &error);
  return error;
}

}  // namespace phasica::bench
