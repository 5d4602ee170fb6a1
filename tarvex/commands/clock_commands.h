// Setting the register's clock. The register judges the text itself (a date
// not before its last one, a time within an hour of its own), so nothing is
// checked here; the quick forms fill in the computer's date or time.
//
// Each returns 0, the register's error number, -1 exception, -4 port closed,
// or the link's -5..-10.
#pragma once

#include <cstdint>

namespace orvx {

int32_t SetDate(const char* text);         // command 8, "ddmmyyyy", 12500 ms
int32_t SetTime(const char* text);         // command 7, "hhnnss", 12500 ms
int32_t SetDateOrToday(const char* text);  // command 8, today when empty, 1000 ms
int32_t SetTimeOrNow(const char* text);    // command 7, now when empty, 1000 ms

}  // namespace orvx
