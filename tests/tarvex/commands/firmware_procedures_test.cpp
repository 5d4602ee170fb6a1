// The firmware update's procedures apart from the library: the state check
// against the simulated register (an unknown state never leads to set-up
// commands, and the port is free again afterwards), the distribution image's
// name and the set-up commands built from the settings.
#include "tarvex/commands/firmware_procedures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/settings.h"
#include "tarvex/data/program_state.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

using sim::TAnswer;
using sim::TRegisterModel;

// The link starts closed, so CheckUpdateState has to open it itself and free it again.
class UpdateStateCheck : public testing::TRegisterFixture {
 protected:
  UpdateStateCheck() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  // Each check starts with an empty failure list. The callback records every reported code and
  // checks that the link is still open at that moment.
  TUpdateState Check() {
    failures.clear();
    return CheckUpdateState(kPort, [this](int32_t code) {
      EXPECT_TRUE(Link.IsOpen()) << "reported while the link is open";
      failures.push_back(code);
    });
  }
  std::vector<int32_t> failures;
};

TEST_F(UpdateStateCheck, ReadsModeAndZReportAndFreesThePort) {
  struct Case {
    const char* legend;
    bool fiscal, z_due;
  } cases[] = {{"before fiscalization", false, false}, {"fiscalised", true, false}, {"Z report due", false, true}};
  for (const auto& c : cases) {
    // Sets the simulated register's fiscal and Z-report flags before each check.
    Model([&](TRegisterModel& m) {
      m.State().fiscal = c.fiscal;
      m.State().z_report_due = c.z_due;
    });
    const TUpdateState state = Check();
    EXPECT_EQ(state.fiscalised, c.fiscal) << c.legend;
    EXPECT_EQ(state.z_report_due, c.z_due) << c.legend;
    EXPECT_TRUE(failures.empty()) << c.legend;
    // The port must be free again after every check, whatever state was read.
    EXPECT_FALSE(Link.IsOpen()) << c.legend;
  }
}

TEST_F(UpdateStateCheck, AnUnknownStateCountsAsFiscalised) {
  Model([](TRegisterModel& m) {
    // Command 85 answers error 30. The check reports it once, treats the register as fiscalised
    // and leaves the Z-report flag false.
    m.Handle(85, [](TRegisterModel&, const std::string&) { return TAnswer::Error(30); });
  });
  TUpdateState state = Check();
  EXPECT_TRUE(state.fiscalised);
  EXPECT_FALSE(state.z_report_due);
  EXPECT_EQ(failures, (std::vector<int32_t>{30}));
  EXPECT_FALSE(Link.IsOpen());

  reg_.ClearRequests();
  // An unopenable device also counts as fiscalised, but it reports no failure and sends no
  // request.
  SetComPortDevice(kPort, "/dev/orvx-no-such-port");
  state = Check();
  EXPECT_TRUE(state.fiscalised);
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(reg_.Requests().empty());
}

TEST(FirmwareProcedures, DistributionImageByModelAndNumber) {
  struct Case {
    uint8_t model;
    const char* number;
    const char* name;
  } cases[] = {
      {kModelDefault, "27", "ORV_3.3V_Slk1.027_EJ.hex"},
      {kModelOrv, "27", "ORV_SK_M3_V1.027.bin"},
      {kModelOrv, "28", "ORV_SK_M3_V1.028.bin"},
      {kModelDefault, "123", "ORV_3.3V_Slk1.0123_EJ.hex"},
  };
  // The number is appended as given: "123" yields "Slk1.0123", so it is neither cut nor padded.
  for (const auto& c : cases) EXPECT_EQ(DistributionFileName(c.model, c.number), c.name);
  // Density "3" is chosen only for true with kModelOrv; the other two combinations give "1".
  EXPECT_EQ(SetupDensity(true, kModelOrv), "3");
  EXPECT_EQ(SetupDensity(true, kModelDefault), "1");
  EXPECT_EQ(SetupDensity(false, kModelOrv), "1");
}

TEST(FirmwareProcedures, SetUpCommandsTakeThePasswordsInForce) {
  // A session password in DefaultPModePassword is what command 62 carries.
  DefaultPModePassword = u"12";
  std::vector<TLibraryCommand> commands = FirmwareSetupCommands("3");
  // The last command, 59, carries the density argument "3".
  EXPECT_EQ(commands, (std::vector<TLibraryCommand>{{37, "1739"},
                                                     {62, "12"},
                                                     {28, "101001100"},
                                                     {91, "150005000"},
                                                     {2, "2000100000000000"},
                                                     {89, "112311115"},
                                                     {59, "3"}}));
  // No session password yet: the configured one, as the logins send it.
  DefaultPModePassword.clear();
  // With ORVX_CLERK_PASSWORD set, the first command's data is '1' followed by that value: "024"
  // gives "1024".
  setenv("ORVX_CLERK_PASSWORD", "024", 1);
  commands = FirmwareSetupCommands("1");
  EXPECT_EQ(commands[0].data, "1024");
  // With no session password, command 62 takes the configured P-mode password.
  EXPECT_EQ(commands[1].data, settings::PModePassword().Required());

  setenv("ORVX_CLERK_PASSWORD", "73", 1);
  // "73" is refused with ESettingError, where "024" was accepted.
  EXPECT_THROW(FirmwareSetupCommands("1"), settings::ESettingError);
  // Removed so that later tests do not see this password.
  unsetenv("ORVX_CLERK_PASSWORD");
}

}  // namespace
}  // namespace orvx
