// Every ORVX_ override is checked against the shape its command needs: a
// good one is used as it is, a malformed one is an error that names the
// variable and keeps the value (a secret) to itself.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace orvx::settings {
namespace {

// One row per override: the variable, its reader, the default it gives when unset or empty, values
// it must accept unchanged and values it must refuse.
struct TSettingCase {
  const char* variable;
  TTextSetting (*read)();
  const char* fallback;
  std::vector<const char*> good;
  std::vector<const char*> bad;
};

// The day-code factor is a number; its text is compared the same way.
TTextSetting DayCodeFactorText() {
  // A good value must survive the round trip through std::to_string, so "100" works while "0100"
  // or "+5" could never equal its own text; on error Value is left empty and only Error is carried
  // over.
  const TSetting<int> factor = DayCodeFactor();
  return {factor.Ok() ? std::to_string(factor.Value) : std::string(), factor.Error};
}

// The bad lists probe one character short and one too long against the default's length, e.g. 7
// and 9 digits for the 8-digit service password, plus a wrong character inside.
const TSettingCase kCases[] = {
    {"ORVX_SERVICE_PASSWORD", ServicePassword, "47150926", {"12345678", "00000000"},
     {"1234567", "123456789", "1234567a", " 2345678", "1234 678"}},
    {"ORVX_PMODE_PASSWORD", PModePassword, "6827", {"1", "12", "ab#9", "0000"},
     {"12345", "1 2", "12\t", "\xe9"}},
    {"ORVX_CLERK_PASSWORD", ClerkPassword, "739", {"000", "123"}, {"12", "1234", "12a", "-12"}},
    {"ORVX_JOURNAL_OPEN_CODE", JournalOpenCode, "5803", {"0000", "9999"}, {"123", "12345", "12.4"}},
    {"ORVX_JOURNAL_CLOSE_CODE", JournalCloseCode, "7419", {"1234"}, {"abcd", "741"}},
    {"ORVX_JOURNAL_BLOCK_SALT", JournalBlockSalt, "5081946qrtvw32ghkpxz",
     {"ABCDEFGHIJKLMNOPQRST", "!#$%&()*+,-./0123456"},
     {"5081946qrtvw32ghkpx", "5081946qrtvw32ghkpxzz", "5081946qrtvw32 hkpxz"}},
    {"ORVX_DAY_CODE_FACTOR", DayCodeFactorText, "1973", {"1", "2113", "100"},
     {"abc", "0", "2114", "-5", "12x", "+5", "0x10", "99999999999"}},
};

class SettingsTest : public ::testing::Test {
 protected:
  // Unsets every variable after each test, so no override leaks into the next test run in the same
  // process.
  void TearDown() override {
    for (const auto& c : kCases) unsetenv(c.variable);
  }
};

TEST_F(SettingsTest, UnsetOrEmptyMeansTheDocumentedDefault) {
  for (const auto& c : kCases) {
    unsetenv(c.variable);
    // An empty string counts the same as an unset variable, and Required() must not throw on a
    // default.
    EXPECT_EQ(c.read().Required(), c.fallback) << c.variable;
    setenv(c.variable, "", 1);
    EXPECT_EQ(c.read().Required(), c.fallback) << c.variable;
  }
}

TEST_F(SettingsTest, WellFormedOverridesAreUsedAsTheyAre) {
  for (const auto& c : kCases) {
    for (const char* value : c.good) {
      setenv(c.variable, value, 1);
      const TTextSetting s = c.read();
      EXPECT_TRUE(s.Ok()) << c.variable << "=" << value << ": " << s.Error;
      // The value is taken exactly as given, with no trimming or reformatting.
      EXPECT_EQ(s.Value, value) << c.variable;
    }
  }
}

TEST_F(SettingsTest, MalformedOverridesAreErrorsNamingTheVariable) {
  for (const auto& c : kCases) {
    for (const char* value : c.bad) {
      setenv(c.variable, value, 1);
      const TTextSetting s = c.read();
      ASSERT_FALSE(s.Ok()) << c.variable << "=" << value;
      // rfind with position 0 is a starts-with check: the message must open with the variable's
      // name.
      EXPECT_EQ(s.Error.rfind(std::string(c.variable) + " must be ", 0), 0u) << s.Error;
      // The message must not echo the rejected value anywhere, because these values are secrets.
      EXPECT_EQ(s.Error.find(value), std::string::npos) << "the value is a secret: " << s.Error;
      try {
        // Required() must throw ESettingError carrying the same message as Error instead of
        // returning a value.
        s.Required();
        ADD_FAILURE() << c.variable << "=" << value << " was required without an error";
      } catch (const ESettingError& error) {
        EXPECT_EQ(error.what(), s.Error);
      }
    }
  }
}

}  // namespace
}  // namespace orvx::settings
