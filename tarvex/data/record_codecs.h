// The editors hold PLUs and departments as fixed-width text records; the
// register stores them as 32-byte binary records. These codecs translate
// one record each way; every decoded text keeps its exact width, whatever
// bytes came from the line, so a read-back block never shifts its fields.
// What no field can say is shown as '?', and a text holding such a mark is
// never encoded, so a read-back record cannot come back changed. Nor is a
// text the record cannot carry: a name character outside the code page or
// one that reads back as a blank, a number beyond 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvx {

inline constexpr size_t kWireRecordSize = 32;
inline constexpr size_t kDepartmentTextSize = 40;
inline constexpr size_t kPluTextSize = 51;
inline constexpr uint8_t kEmptySlotByte = 0xFF;
// Marks a digit the record's byte has none for, and fills a number field too
// small for the record's value (only values below -999999999).
inline constexpr char16_t kUnshownMark = u'?';

// Text of 40 characters: name 18, tax index 1, single-item flag 1, unit
// price 10, limit price 10. Shorter texts are taken as padded with spaces.
// False, with nothing written, when a field other than the name holds '?',
// the name cannot go as it is, or a price is a number beyond 32 bits.
bool EncodeDepartmentRecord(std::u16string_view text, uint8_t* record);
std::u16string DecodeDepartmentRecord(const uint8_t* record);

// Text of 51 characters: code 14, name 16, price 10, department 1, stock 10.
// False, with nothing written, when a field other than the name holds '?',
// the name cannot go as it is, or price or stock is a number beyond 32 bits.
bool EncodePluRecord(std::u16string_view text, uint8_t* record);
std::u16string DecodePluRecord(const uint8_t* record);

// The fields of the two record texts, in the order of the editors' columns.
inline constexpr std::array<size_t, 5> kDepartmentFieldWidths = {18, 1, 1, 10, 10};
inline constexpr std::array<size_t, 5> kPluFieldWidths = {14, 16, 10, 1, 10};
// The fields, numbered from 1, in which two record texts of the layout
// `widths` differ; a text too short for a field reads as blanks there.
std::vector<int> DifferingFields(std::u16string_view a, std::u16string_view b,
                                 std::span<const size_t> widths);

// `value` as a 10-character number field of a text record: zero-padded, a
// negative value as "-" and 9 digits. Nothing when the field or the record's
// signed 32 bits cannot carry it (the encoders would send 0 in its place).
std::optional<std::u16string> RecordNumberField(int64_t value);

// `value` as packed BCD in (count - 1) / 2 + 1 bytes, filled from the last
// byte to the first; digits beyond the room are dropped, a negative value
// writes zeros.
void IntToBCD(int count, uint8_t* dest, int64_t value);

// The big-endian signed number in `count` bytes (1..8) as decimal digits,
// zero-padded to at least `width`; a negative number is "-" and its digits
// zero-padded to width - 1, so that it still takes `width` characters while
// it has fewer than `width` digits.
std::u16string BytesToNumberText(const uint8_t* bytes, size_t count, size_t width);

}  // namespace orvx
