/*
 * Writes a version record as text, with the minor padded to two digits and the build to three.
 */
#include "tarvex/data/version.h"

#include <cstdio>

namespace orvx {

std::string VersionText(const TVersionRecord& version) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%.2d (%.3d)", version.Major, version.Minor, version.Build);
  return text;
}

}  // namespace orvx
