// What the register streams over the STX/ETX link for each request, one text
// per data frame: its identity for "QORA", Z reports by date ("F") or number
// ("Z") for the fiscal-memory uploads, and journal documents by number ("R",
// "S"), by date ("A", "D") or all of them ("ERASE") for the receipt reading.
#pragma once

#include <string>
#include <vector>

#include "sim/register_model.h"

namespace orvx::sim {

// The data frames' texts for the request text; none when nothing matches or
// the request is not one the register knows.
std::vector<std::string> UploadTexts(const TRegisterState& s, const std::string& request);

}  // namespace orvx::sim
