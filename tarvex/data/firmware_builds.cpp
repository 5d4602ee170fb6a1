/*
 * Holds the known firmware builds with their release dates. It decides from a reported date
 * whether the register has the extended functions. It also picks the two-digit firmware number for
 * file names from the program's "FW…" argument.
 */
#include "tarvex/data/firmware_builds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orvx {
namespace {

// Builds from this number on have departments and the journal.
constexpr int kFirstExtendedBuild = 20;
constexpr int kDefaultFirmwareNumber = 27;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The table is built once, on first use, and shared by every later call.
const std::vector<TFirmwareBuild>& FirmwareBuildTable() {
  // Builds 26 and 27 share a day; the first row wins.
  static const std::vector<TFirmwareBuild> table = {
      {16, 16, 11, 2011}, {17, 21, 11, 2011}, {18, 24, 11, 2011}, {19, 28, 11, 2011},
      {20, 1, 12, 2011},  {21, 5, 12, 2011},  {26, 11, 1, 2012},  {27, 11, 1, 2012},
      {29, 10, 2, 2012},  {30, 21, 2, 2012},  {31, 15, 3, 2012},
  };
  return table;
}

bool IsExtendedFirmwareDate(int day, int month, int year) {
  for (const auto& row : FirmwareBuildTable()) {
    // The first matching row decides. 11.1.2012 finds build 26 before 27, and both count as
    // extended.
    if (row.Day == day && row.Month == month && row.Year == year) return row.Build >= kFirstExtendedBuild;
  }
  return false;
}

std::string FirmwareNumberFromArgs(const std::vector<std::string>& args) {
  int number = kDefaultFirmwareNumber;
  // rfind at position 0 is a prefix test, so "xFW27" does not match.
  const auto it = std::find_if(args.begin(), args.end(), [](const std::string& a) { return Upper(a).rfind("FW", 0) == 0; });
  if (it != args.end()) {
    std::string rest = Upper(*it);
    // Every "FW" is removed after uppercasing: "fw27" leaves "27", and "FWFW5" leaves "5".
    for (auto pos = rest.find("FW"); pos != std::string::npos; pos = rest.find("FW")) rest.erase(pos, 2);
    // The nine-digit cap keeps std::stoi within int range.
    const bool digits = !rest.empty() && rest.size() <= 9 &&
                        std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (digits) number = std::stoi(rest);
  }
  char text[16];
  // At least two digits: 5 gives "05", 123 stays "123".
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

}  // namespace orvx
