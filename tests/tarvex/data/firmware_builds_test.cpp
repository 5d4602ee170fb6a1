/*
 * Checks two firmware rules. The first is that a release day found in the build table means
 * extended firmware, while other days and impossible dates do not. The second is that the firmware
 * number comes from the first argument that begins with "fw" in any case, padded to two digits, or
 * is 27 when no argument gives digits.
 */
#include "tarvex/data/firmware_builds.h"

#include <gtest/gtest.h>

namespace orvx {
namespace {

TEST(FirmwareBuilds, ReleaseDayTellsExtendedFirmware) {
  struct Case {
    int d, m, y;
    bool extended;
  };
  const Case cases[] = {
      {1, 12, 2011, true},    // build 20
      {28, 11, 2011, false},  // build 19
      {2, 12, 2011, false},   // no release that day
      {11, 1, 2012, true},    // builds 26 and 27 share the day
      {15, 3, 2012, true},    // build 31
      {31, 2, 2012, false},   // no such day
  };
  for (const auto& c : cases) EXPECT_EQ(IsExtendedFirmwareDate(c.d, c.m, c.y), c.extended) << c.d << "." << c.m;
  // The table holds 11 builds, and two builds can share one release day.
  EXPECT_EQ(FirmwareBuildTable().size(), 11u);
}

TEST(FirmwareBuilds, FirmwareNumberComesFromTheFirstFwArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* number;
  };
  const Case cases[] = {
      {{}, "27"},
      {{"fw5"}, "05"},
      {{"FW28"}, "28"},
      {{"fw123"}, "123"},
      {{"FWX"}, "27"},
      {{"x", "Fw7", "fw9"}, "07"},
      {{"FW"}, "27"},
      {{"fwfw3"}, "03"},
      {{"-fw5"}, "27"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirmwareNumberFromArgs(c.args), c.number) << testing::PrintToString(c.args);
}

}  // namespace
}  // namespace orvx
