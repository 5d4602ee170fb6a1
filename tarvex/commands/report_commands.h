// Reports the register prints itself, and the electronic-journal module's
// open and close. None of them returns data; the program shows nothing on
// success.
//
// Each returns 0, the register's error number, -1 exception, -4 port closed,
// or the link's -5..-10. Falling back on a malformed configured journal code
// throws settings::ESettingError and sends nothing.
#pragma once

#include <cstdint>

namespace orvx {

int32_t PrintXReport();            // command 63
int32_t PrintZReport();            // command 64
int32_t PrintClerkReport();        // command 66
int32_t PrintDrawerReport();       // command 67
int32_t PrintJournalModuleInfo();  // command 46
int32_t PrintJournalZInfo();       // command 43

// Command 40: the code padded with spaces to 4 (the configured open code when empty).
int32_t OpenJournalModule(const char* code);
// Command 41: the code padded with spaces to 4 (the configured close code when empty).
int32_t CloseJournalModule(const char* code);

}  // namespace orvx
