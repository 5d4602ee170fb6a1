// Journal data comes from the register block by block: the first request
// of a download says what to send, each later one asks for the next block,
// and the register marks the last block with an end-of-data answer. The
// display commands show the download's progress on the register meanwhile.
#pragma once

#include <cstdint>

namespace orvx {

// The register found nothing (more) of the journal part asked for.
inline constexpr int32_t kErrJournalNotFound = 107;  // "EJournal cant find object"

// Command 95. Fmode 'A'/'N'/'T', Fmodeupdate 'A'/'D'/'R'/'S', Fstartflag
// '0' first or '1' next, Fsubtype '0'..'4' (first character of each), Frange
// padded with '0' to 16. On 0 the block is in `answer` (room for 1016 bytes)
// and `count` holds its length, negated for the last block.
// 0, the register's error number, -1 exception, -2 a field refused (nothing
// sent), -4 port closed, or the link's -5..-10; `count` changes only on 0.
int32_t ReadJournalBlock(const char* Fmode, const char* Fmodeupdate, const char* Fstartflag, int32_t& count,
                         uint8_t* answer, const char* Fsubtype, const char* Frange);

// 1..4 clear that display line (command 31), 5 blanks the price line
// (command 32), 6 clears the display (command 30).
// 0, the register's error number, -1, -2 any other number, -4, -5..-10.
int32_t DisplayControl(int32_t number);

// Command 32, 18 characters. Mode 0: "0", line, text in 16; mode 1: "10",
// text in 6, a space, the text's trailing number right-aligned in 8, a
// space; mode 2: "2", line, text in 16.
// 0, the register's error number, -1, -2 any other mode, -4, -5..-10.
int32_t DisplayText(int32_t mode, int32_t line, const char* text);

}  // namespace orvx
