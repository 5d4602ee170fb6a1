// The register procedures the windows and the command-line tool share,
// against the simulated register: which commands go in which order, and the
// outcome each caller presents.
#include "tarvex/commands/procedures.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/settings.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/program_state.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

using sim::TAnswer;
using sim::TRegisterModel;

// Refuse makes the simulated register answer the given command number with the given error number
// from then on.
class Procedures : public testing::TRegisterFixture {
 protected:
  void Refuse(int cmd, int error) {
    Model([=](TRegisterModel& m) {
      m.Handle(cmd, [=](TRegisterModel&, const std::string&) { return TAnswer::Error(error); });
    });
  }
};

// Three runs of the date-or-time procedure on the default model: the register rejects the value
// itself, then only the service centre may set the clock, then the login is refused.
TEST_F(Procedures, ClockOnTheDefaultModelLogsInFirst) {
  TClockOutcome out = SetRegisterClock(TClockField::kDate, kModelDefault, "31022030");
  EXPECT_EQ(out.result, 21) << "the register judges the text";
  EXPECT_FALSE(out.service_centre_only);
  EXPECT_EQ(Commands(), (std::vector<int>{1, 8}));

  // The request log is cleared, so Commands() lists only what the next procedure sends.
  reg_.ClearRequests();
  Model([](TRegisterModel& m) { m.State().service_password = "00000000"; });
  out = SetRegisterClock(TClockField::kTime, kModelDefault, "120000");
  EXPECT_EQ(out.result, 0);
  EXPECT_TRUE(out.service_centre_only);
  // Once service_centre_only is reported, the procedure sends 29 instead of the time and reports
  // 0.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 29})) << "error cleared, no time sent";

  reg_.ClearRequests();
  Refuse(1, 62);
  out = SetRegisterClock(TClockField::kTime, kModelDefault, "120000");
  EXPECT_EQ(out.result, 62);
  EXPECT_FALSE(out.service_centre_only);
  // When the login fails, its error is returned and nothing follows it.
  EXPECT_EQ(Commands(), (std::vector<int>{1}));
}

TEST_F(Procedures, LoginsComeBeforeTheBody) {
  int ran = 0;
  // The comma expression counts the run and then yields the body's result, which each wrapper
  // passes back unchanged.
  EXPECT_EQ(RunAsOwner([&] { return ++ran, 0; }), 0);
  EXPECT_EQ(RunAsService([&] { return ++ran, 7; }), 7);
  Refuse(51, 18);
  // The owner login (51) is refused with 18, so the body is skipped and ran stays at 2.
  EXPECT_EQ(RunAsOwner([&] { return ++ran, 0; }), 18);
  EXPECT_EQ(ran, 2) << "a refused login runs nothing";
  EXPECT_EQ(Commands(), (std::vector<int>{51, 1, 51}));
  // The passwords sent are the ones held in the program's settings.
  EXPECT_EQ(reg_.Requests()[0].data, settings::PModePassword().Value);
  EXPECT_EQ(reg_.Requests()[1].data, settings::ServicePassword().Value);
}

TEST_F(Procedures, IdentifyingReadsStatusThenLastUpdate) {
  Model([](TRegisterModel& m) {
    m.State().last_update = "01122011";
    m.State().fiscal = true;
  });
  std::vector<int32_t> failures;
  TRegisterIdentity id = IdentifyRegister([&](int32_t code) { failures.push_back(code); });
  // The software status (86) is read first, then the hardware status (85), then the last-update
  // date (96).
  EXPECT_EQ(Commands(), (std::vector<int>{86, 85, 96}));
  EXPECT_TRUE(id.Answered());
  EXPECT_TRUE(id.Fiscalised());
  EXPECT_EQ(id.Model(), kModelDefault);
  EXPECT_TRUE(id.ExtendedFirmware()) << "build 20";
  EXPECT_EQ(id.FirstFailure(), 0);
  EXPECT_TRUE(failures.empty());

  // A refused software status: reported at once, no hardware status, the
  // last-update query all the same.
  reg_.ClearRequests();
  // Queued shapes apply to the next answers in order. The two empty ones leave 86 and 29 as they
  // are, and the silent one gives 96 no answer, which comes back as -5.
  Refuse(86, 79);
  sim::TAnswerShape silent;
  silent.silent = true;
  reg_.QueueShape({});      // 86
  reg_.QueueShape({});      // 29, sent by the failure report below
  reg_.QueueShape(silent);  // 96
  // Clearing the device error inside the callback is what puts command 29 between 86 and 96. The
  // hardware status is skipped after the software status fails.
  id = IdentifyRegister([&](int32_t code) {
    failures.push_back(code);
    ClearDeviceError();
  });
  EXPECT_EQ(Commands(), (std::vector<int>{86, 29, 96}));
  EXPECT_EQ(failures, (std::vector<int32_t>{79}));
  EXPECT_FALSE(id.Answered());
  EXPECT_EQ(id.last_update_result, -5);
  EXPECT_FALSE(id.ExtendedFirmware());
  EXPECT_EQ(id.FirstFailure(), 79);
}

class OrvProcedures : public testing::TOrvRegisterFixture {};

TEST_F(OrvProcedures, ClockNeedsNoLogin) {
  const std::string today = FormatCivil(kDigitsDdMmYyyy, LocalNow());
  // An empty text sends the local date as DDMMYYYY with command 8 alone, without the login sent to
  // the default model.
  const TClockOutcome out = SetRegisterClock(TClockField::kDate, kModelOrv, "");
  EXPECT_EQ(out.result, 0);
  ASSERT_EQ(reg_.Requests().size(), 1u);
  EXPECT_EQ(reg_.Requests()[0].cmd, 8);
  EXPECT_EQ(reg_.Requests()[0].data, today);
}

TEST_F(OrvProcedures, TheModelComesFromTheHardwareStatus) {
  // Any reported failure fails the test, so the ORV register must answer every query.
  const TRegisterIdentity id = IdentifyRegister([](int32_t) { FAIL(); });
  EXPECT_EQ(id.Model(), kModelOrv);
  EXPECT_TRUE(id.BeforeFiscalization());
}

TEST(LastUpdateDate, ReadsTheDateAtTheStart) {
  struct Case {
    std::string answer;
    bool valid;
    TCivilTime date;
  };
  // Text after the eight digits is ignored, a leading space still parses as a number, an
  // impossible date such as 31 February is rejected, and an embedded NUL cuts the text to "0112",
  // which is too short.
  const Case cases[] = {
      {"01122011", true, {2011, 12, 1}},
      {"29022024 and more", true, {2024, 2, 29}},
      {" 1122011", true, {2011, 12, 1}},  // each field read as a number
      {"31022012", false, {}},
      {"0112", false, {}},
      {"xx122011", false, {}},
      {std::string("0112") + '\0' + "2011", false, {}},  // the text ends at its NUL
      {"", false, {}},
  };
  for (const auto& c : cases) {
    const auto date = LastUpdateDate(c.answer);
    ASSERT_EQ(date.has_value(), c.valid) << c.answer;
    if (c.valid) {
      EXPECT_EQ(*date, c.date) << c.answer;
    }
  }
}

}  // namespace
}  // namespace orvx
