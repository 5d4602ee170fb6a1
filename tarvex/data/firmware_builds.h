// Which firmware the connected register runs is judged by the date its
// last-update query reports: each known build has its release date, and
// builds from 20 on have the extended functions (departments, journal).
#pragma once

#include <string>
#include <vector>

namespace orvx {

struct TFirmwareBuild {
  int Build;
  int Day, Month, Year;
};

// The known builds in release order.
const std::vector<TFirmwareBuild>& FirmwareBuildTable();

// True when the first build released on that day is build 20 or later;
// false for an earlier build or a day with no release.
bool IsExtendedFirmwareDate(int day, int month, int year);

// The two-digit firmware number of the distribution file names, from the
// program's arguments: the first argument that begins with "FW" (any case),
// with every "FW" removed, read as a decimal number; 27 when there is no
// such argument or the rest is not a number. At least two digits ("05").
std::string FirmwareNumberFromArgs(const std::vector<std::string>& args);

}  // namespace orvx
