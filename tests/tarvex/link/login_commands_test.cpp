// Login-level command functions through the global link against the
// simulated register: the exact command data, the checks, the refusals.
#include "tarvex/commands/login_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/clock.h"
#include "platform/settings.h"
#include "tarvex/commands/report_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/link/link.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

// The fixture starts with the global link open on the simulated register, as
// OpenLinkChecksAndReopens confirms before reopening.
class LoginCommandsTest : public testing::TRegisterFixture {
 protected:
  // Command code and data of the last request the register received.
  std::pair<int, std::string> LastRequest() {
    // When there are no requests, this returns {-1, ""}, a pair that no expected command matches,
    // so a missing request fails the comparison instead of indexing an empty list.
    const auto r = reg_.Requests();
    if (r.empty()) return {-1, ""};
    return {r.back().cmd, r.back().data};
  }
};

TEST_F(LoginCommandsTest, PasswordsAreFittedToTheirFields) {
  struct Case {
    const char* legend;
    int32_t (*send)();
    int cmd;
    const char* data;
  };
  // Service passwords are cut or space-filled to eight characters. Owner passwords keep their last
  // four characters and are zero-filled on the left. Clerk data is the clerk number followed by
  // three characters zero-filled on the right. Null and empty inputs fall back to the default
  // values shown.
  const Case cases[] = {
      {"service, 5 characters", [] { return ServiceLogin("12345"); }, 1, "12345   "},
      {"service, 10 characters", [] { return ServiceLogin("1234567890"); }, 1, "12345678"},
      {"service, empty", [] { return ServiceLogin(""); }, 1, "47150926"},
      {"owner, 2 characters", [] { return OwnerLogin("12"); }, 51, "0012"},
      {"owner, 6 characters", [] { return OwnerLogin("123456"); }, 51, "3456"},
      {"owner, empty", [] { return OwnerLogin(nullptr); }, 51, "6827"},
      {"clerk 2, 1 character", [] { return ClerkLogin(2, "7"); }, 70, "2700"},
      {"clerk 3, empty", [] { return ClerkLogin(3, ""); }, 70, "3739"},
  };
  for (const auto& c : cases) {
    // The result is ignored; only the bytes that reached the register are judged.
    c.send();
    EXPECT_EQ(LastRequest(), std::make_pair(c.cmd, std::string(c.data))) << c.legend;
  }
}

// The model refuses a wrong service password with 29 and a wrong owner or clerk password with 18.
// A null clerk password uses the default, so clerk 4 is logged in afterwards.
TEST_F(LoginCommandsTest, RegisterAcceptsTheRightPasswordsAndRefusesOthers) {
  EXPECT_EQ(ServiceLogin("47150926"), 0);
  EXPECT_EQ(ServiceLogin("11111111"), 29);
  EXPECT_EQ(OwnerLogin("6827"), 0);
  EXPECT_EQ(OwnerLogin("1111"), 18);
  EXPECT_EQ(ClerkLogin(4, nullptr), 0);
  const auto clerk = [this] {
    return reg_.WithModel([](sim::TRegisterModel& m) { return m.State().clerk; });
  };
  EXPECT_EQ(clerk(), 4);
  EXPECT_EQ(ClerkLogin(3, "000"), 18);
  EXPECT_EQ(clerk(), 0) << "a failed clerk login logs the previous clerk out";
  EXPECT_EQ(ClearDeviceError(), 0);
  EXPECT_EQ(reg_.WithModel([](sim::TRegisterModel& m) { return m.State().last_error; }), 0);
}

// A command that falls back on a configured password or code.
struct TFallbackCase {
  // The environment variable that the command reads when its own argument is empty or null.
  const char* variable;
  // A value of the wrong length or with a non-digit, which the settings layer rejects.
  const char* bad;
  int32_t (*send)();
};

const TFallbackCase kFallbacks[] = {
    {"ORVX_SERVICE_PASSWORD", "1234", [] { return ServiceLogin(""); }},
    {"ORVX_PMODE_PASSWORD", "12345", [] { return OwnerLogin(nullptr); }},
    {"ORVX_CLERK_PASSWORD", "12", [] { return ClerkLogin(1, ""); }},
    {"ORVX_JOURNAL_OPEN_CODE", "58", [] { return OpenJournalModule(""); }},
    {"ORVX_JOURNAL_CLOSE_CODE", "74x9", [] { return CloseJournalModule(nullptr); }},
};

class ConfiguredPasswordsTest : public LoginCommandsTest {
 protected:
  void TearDown() override {
    // Unsetting every variable here means that a test stopped by a failed assertion leaves no
    // value behind for later tests.
    for (const auto& c : kFallbacks) unsetenv(c.variable);
    LoginCommandsTest::TearDown();
  }
};

TEST_F(ConfiguredPasswordsTest, MalformedOneStopsTheCommandBeforeSending) {
  for (const auto& c : kFallbacks) {
    // Only this case's variable is set, and it is unset again at the end of the loop, so each
    // command meets only its own malformed value.
    setenv(c.variable, c.bad, 1);
    try {
      c.send();
      ADD_FAILURE() << c.variable << "=" << c.bad << " was sent";
    } catch (const settings::ESettingError& error) {
      EXPECT_NE(std::string(error.what()).find(c.variable), std::string::npos) << error.what();
    }
    EXPECT_TRUE(reg_.Requests().empty()) << c.variable;
    unsetenv(c.variable);
  }
}

TEST_F(ConfiguredPasswordsTest, ReadOnlyWhenTheCommandFallsBackOnIt) {
  // Every malformed value is set at once, yet calls with explicit passwords succeed, because a
  // variable is read only when the command falls back on it.
  for (const auto& c : kFallbacks) setenv(c.variable, c.bad, 1);
  EXPECT_EQ(ServiceLogin("47150926"), 0);
  EXPECT_EQ(OwnerLogin("6827"), 0);
  EXPECT_EQ(ClerkLogin(1, "739"), 0);
  EXPECT_EQ(CloseJournalModule("7419"), 0);
}

TEST_F(ConfiguredPasswordsTest, OverrideMeetsARegisterThatKeepsItsOwn) {
  setenv("ORVX_CLERK_PASSWORD", "123", 1);
  setenv("ORVX_SERVICE_PASSWORD", "12345678", 1);
  // A well-formed override replaces the default in the sent data, shown by 2123. The register
  // still keeps its own password, so it answers 18, and 29 for the service login.
  EXPECT_EQ(ClerkLogin(2, ""), 18);
  EXPECT_EQ(LastRequest(), std::make_pair(70, std::string("2123")));
  EXPECT_EQ(ServiceLogin(nullptr), 29);
  EXPECT_EQ(LastRequest(), std::make_pair(1, std::string("12345678")));
  // Slot 1 of clerk_passwords is the one checked for clerk 2, as the following login shows.
  reg_.WithModel([](sim::TRegisterModel& m) { m.State().clerk_passwords[1] = "123"; });
  EXPECT_EQ(ClerkLogin(2, ""), 0);
}

TEST_F(LoginCommandsTest, InvalidClerkIsRefusedBeforeSending) {
  // Clerk numbers 0 and 5 fall outside the accepted range and return -2 with nothing sent.
  EXPECT_EQ(ClerkLogin(5, "1"), -2);
  EXPECT_EQ(ClerkLogin(0, "1"), -2);
  EXPECT_TRUE(reg_.Requests().empty());
}

TEST_F(LoginCommandsTest, ClosedPortSendsNothing) {
  CloseLink();
  // Emptying the buffer first means that any text left in it could only have been written by the
  // closed-port call.
  ClearTransferBuffer();
  EXPECT_EQ(ServiceLogin("x"), -4);
  EXPECT_EQ(OwnerLogin("x"), -4);
  EXPECT_EQ(ClerkLogin(5, "x"), -4);  // the port is checked before the input
  EXPECT_EQ(ReadLastUpdate(TransferBuffer), -4);
  EXPECT_EQ(ClearDeviceError(), -4);
  EXPECT_TRUE(reg_.Requests().empty());
}

TEST_F(LoginCommandsTest, LastUpdateDateArrivesInTheBuffer) {
  reg_.WithModel([](sim::TRegisterModel& m) { m.State().last_update = "24122026"; });
  ClearTransferBuffer();
  ASSERT_EQ(ReadLastUpdate(TransferBuffer), 0);
  EXPECT_EQ(TransferBufferToText(), u"24122026");
}

TEST_F(LoginCommandsTest, OpenLinkChecksAndReopens) {
  EXPECT_EQ(OpenLink(0), -2);
  EXPECT_EQ(OpenLink(257), -2);
  EXPECT_TRUE(Link.IsOpen());  // a refused number changes nothing
  EXPECT_EQ(OpenLink(kPort), 0);
  EXPECT_EQ(ServiceLogin(nullptr), 0);
  unsetenv("ORVX_COM202");
  // With no ORVX_COM202 variable, port 202 maps to a default device whose name appears in the
  // message. The failed open leaves the link closed, so later commands return -4, and closing a
  // closed link still returns 0.
  EXPECT_EQ(OpenLink(202), -1);
  EXPECT_NE(LastErrorText.find("ttyS201"), std::string::npos) << LastErrorText;
  EXPECT_FALSE(Link.IsOpen());
  EXPECT_EQ(ServiceLogin(nullptr), -4);
  EXPECT_EQ(CloseLink(), 0);
}

TEST_F(LoginCommandsTest, OpenLinkTakesPortNames) {
  // A full device path is used unchanged, and a lowercase "com" name with a number is accepted.
  // The refused names below leave the open link as it was.
  EXPECT_EQ(OpenLink(reg_.DevicePath()), 0) << LastErrorText;  // a device path as it is
  EXPECT_EQ(Link.PortName(), reg_.DevicePath());
  EXPECT_EQ(ServiceLogin(nullptr), 0);
  EXPECT_EQ(OpenLink("com" + std::to_string(kPort)), 0) << LastErrorText;
  EXPECT_EQ(ServiceLogin(nullptr), 0);
  for (const char* refused : {"", "COM0", "ttyS0", "LPT1"}) {
    EXPECT_EQ(OpenLink(std::string(refused)), -2) << refused;
  }
  EXPECT_TRUE(Link.IsOpen()) << "a refused name changes nothing";
  {
    // TLinkSession opens the port in its constructor, reports the outcome through Result(), and
    // closes the port when it leaves scope.
    TLinkSession session(kPort);
    EXPECT_EQ(session.Result(), 0);
  }
  EXPECT_FALSE(Link.IsOpen()) << "the session closes what it opened";
}

TEST_F(LoginCommandsTest, LineGoneAwayIsMinusOneWithTheSystemsMessage) {
  // Closing the far side makes the next read fail at once rather than wait out a time-out. That
  // failure is reported as -1, with the system's message kept in LastErrorText.
  reg_.Stop();  // the far side of the pseudo-terminal closes
  LastErrorText.clear();
  const int64_t start = TickMs();
  EXPECT_EQ(ServiceLogin(nullptr), -1);
  EXPECT_LT(TickMs() - start, 2000);
  EXPECT_NE(LastErrorText.find("Input/output error"), std::string::npos) << LastErrorText;
}

}  // namespace
}  // namespace orvx
