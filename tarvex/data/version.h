// The program's version record and its text, as the about box shows it.
#pragma once

#include <string>

namespace orvx {

struct TVersionRecord {
  int Major;
  int Minor;
  int Build;
};

inline constexpr TVersionRecord AppVersion{3, 1, 0};

// "3.01 (000)": major, minor with two digits, build with three in parentheses.
std::string VersionText(const TVersionRecord& version = AppVersion);

}  // namespace orvx
