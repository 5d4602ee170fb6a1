#include "tarvex/data/record_codecs.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/codepage.h"
#include "tarvex/data/number_text.h"

namespace orvx {
namespace {

constexpr size_t kNumberWidth = 10;
constexpr size_t kDeptNameSize = kDepartmentFieldWidths[0];
constexpr size_t kPluCodeDigits = kPluFieldWidths[0];
constexpr size_t kPluCodeBytes = 7;
constexpr size_t kPluNameSize = kPluFieldWidths[1];
constexpr size_t kPluNameAt = kPluCodeDigits;

// A name may hold '?' like any character; anywhere else it stands for a
// value the text could not show.
bool HoldsUnshownValue(std::u16string_view text, size_t name_at, size_t name_size) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kUnshownMark && (i < name_at || i >= name_at + name_size)) return true;
  }
  return false;
}

// Empty after trimming spaces and control characters: the slot is unused.
bool IsBlankRecordText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u' '; });
}

bool IsEmptySlot(const uint8_t* record) {
  return std::all_of(record, record + kWireRecordSize, [](uint8_t b) { return b == kEmptySlotByte; });
}

std::u16string Padded(std::u16string_view text, size_t width) {
  std::u16string out(text.substr(0, width));
  out.resize(width, u' ');
  return out;
}

void PutText(std::u16string_view text, uint8_t* dest) {
  for (size_t i = 0; i < text.size(); ++i) dest[i] = WideCharToAnsi(text[i]);
}

std::u16string GetText(const uint8_t* src, size_t count) {
  std::u16string out(count, u' ');
  for (size_t i = 0; i < count; ++i) {
    if (src[i] != 0x00 && src[i] != 0xFF) out[i] = AnsiCharToWide(src[i]);
  }
  return out;
}

// A name character goes as itself only when the code page has it and its
// byte is not one that reads back as a blank (0x00, 0xFF).
bool NameGoes(std::u16string_view name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    const unsigned char b = WideCharToAnsi(c);
    return b != 0x00 && b != kEmptySlotByte && AnsiCharToWide(b) == c;
  });
}

// A number the record's signed 32 bits cannot carry; a field that is no
// number at all goes as 0.
bool NumberOverflows(std::u16string_view field) {
  int32_t narrow = 0;
  int64_t wide = 0;
  return !TryParseInt32(field, narrow) && TryParseInt64(field, wide);
}

// A number field: 0 when it is not a number.
void PutInt32(std::u16string_view field, uint8_t* dest) {
  int32_t v = 0;
  if (!TryParseInt32(field, v)) v = 0;
  const auto u = static_cast<uint32_t>(v);
  dest[0] = static_cast<uint8_t>(u >> 24);
  dest[1] = static_cast<uint8_t>(u >> 16);
  dest[2] = static_cast<uint8_t>(u >> 8);
  dest[3] = static_cast<uint8_t>(u);
}

// A digit less one, as the register counts tax indexes and departments from
// 0; a character that is not a digit counts as 1. '0' gives 0xFF, which
// reads back as '0' again.
uint8_t DigitLessOne(char16_t c) {
  const int d = c >= u'0' && c <= u'9' ? c - u'0' : 1;
  return static_cast<uint8_t>(d - 1);
}

char16_t DigitPlusOne(uint8_t b) {
  if (b <= 8) return static_cast<char16_t>(u'1' + b);
  if (b == 0xFF) return u'0';
  return kUnshownMark;  // no single digit says it
}

uint8_t DigitValue(char16_t c, uint8_t fallback) {
  return c >= u'0' && c <= u'9' ? static_cast<uint8_t>(c - u'0') : fallback;
}

char16_t ValueDigit(uint8_t b) { return b <= 9 ? static_cast<char16_t>(u'0' + b) : kUnshownMark; }

// A 10-character number field of a decoded record. A value that needs more
// room (only below -999999999) keeps its sign and marks its digits unshown.
std::u16string NumberField(const uint8_t* bytes) {
  std::u16string text = BytesToNumberText(bytes, 4, kNumberWidth);
  return text.size() <= kNumberWidth ? text : u"-" + std::u16string(kNumberWidth - 1, kUnshownMark);
}

}  // namespace

std::optional<std::u16string> RecordNumberField(int64_t value) {
  // -999999999 is the lowest a field of 10 characters can say.
  constexpr int64_t kLowest = -999'999'999;
  if (value < kLowest || value > INT32_MAX) return std::nullopt;
  return ZeroPadded(value, value < 0 ? kNumberWidth - 1 : kNumberWidth);
}

void IntToBCD(int count, uint8_t* dest, int64_t value) {
  if (count < 1) return;
  const int bytes = (count - 1) / 2 + 1;
  uint64_t v = value > 0 ? static_cast<uint64_t>(value) : 0;
  for (int i = bytes - 1; i >= 0; --i) {
    const unsigned lo = static_cast<unsigned>(v % 10);
    v /= 10;
    const unsigned hi = static_cast<unsigned>(v % 10);
    v /= 10;
    dest[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
}

std::u16string BytesToNumberText(const uint8_t* bytes, size_t count, size_t width) {
  count = std::clamp<size_t>(count, 1, 8);
  uint64_t u = bytes[0] & 0x80 ? ~uint64_t{0} : 0;
  for (size_t i = 0; i < count; ++i) u = u << 8 | bytes[i];
  const auto v = static_cast<int64_t>(u);
  return ZeroPadded(v, v < 0 && width > 0 ? width - 1 : width);
}

bool EncodeDepartmentRecord(std::u16string_view text, uint8_t* record) {
  if (HoldsUnshownValue(text, 0, kDeptNameSize)) return false;
  if (IsBlankRecordText(text)) {
    std::memset(record, kEmptySlotByte, kWireRecordSize);
    return true;
  }
  const std::u16string t = Padded(text, kDepartmentTextSize);
  const std::u16string_view v = t;
  if (!NameGoes(v.substr(0, kDeptNameSize)) || NumberOverflows(v.substr(20, kNumberWidth)) ||
      NumberOverflows(v.substr(30, kNumberWidth))) {
    return false;
  }
  std::memset(record, 0, kWireRecordSize);
  PutText(std::u16string_view(t).substr(0, kDeptNameSize), record);
  record[18] = DigitLessOne(t[18]);
  record[19] = DigitValue(t[19], 1);
  PutInt32(std::u16string_view(t).substr(20, kNumberWidth), record + 20);
  PutInt32(std::u16string_view(t).substr(30, kNumberWidth), record + 24);
  std::memset(record + 28, 0xFF, 4);
  return true;
}

std::u16string DecodeDepartmentRecord(const uint8_t* record) {
  if (IsEmptySlot(record)) return std::u16string(kDepartmentTextSize, u' ');
  std::u16string out = GetText(record, kDeptNameSize);
  out += DigitPlusOne(record[18]);
  out += ValueDigit(record[19]);
  out += NumberField(record + 20);
  out += NumberField(record + 24);
  return out;
}

bool EncodePluRecord(std::u16string_view text, uint8_t* record) {
  if (HoldsUnshownValue(text, kPluNameAt, kPluNameSize)) return false;
  if (IsBlankRecordText(text)) {
    std::memset(record, kEmptySlotByte, kWireRecordSize);
    return true;
  }
  const std::u16string t = Padded(text, kPluTextSize);
  const std::u16string_view v = t;
  if (!NameGoes(v.substr(kPluNameAt, kPluNameSize)) || NumberOverflows(v.substr(30, kNumberWidth)) ||
      NumberOverflows(v.substr(41, kNumberWidth))) {
    return false;
  }
  std::memset(record, 0, kWireRecordSize);
  int64_t code = 0;
  if (!TryParseInt64(std::u16string_view(t).substr(0, kPluCodeDigits), code)) code = 0;
  IntToBCD(static_cast<int>(kPluCodeDigits), record, code);
  PutText(std::u16string_view(t).substr(kPluNameAt, kPluNameSize), record + 7);
  PutInt32(std::u16string_view(t).substr(30, kNumberWidth), record + 23);
  record[27] = DigitLessOne(t[40]);
  PutInt32(std::u16string_view(t).substr(41, kNumberWidth), record + 28);
  return true;
}

std::u16string DecodePluRecord(const uint8_t* record) {
  if (IsEmptySlot(record)) return std::u16string(kPluTextSize, u' ');
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string out;
  for (size_t i = 0; i < kPluCodeBytes; ++i) {
    out += kHex[record[i] >> 4];
    out += kHex[record[i] & 0x0F];
  }
  out += GetText(record + 7, kPluNameSize);
  out += NumberField(record + 23);
  out += DigitPlusOne(record[27]);
  out += NumberField(record + 28);
  return out;
}

std::vector<int> DifferingFields(std::u16string_view a, std::u16string_view b,
                                 std::span<const size_t> widths) {
  std::vector<int> fields;
  size_t at = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (Padded(a.substr(std::min(at, a.size())), widths[i]) !=
        Padded(b.substr(std::min(at, b.size())), widths[i])) {
      fields.push_back(static_cast<int>(i) + 1);
    }
    at += widths[i];
  }
  return fields;
}

}  // namespace orvx
