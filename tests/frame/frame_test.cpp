// The frame of every exported routine: the state check, the start and reset of the library, and what
// it says about itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/channels.h"
#include "frame/errors.h"
#include "frame/settings.h"
#include "frame/units.h"
#include "records/conditions.h"
#include "support/host.h"

namespace phasica::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr int32_t standardOutputChannel = 6;
constexpr int lineWidth = 78;

/// The three elements that TQERR hands out, each of a whole line.
std::vector<std::string> handedOut() {
  constexpr auto size = static_cast<std::size_t>(lineWidth);
  std::string lines(3 * size, '?');
  int32_t error = -1;
  QXTQERR(lines.data(), lineWidth, &error);
  EXPECT_EQ(error, 0);
  return {lines.substr(0, size), lines.substr(size, size), lines.substr(2 * size, size)};
}

std::string padded(std::string text) {
  text.resize(lineWidth, ' ');
  return text;
}

class Frame : public testing::Test {
 protected:
  void SetUp() override { startLibrary(); }
  void TearDown() override { startLibrary(); }
};

/// The library as it is when loaded, but for standard output, which goes to a file of the test's own.
class Unstarted : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    restart();
  }
  void TearDown() override {
    EXPECT_TRUE(closeChannel(standardOutputChannel));
    Frame::TearDown();
  }

  /// Back to the state of a library that was just loaded.
  void restart() {
    APISTATE = {};
    ERRMSG = {};
    IOUNITS = {};
    ASSERT_TRUE(openChannel(standardOutputChannel, output_.path(), FileAccess::textOrNew));
    std::filesystem::resize_file(output_.path(), 0);
  }

  std::string output() const { return contentsOf(output_.path()); }

 private:
  TemporaryFile output_;
};

struct Refusal {
  const char* routine;  ///< as the message names it
  std::function<int32_t()> call;
};

TEST_F(Unstarted, EveryCheckedRoutineRefusesInEnglishOnStandardOutput) {
  int32_t value = -7;
  std::array<int32_t, 11> sizes{};
  const auto size = [&](auto routine) {
    int32_t error = -1;
    routine(sizes.data(), &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5], &sizes[6], &sizes[7],
            &sizes[8], &sizes[9], &sizes[10], &error);
    return error;
  };
  const Refusal refusals[] = {
      {"TQVERS", [&] { return call(QXTQVERS, &value); }},
      {"TQCPRT", [] { return call(QXTQCPRT); }},
      {"TQSIZE", [&] { return size(QXTQSIZE); }},
      {"TQDIMS", [&] { return size(QXTQUSED); }},
      {"TQGIO ", [&] { return call(QXTQGIO, "ERROR", &value); }},
      {"TQCIO ", [] { return call(QXTQCIO, "LANGUAGE", 2); }},
      {"TQOPEN", [] { return call(QXTQOPEN, "/nonexistent/x.dat", standardOutputChannel); }},
      {"TQCLOS", [] { return call(QXTQCLOS, standardOutputChannel); }},
      {"TQNOSC", [&] { return call(QXTQNOSC, &value); }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.routine);
    restart();
    IOUNITS.error = 0;  // whatever the settings, the refusal goes to standard output in English
    IOUNITS.language = Language::german;
    EXPECT_EQ(refusal.call(), 101);
    EXPECT_EQ(output(),
              " Error number: 101\n" + padded(R"( The subroutine "TQINI" must be called first)") + "\n" +
                  padded(R"( The error appeared after a call of ")" + std::string{refusal.routine} + "\"") +
                  "\n  \n");
    EXPECT_EQ(IOUNITS.error, standardOutputChannel);
    EXPECT_EQ(IOUNITS.language, Language::english);
    EXPECT_EQ(APISTATE.APISTAT, LibraryState::unstarted);
  }
  EXPECT_EQ(value, -7);
  EXPECT_EQ(sizes, (std::array<int32_t, 11>{}));
}

TEST_F(Unstarted, TqerrAnswersWithoutAStart) {
  EXPECT_EQ(handedOut(), std::vector<std::string>(3, std::string(lineWidth, ' ')));
  EXPECT_EQ(call(QXTQCPRT), 101);
  EXPECT_EQ(handedOut()[0], padded(R"( The subroutine "TQINI" must be called first)"));
  EXPECT_EQ(std::string_view{APISTATE.RTNAME}, "TQCPRT");
}

/// Settings far from those of a start.
void changeEverySetting() {
  require(QXTQCIO, "FILE", 30);
  require(QXTQCIO, "LIST", 25);
  require(QXTQCIO, "LANGUAGE", 3);
  IOUNITS.error = 22;
  UNITCODE = {pressureUnits + 1, volumeUnits + 2, temperatureUnits + 1, energyUnits + 3, amountUnits + 4};
  CECTRL.T = 500;
  CECTRL.P = 2;
  CECTRL.fixedVolume = 3;
  CECTRL.RT = 4;
  CECTRL.target.goal = Goal::activity;
  CECTRL.target.variable = Variable::temperature;
  CECTRL.target.constituent = 2;
  MAPRANGE = {Variable::pressure, 1, 10};
  TGLIM = {{1, 2}, {3, 4}, {5, 6}};
  APISTATE.DFKIND = DataFileKind::ascii;
}

TEST_F(Frame, TqiniResetsEverySettingButKeepsTheLastError) {
  EXPECT_EQ(call(QXTQCIO, "LANGUAGE", 9), 106);
  const std::vector<std::string> message = handedOut();
  for (int again = 0; again < 2; ++again) {
    changeEverySetting();
    EXPECT_EQ(call(QXTQINI), 0);

    for (const auto& [option, expected] :
         {std::pair{"FILE", 10}, {"ERROR", 6}, {"LIST", 6}, {"LANGUAGE", 1}}) {
      int32_t value = -1;
      require(QXTQGIO, option, &value);
      EXPECT_EQ(value, expected) << option;
    }
    EXPECT_EQ(UNITCODE.pressure->text(), "bar");
    EXPECT_EQ(UNITCODE.volume->text(), "dm3");
    EXPECT_EQ(UNITCODE.temperature->text(), "K");
    EXPECT_EQ(UNITCODE.energy->text(), "J");
    EXPECT_EQ(UNITCODE.amount->text(), "mol");
    EXPECT_EQ(CECTRL.T, 1000);
    EXPECT_EQ(CECTRL.P, 1);
    EXPECT_EQ(CECTRL.fixedVolume, 0);
    EXPECT_EQ(CECTRL.RT, 0);
    EXPECT_EQ(CECTRL.target.goal, Goal::none);
    EXPECT_EQ(CECTRL.target.variable, Variable::none);
    EXPECT_EQ(CECTRL.target.constituent, 0);
    EXPECT_EQ(MAPRANGE.variable, Variable::none);
    EXPECT_EQ(TGLIM, (TargetLimits{{1e-50, 1e7}, {1e-7, 1e50}, {298.15, 6000}}));
    EXPECT_EQ(APISTATE.DFKIND, DataFileKind::unformatted);
    EXPECT_EQ(APISTATE.APISTAT, LibraryState::started);
    EXPECT_EQ(APISTATE.LASTERR, 106);
    EXPECT_EQ(handedOut(), message);
  }
}

TEST_F(Frame, AShortResetDropsOnlyTheTarget) {
  changeEverySetting();
  const IoUnits io = IOUNITS;
  const UnitChoice units = UNITCODE;
  const TargetLimits limits = TGLIM;
  APIRESET(Reset::target);
  EXPECT_EQ(CECTRL.target.goal, Goal::none);
  EXPECT_EQ(CECTRL.target.variable, Variable::none);
  EXPECT_EQ(CECTRL.target.constituent, 0);

  EXPECT_EQ(IOUNITS.file, io.file);
  EXPECT_EQ(IOUNITS.error, io.error);
  EXPECT_EQ(IOUNITS.list, io.list);
  EXPECT_EQ(IOUNITS.language, io.language);
  EXPECT_EQ(UNITCODE, units);
  EXPECT_EQ(TGLIM, limits);
  EXPECT_EQ(MAPRANGE.variable, Variable::pressure);
  EXPECT_EQ(CECTRL.T, 500);
  EXPECT_EQ(CECTRL.P, 2);
  EXPECT_EQ(CECTRL.fixedVolume, 3);
  EXPECT_EQ(CECTRL.RT, 4);
  EXPECT_EQ(APISTATE.DFKIND, DataFileKind::ascii);
}

TEST_F(Frame, TheVersionIs555) {
  int32_t version = 0;
  EXPECT_EQ(call(QXTQVERS, &version), 0);
  EXPECT_EQ(version, 555);
}

TEST_F(Frame, TqcprtLeavesItsNoticeForTqerrAndWritesNothing) {
  const TemporaryFile channel;
  constexpr int32_t errorChannel = 21;
  require(QXTQOPEN, std::string_view{channel.path()}, errorChannel);
  require(QXTQCIO, "ERROR", errorChannel);

  EXPECT_EQ(call(QXTQCPRT), 0);
  EXPECT_EQ(APISTATE.LASTERR, -1);
  const std::vector<std::string> notice = handedOut();
  EXPECT_THAT(notice[0], StartsWith(" This program contains the Phasica library"));
  for (const std::string& line : notice) {
    EXPECT_EQ(line[0], ' ');
    EXPECT_NE(line.find_first_not_of(' '), std::string::npos);
  }
  int32_t version = 0;
  require(QXTQVERS, &version);
  EXPECT_EQ(handedOut(), notice);
  EXPECT_EQ(contentsOf(channel.path()), "");
  require(QXTQCLOS, errorChannel);
}

TEST_F(Frame, ASuccessLeavesTheLastErrorForTqerr) {
  EXPECT_EQ(call(QXTQCIO, "LANGUAGE", 9), 106);
  int32_t version = 0;
  require(QXTQVERS, &version);
  require(QXTQGIO, "LANGUAGE", &version);
  EXPECT_EQ(APISTATE.LASTERR, 106);
  EXPECT_EQ(handedOut(), (std::vector<std::string>{
                             padded(" The entered language index (= 9) is out of range"),
                             padded(R"( The error appeared after a call of "TQCIO ")"), padded("")}));
  EXPECT_EQ(std::string_view{APISTATE.RTNAME}, "TQGIO");
}

TEST_F(Frame, RoutinesThatNeedASystemRefuseUntilOneIsRead) {
  int32_t count = -5;
  EXPECT_EQ(call(QXTQNOSC, &count), 104);
  EXPECT_EQ(handedOut()[0], padded(" A thermodynamic data-file must be read first"));
  EXPECT_EQ(handedOut()[1], padded(R"( The error appeared after a call of "TQNOSC")"));
  EXPECT_EQ(call(QXTQNOP, &count), 104);
  EXPECT_THAT(handedOut()[1], HasSubstr(R"("TQNOP ")"));
  EXPECT_EQ(count, -5);

  APISTATE.APISTAT = LibraryState::loaded;  // as a successful read leaves it
  EXPECT_EQ(call(QXTQNOSC, &count), 0);
  startLibrary();
  EXPECT_EQ(call(QXTQNOSC, &count), 104);
}

}  // namespace
}  // namespace phasica::test
