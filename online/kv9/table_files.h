// Department and PLU tables as a caller keeps them - tab-separated text
// lines in the host code page, numbers with the locale's decimal separator -
// and as the 32-byte records of the block transport. A number field that is
// not a number stops the conversion: nothing half-understood is sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace online::table_files {

using TBytes = std::vector<uint8_t>;

inline constexpr size_t kRecordSize = 32;
inline constexpr size_t kRecordsPerBlock = 8;
// A table file larger than this is not one; it is refused unread.
inline constexpr uint64_t kMaxFileSize = 16u << 20;

// `text` as a decimal number with `separator` (blanks around it and a sign
// allowed) times 10^decimals, rounded to the nearest integer with halves to
// the even neighbour. False when it is not such a number or the result does
// not fit 32 bits.
bool ParseScaled(std::string_view text, char separator, int decimals, int32_t& value);

// The department file's records: name cut to 16 and zero-filled, tax index
// (1-based in the file, default 1, also for text that is not a number),
// Amount1 and Amount2 in hundredths (default 0). False when an amount is not
// a number; `records` is then empty.
bool DepartmentRecords(std::string_view file_text, char separator, TBytes& records);
// The PLU file's records from fields 2 to 6: code (last 14 digits, 0 when not
// a whole number of 0 or more) as packed BCD, name cut to 16, price in
// hundredths, department (1-based, default 1), stock in thousandths. False
// when a price or stock is not a number; `records` is then empty.
bool PluRecords(std::string_view file_text, char separator, TBytes& records);

// The lines of a department read answer (eight 32-byte records): empty slots
// left out; the name alone when the record has no tax; else name, tax index
// + 1, Amount1 and Amount2 with two decimals, separated by tabs.
std::vector<std::string> DepartmentLines(std::span<const uint8_t> block, char separator);

}  // namespace online::table_files
