// The temperature intervals of the Gibbs energy as a data-file gives them, in either of its forms, and
// the conversion of the heat-capacity form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "data/heat_capacity.h"
#include "records/constituent_data.h"
#include "records/system.h"
#include "support/data_encoder.h"
#include "support/host.h"
#include "support/loaded_system.h"

namespace phasica::test {
namespace {

constexpr double T0 = 298.15;

int32_t readLines(const std::vector<std::string>& lines) {
  const TemporaryFile file{
      std::accumulate(lines.begin(), lines.end(), std::string{},
                      [](const std::string& text, const std::string& line) { return text + line + "\n"; })};
  constexpr int32_t channel = 10;
  EXPECT_EQ(call(QXTQOPNA, file.path(), channel), 0);
  return call(QXTQRFIL);
}

/// A system of one component and only compounds, with these terms and compounds' records.
int32_t readCompounds(std::string_view terms, int compounds, const std::vector<std::string>& records) {
  std::vector<std::string> lines{
      " Compounds",           "  1  1  0  " + std::to_string(compounds), " A", "  10.0", std::string{terms},
      "  6  1  2  3  4  5  6"};
  lines.insert(lines.end(), records.begin(), records.end());
  return readLines(lines);
}

constexpr std::string_view standardTerms = "  6  1  2  3  4  5  6";

/// G in J/mol as the stored coefficients give it: the terms IA, then the extra terms T^x (ln T for x of
/// 0 or 99), in the interval that holds T.
double storedGibbsEnergy(int constituent, double T, double P = 1) {
  const Interval& interval = intervalAt(constituent, T);
  const double values[] = {1, T, T * std::log(T), T * T, T * T * T, 1 / T, P, P * P};
  double G = 0;
  for (const int k : IA.positions()) G += interval.GCOEF[k] * values[static_cast<int>(IA[k]) - 1];
  for (const PowerTerm& term : interval.GTERMS) {
    const bool logarithmic = term.GEXPO == 0 || term.GEXPO == 99;
    G += term.coefficient * (logarithmic ? std::log(T) : std::pow(T, term.GEXPO));
  }
  return G;
}

/// A heat-capacity form as the data-file writes it: Cp = a + b T + c T^2 + d / T^2 + sum r T^e.
struct CpInterval {
  double Tmax;
  double a, b, c, d;
  std::vector<std::pair<double, double>> extra;  ///< (r, e)
  double transition = 0;                         ///< J/mol, at Tmax

  double Cp(double T) const {
    double value = a + b * T + c * T * T + d / (T * T);
    for (const auto& [r, e] : extra) value += r * std::pow(T, e);
    return value;
  }
};

struct CpForm {
  double H298;
  double S298;
  std::vector<CpInterval> intervals;

  /// The interval that holds T; the last one serves beyond.
  std::size_t at(double T) const {
    std::size_t k = 0;
    while (k + 1 < intervals.size() && intervals[k].Tmax < T) ++k;
    return k;
  }

  /// The integral of f from t1 to t2 within one interval, by Simpson's rule.
  template <class F>
  static double integral(F f, double t1, double t2) {
    constexpr int steps = 2000;
    const double h = (t2 - t1) / steps;
    double sum = f(t1) + f(t2);
    for (int i = 1; i < steps; ++i) sum += (i % 2 == 1 ? 4 : 2) * f(t1 + i * h);
    return sum * h / 3;
  }

  /// G = H - T S, with H and S integrated from 298.15 K, where they are H298 and S298, across every
  /// transition on the way.
  double G(double T) const {
    double H = H298;
    double S = S298;
    double t = T0;
    std::size_t k = at(T0);
    const std::size_t target = at(T);
    const auto advance = [&](const CpInterval& cp, double to) {
      H += integral([&](double x) { return cp.Cp(x); }, t, to);
      S += integral([&](double x) { return cp.Cp(x) / x; }, t, to);
      t = to;
    };
    while (k < target) {  // upwards
      advance(intervals[k], intervals[k].Tmax);
      H += intervals[k].transition;
      S += intervals[k].transition / t;
      ++k;
    }
    while (k > target) {  // downwards
      advance(intervals[k], intervals[k - 1].Tmax);
      --k;
      H -= intervals[k].transition;
      S -= intervals[k].transition / t;
    }
    advance(intervals[k], T);
    return H - T * S;
  }
};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

/// The records of a compound in the heat-capacity form: type code 7, or 10 with extra terms.
std::vector<std::string> recordsOf(std::string_view name, const CpForm& form) {
  const bool extra = std::any_of(form.intervals.begin(), form.intervals.end(),
                                 [](const CpInterval& cp) { return !cp.extra.empty(); });
  std::vector<std::string> lines{
      " " + std::string{name},
      "  " + std::string{extra ? "10" : "7"} + "  " + std::to_string(form.intervals.size()) + "  1.0",
      "  " + number(form.H298) + "  " + number(form.S298)};
  for (std::size_t k = 0; k < form.intervals.size(); ++k) {
    const CpInterval& cp = form.intervals[k];
    std::string line = "  " + number(cp.Tmax) + "  " + number(cp.a) + "  " + number(cp.b) + "  " +
                       number(cp.c) + "  " + number(cp.d);
    if (k + 1 < form.intervals.size()) line += "  " + number(cp.transition);
    lines.push_back(line);
    if (!extra) continue;
    std::string terms = "  " + std::to_string(cp.extra.size());
    for (const auto& [r, e] : cp.extra) terms += "  " + number(r) + "  " + number(e);
    lines.push_back(terms);
  }
  return lines;
}

/// Three intervals, of which the first ends below 298.15 K, with transitions and extra terms of every
/// kind: T^0.5, a constant (e = 0), 1/T (e = -1) and T^2.
const CpForm threeIntervals{-50000.0,
                            40.0,
                            {{200.0, 20.0, 0.01, 1e-6, -1e5, {{3.0, 0.5}, {4.0, 0.0}}, 500.0},
                             {1000.0, 25.0, 0.005, 0.0, 2e5, {{100.0, -1.0}}, 2000.0},
                             {3000.0, 35.0, 0.0, 0.0, 0.0, {{1e-7, 2.0}}}}};

TEST(HeatCapacityForm, AConstantHeatCapacityGivesTheClosedForm) {
  startLibrary();
  const CpForm form{-1000.0, 50.0, {{3000.0, 30.0, 0, 0, 0, {}}}};
  ASSERT_EQ(readCompounds(standardTerms, 1, recordsOf("X", form)), 0);
  const Interval& interval = INTERVALS[1];
  const double a = 30.0;
  EXPECT_DOUBLE_EQ(interval.GCOEF[1], -1000.0 - T0 * a);
  EXPECT_DOUBLE_EQ(interval.GCOEF[2], a - (50.0 - a * std::log(T0)));
  EXPECT_DOUBLE_EQ(interval.GCOEF[3], -a);
  for (const int k : {4, 5, 6}) EXPECT_EQ(interval.GCOEF[k], 0);
  EXPECT_NEAR(storedGibbsEnergy(1, T0), -1000.0 - T0 * 50.0, 1e-9);
}

TEST(HeatCapacityForm, TheStoredGibbsEnergyIsHMinusTSAcrossEveryTransition) {
  startLibrary();
  ASSERT_EQ(readCompounds(standardTerms, 1, recordsOf("X", threeIntervals)), 0);
  for (const double T : {150.0, 199.0, 250.0, T0, 600.0, 999.0, 1500.0, 2900.0}) {
    SCOPED_TRACE(T);
    const double expected = threeIntervals.G(T);
    EXPECT_NEAR(storedGibbsEnergy(1, T), expected, 1e-8 * std::abs(expected));
  }
  // T^0 of Cp went into a, T^-1 became ln T in G.
  EXPECT_EQ(INTERVALS[1].GTERMS[2].coefficient, 0);
  EXPECT_EQ(INTERVALS[2].GTERMS[1].GEXPO, 0);
}

TEST(HeatCapacityForm, ReadsAlikeInTheUnformattedForm) {
  startLibrary();
  std::vector<std::string> lines{
      " Compounds", "  1  1  0  1", " A", "  10.0", std::string{standardTerms}, "  6  1  2  3  4  5  6"};
  const std::vector<std::string> records = recordsOf("X", threeIntervals);
  lines.insert(lines.end(), records.begin(), records.end());
  ASSERT_EQ(readLines(lines), 0);
  std::vector<double> ascii;
  for (const double T : {150.0, 600.0, 1500.0}) ascii.push_back(storedGibbsEnergy(1, T));

  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const TemporaryFile binary{unformattedForm(recordsOfAsciiFile(text))};
  ASSERT_EQ(loadDataFile(DataForm::unformatted, binary.path()), 0);
  std::vector<double> unformatted;
  for (const double T : {150.0, 600.0, 1500.0}) unformatted.push_back(storedGibbsEnergy(1, T));
  EXPECT_EQ(unformatted, ascii);
}

TEST(HeatCapacityForm, TheGibbsEnergyConvertsBackToTheFormOfTheFile) {
  startLibrary();
  const CpForm noise{0.05, 0.0005, {{3000.0, 30.0, 0, 0, 0, {}}}};
  std::vector<std::string> records = recordsOf("X", threeIntervals);
  const std::vector<std::string> second = recordsOf("Y", noise);
  records.insert(records.end(), second.begin(), second.end());
  ASSERT_EQ(readCompounds(standardTerms, 2, records), 0);

  const HeatCapacityForm form = CPGCONV(1);
  EXPECT_NEAR(form.H298, threeIntervals.H298, 1e-7);
  EXPECT_NEAR(form.S298, threeIntervals.S298, 1e-9);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const CpInterval& cp = threeIntervals.intervals[static_cast<std::size_t>(k) - 1];
    const double folded = k == 1 ? 4.0 : 0.0;  // the constant extra term
    EXPECT_NEAR(form.CPFORM[k].a, cp.a + folded, 1e-12);
    EXPECT_NEAR(form.CPFORM[k].b, cp.b, 1e-15);
    EXPECT_NEAR(form.CPFORM[k].c, cp.c, 1e-18);
    EXPECT_NEAR(form.CPFORM[k].d, cp.d, 1e-9);
    EXPECT_NEAR(form.CPFORM[k].r[1], cp.extra[0].first, 1e-10 * std::abs(cp.extra[0].first));
    if (k < 3) {
      EXPECT_NEAR(form.TRANSH[k], cp.transition, 1e-6);
    }
  }
  // Converted back, the coefficients are those that were read.
  std::vector<Interval> read{INTERVALS.begin(), INTERVALS.end()};
  ASSERT_TRUE(CPGCONV(1, form));
  for (const int i : SPECDAT[1].intervals) {
    for (const int k : upTo(6)) {
      EXPECT_NEAR(INTERVALS[i].GCOEF[k], read[i - 1].GCOEF[k], 1e-9 * (1 + std::abs(read[i - 1].GCOEF[k])));
    }
  }

  const HeatCapacityForm small = CPGCONV(2);
  EXPECT_EQ(small.H298, 0);  // below 0.1 J/mol
  EXPECT_EQ(small.S298, 0);  // below 0.001 J/(mol K)
}

TEST(GibbsEnergyForm, ExtraTermsInT0AndT1JoinTheRegularCoefficients) {
  // G = -100 + 2 T (+ 0.5 P), and the extra terms 5 T^0, 7 T^1 and 9 T^2, in two layouts of the terms.
  const std::pair<std::string_view, std::string_view> layouts[] = {
      {standardTerms, "-100.0  2.0  0.0  0.0  0.0  0.0"}, {"  3  2  1  7", "2.0  -100.0  0.5"}};
  for (const auto& [terms, coefficients] : layouts) {
    SCOPED_TRACE(terms);
    startLibrary();
    ASSERT_EQ(readCompounds(terms, 1,
                            {" Z", "  4  1  1.0", "  3000.0  " + std::string{coefficients},
                             "  3  5.0  0.0  7.0  1.0  9.0  2.0"}),
              0);
    const Interval& interval = INTERVALS[1];
    ASSERT_EQ(interval.GTERMS.size(), 3);
    EXPECT_EQ(interval.GTERMS[1].coefficient, 0);
    EXPECT_EQ(interval.GTERMS[2].coefficient, 0);
    EXPECT_EQ(interval.GTERMS[3].coefficient, 9.0);
    EXPECT_EQ(interval.GTERMS[3].GEXPO, 2.0);
    const double inP = terms == standardTerms ? 0 : 0.5;
    for (const double T : {500.0, 1500.0}) {
      EXPECT_DOUBLE_EQ(storedGibbsEnergy(1, T, 2.0), -95 + 9 * T + 9 * T * T + 2.0 * inP);
    }
  }
}

/// A compound Y in the Gibbs-energy form, for the layouts of IA below: G = -100 + 2 T + e / T, and a
/// coefficient of 0.5 of the term P where the layout has one.
struct LayoutRow {
  std::string_view terms;
  std::string_view coefficients;  ///< of Y, in the order of the terms
  double e;                       ///< of Y
  double d;                       ///< of the heat-capacity form of the other compound X
  int32_t error;
  std::vector<Term> layout;  ///< IA after the read
};

const std::vector<Term> standardLayout{Term::constant, Term::T,  Term::TlnT,
                                       Term::T2,       Term::T3, Term::inverseT};

const LayoutRow layouts[] = {
    // Without a term in P the system is re-expressed in the six terms of T.
    {"  4  1  2  3  6", "-100.0  2.0  0.0  4000.0", 4000, 1e5, 0, standardLayout},
    {"  4  6  3  2  1", "4000.0  0.0  2.0  -100.0", 4000, 1e5, 0, standardLayout},
    // With one, the terms that the heat-capacity form needs are added while there is room.
    {"  4  1  2  7  6",
     "-100.0  2.0  0.5  4000.0",
     4000,
     1e5,
     0,
     {Term::constant, Term::T, Term::P, Term::inverseT, Term::TlnT, Term::T2}},
    {"  6  1  2  3  4  5  7",
     "-100.0  2.0  0.0  0.0  0.0  0.5",
     0,
     0,
     0,
     {Term::constant, Term::T, Term::TlnT, Term::T2, Term::T3, Term::P}},
    {"  6  1  2  3  4  5  7", "-100.0  2.0  0.0  0.0  0.0  0.5", 0, 1e5, PHASICA_READ_FAILED, {}},
};

TEST(GibbsEnergyForm, AnyLayoutOfTheTermsMeetsTheHeatCapacityForm) {
  for (const LayoutRow& row : layouts) {
    SCOPED_TRACE(row.terms);
    startLibrary();
    const CpForm cp{-1000.0, 50.0, {{3000.0, 30.0, 0.01, 0, row.d, {}}}};
    std::vector<std::string> records = recordsOf("X", cp);
    const std::vector<std::string> y{" Y", "  1  1  1.0", "  3000.0  " + std::string{row.coefficients}};
    records.insert(records.end(), y.begin(), y.end());
    ASSERT_EQ(readCompounds(row.terms, 2, records), row.error);
    if (row.error != 0) continue;
    EXPECT_EQ(std::vector(IA.begin(), IA.end()), row.layout);
    for (const double T : {T0, 700.0, 2500.0}) {
      SCOPED_TRACE(T);
      EXPECT_NEAR(storedGibbsEnergy(1, T), cp.G(T), 1e-8 * std::abs(cp.G(T)));
      const double inP =
          std::find(row.layout.begin(), row.layout.end(), Term::P) != row.layout.end() ? 0.5 : 0;
      const double expected = -100 + 2 * T + row.e / T + 3.0 * inP;
      EXPECT_NEAR(storedGibbsEnergy(2, T, 3.0), expected, 1e-9 * std::abs(expected));
      EXPECT_NEAR(storedGibbsEnergy(1, T, 3.0), cp.G(T), 1e-8 * std::abs(cp.G(T)));  // no term in P
    }
  }
}

}  // namespace
}  // namespace phasica::test
