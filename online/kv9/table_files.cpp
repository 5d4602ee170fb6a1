/*
 * Converts department and PLU tables between tab-separated text lines and 32-byte records. Rows
 * splits the text into lines of fields, Field picks one by position, and ParseScaled turns numbers
 * into 32-bit values stored big-endian at fixed offsets. DepartmentLines reads records of a
 * different, read-side layout back into lines. A failed amount clears the records, so a caller
 * gets every row or none.
 */
#include "online/kv9/table_files.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace online::table_files {
namespace {

constexpr size_t kNameSize = 16;
constexpr size_t kCodeDigits = 14;
constexpr uint64_t kCodeModulus = 100'000'000'000'000;  // 10^14
// More digits than this cannot fit 32 bits in any scale the files use.
constexpr size_t kMaxDigits = 18;
// Read answer: name, tax index, two amounts; a slot whose bytes 15..17 are
// all 0xFF is empty.
constexpr size_t kReadNameSize = 18, kReadTaxAt = 18, kReadAmount1At = 19, kReadAmount2At = 23;
// A tax byte of FF in a read record means the line holds the name alone.
constexpr uint8_t kNoTax = 0xFF;

bool IsBlank(char c) {
  // Any control character or space counts as blank, tabs included.
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Non-blank lines split into fields at tab characters only.
std::vector<std::vector<std::string_view>> Rows(std::string_view text) {
  std::vector<std::vector<std::string_view>> rows;
  while (!text.empty()) {
    // Lines end at LF, and a trailing CR is dropped, so CRLF files read the same. Lines of blanks
    // only are skipped, while empty fields between two tabs are kept so positions stay fixed.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) continue;
    std::vector<std::string_view> fields;
    for (size_t pos = 0;;) {
      const size_t tab = line.find('\t', pos);
      fields.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
      if (tab == std::string_view::npos) break;
      pos = tab + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// Field n (1-based), or empty when the line has fewer.
std::string_view Field(const std::vector<std::string_view>& fields, size_t n) {
  return n <= fields.size() ? fields[n - 1] : std::string_view();
}

bool ParseInteger(std::string_view text, int64_t& value) {
  text = Trim(text);
  // A leading plus is removed because from_chars does not accept it. The whole trimmed text must
  // be consumed.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// A missing or empty field reads as 0; a present one must be a number.
bool ScaledField(std::string_view field, char separator, int decimals, int32_t& value) {
  if (Trim(field).empty()) {
    value = 0;
    return true;
  }
  return ParseScaled(field, separator, decimals, value);
}

// A 1-based index field: 1 when missing or not a number.
uint8_t IndexByte(std::string_view field) {
  int64_t n = 1;
  if (!ParseInteger(field, n)) n = 1;
  // n - 1 is kept modulo 256: field 1 gives 0 and field 3 gives 2.
  return static_cast<uint8_t>(n - 1);
}

void PutBigEndian(uint8_t* at, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(u >> (24 - 8 * i));
}

int32_t BigEndian(const uint8_t* at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u = u << 8 | at[i];
  return static_cast<int32_t>(u);
}

void PutName(uint8_t* at, std::string_view name) {
  // Bytes beyond 16 are cut. A shorter name leaves the record's zeros behind it, and a 16-byte
  // name has no terminator.
  std::copy_n(name.begin(), std::min(name.size(), kNameSize), at);
}

void PutCode(uint8_t* at, std::string_view field) {
  int64_t code = 0;
  if (!ParseInteger(field, code) || code < 0) code = 0;
  uint64_t rest = static_cast<uint64_t>(code) % kCodeModulus;
  // Fourteen digits, the last pair in the last byte.
  for (size_t i = kCodeDigits / 2; i-- > 0; rest /= 100) {
    const auto pair = static_cast<uint8_t>(rest % 100);
    at[i] = static_cast<uint8_t>((pair / 10) << 4 | pair % 10);
  }
}

std::string Amount(int32_t hundredths, char separator) {
  const int64_t v = hundredths;
  // Widening to 64 bits first lets the most negative 32-bit value be negated. For example, -1234
  // becomes -12.34 with the separator given.
  const uint64_t a = static_cast<uint64_t>(v < 0 ? -v : v);
  const uint64_t cents = a % 100;
  return std::string(v < 0 ? "-" : "") + std::to_string(a / 100) + separator +
         static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

}  // namespace

bool ParseScaled(std::string_view text, char separator, int decimals, int32_t& value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t sep = text.find(separator);
  const std::string_view whole = text.substr(0, sep);
  const std::string_view fraction = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 1);
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // At least one digit is needed across both parts, so ".5" is accepted but "." or a bare sign is
  // not. The 18-digit cap keeps the whole part within 64 bits.
  if (whole.size() + fraction.size() == 0 || !digits(whole) || !digits(fraction) ||
      whole.size() > kMaxDigits) {
    return false;
  }
  // One above the largest int32, so the magnitude of the smallest int32 passes this early check.
  // With the 2 or 3 decimals used here, the scaling then stays within 64 bits, and the exact range
  // is checked after the sign.
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max() + int64_t{1};
  int64_t scaled = 0;
  for (char c : whole) scaled = scaled * 10 + (c - '0');
  if (scaled > kLimit) return false;
  for (int i = 0; i < decimals; ++i) {
    // Missing decimals count as zeros: "1.2" with 2 decimals gives 120.
    scaled = scaled * 10 + (static_cast<size_t>(i) < fraction.size() ? fraction[i] - '0' : 0);
  }
  // Halves go to the even neighbour.
  const std::string_view rest =
      fraction.size() > static_cast<size_t>(decimals) ? fraction.substr(decimals) : std::string_view();
  // Digits beyond the scale decide the rounding. "1.235" gives 123 and exactly a half, and 123 is
  // odd, so the result is 124. "1.245" gives 124 and stays, while "1.2451" is above half and gives
  // 125.
  if (!rest.empty()) {
    const bool above_half =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
    const bool half = rest[0] == '5' && !above_half;
    if (above_half || (half && scaled % 2 == 1)) ++scaled;
  }
  if (negative) scaled = -scaled;
  if (scaled < std::numeric_limits<int32_t>::min() || scaled > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(scaled);
  return true;
}

bool DepartmentRecords(std::string_view file_text, char separator, TBytes& records) {
  records.clear();
  for (const auto& fields : Rows(file_text)) {
    // Department layout is name 0..15, tax index 16, Amount1 17..20 and Amount2 21..24, with the
    // rest zero.
    uint8_t r[kRecordSize] = {};
    PutName(r, Field(fields, 1));
    r[16] = IndexByte(Field(fields, 2));
    int32_t amount1 = 0, amount2 = 0;
    if (!ScaledField(Field(fields, 3), separator, 2, amount1) ||
        !ScaledField(Field(fields, 4), separator, 2, amount2)) {
      records.clear();
      return false;
    }
    PutBigEndian(r + 17, amount1);
    PutBigEndian(r + 21, amount2);
    records.insert(records.end(), r, r + kRecordSize);
  }
  return true;
}

bool PluRecords(std::string_view file_text, char separator, TBytes& records) {
  records.clear();
  for (const auto& fields : Rows(file_text)) {
    // PLU layout is code 0..6, name 7..22, price 23..26, department 27 and stock 28..31, filling
    // all 32 bytes. Field 1 is not read.
    uint8_t r[kRecordSize] = {};
    PutCode(r, Field(fields, 2));
    PutName(r + 7, Field(fields, 3));
    int32_t price = 0, stock = 0;
    if (!ScaledField(Field(fields, 4), separator, 2, price) ||
        !ScaledField(Field(fields, 6), separator, 3, stock)) {
      records.clear();
      return false;
    }
    PutBigEndian(r + 23, price);
    r[27] = IndexByte(Field(fields, 5));
    PutBigEndian(r + 28, stock);
    records.insert(records.end(), r, r + kRecordSize);
  }
  return true;
}

std::vector<std::string> DepartmentLines(std::span<const uint8_t> block, char separator) {
  std::vector<std::string> lines;
  // The loop stops after eight records or after the last whole record the block holds.
  for (size_t i = 0; i < kRecordsPerBlock && (i + 1) * kRecordSize <= block.size(); ++i) {
    const uint8_t* r = block.data() + i * kRecordSize;
    if (r[15] == 0xFF && r[16] == 0xFF && r[17] == 0xFF) continue;
    // The name runs up to its first zero byte or 18 bytes, a wider field than the 16 that
    // DepartmentRecords writes.
    std::string line(reinterpret_cast<const char*>(r), std::find(r, r + kReadNameSize, 0) - r);
    if (r[kReadTaxAt] != kNoTax) {
      line += '\t' + std::to_string(r[kReadTaxAt] + 1) + '\t' +
              Amount(BigEndian(r + kReadAmount1At), separator) + '\t' +
              Amount(BigEndian(r + kReadAmount2At), separator);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace online::table_files
