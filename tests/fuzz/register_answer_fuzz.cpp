// Answer texts of the register cut into records: both status answers and the
// PLU and department wire records. The record codecs also go round both ways:
// a record text in the record layout either comes back from the wire exactly
// as it went, or the encoder refuses it because the record cannot carry it;
// and whatever record the register sends reads back unchanged once written
// back, when the encoder takes its text at all.
#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/codepage.h"
#include "tarvex/data/record_codecs.h"
#include "tarvex/data/status_records.h"

namespace {

using namespace orvx;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Encode, then decode; nothing when the encoder refuses the text.
template <class TEncode, class TDecode>
std::optional<std::u16string> RoundTrip(const std::u16string& text, TEncode encode, TDecode decode) {
  uint8_t wire[kWireRecordSize];
  if (!encode(text, wire)) return std::nullopt;
  return decode(wire);
}

// A record from the register, written back as its text says.
void WireRoundTrip(const uint8_t* record) {
  const std::u16string plu = DecodePluRecord(record);
  // A code that is no BCD reads as hexadecimal, a text no record says; the
  // PLU procedures refuse to write such a record back.
  const bool bcd = std::all_of(plu.begin(), plu.begin() + 14, [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (const auto back = RoundTrip(plu, EncodePluRecord, DecodePluRecord); back && bcd) Check(*back == plu);
  const std::u16string dept = DecodeDepartmentRecord(record);
  if (const auto back = RoundTrip(dept, EncodeDepartmentRecord, DecodeDepartmentRecord)) Check(*back == dept);
}

// Builds record texts in the record layout from the input: digits where the
// layout has digits, any UTF-16 unit in the names.
class TTextMaker {
 public:
  TTextMaker(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return size_ == 0 ? 0 : (--size_, *data_++); }
  char16_t Digit() { return static_cast<char16_t>(u'0' + Byte() % 10); }
  std::u16string Digits(size_t n) {
    std::u16string s;
    for (size_t i = 0; i < n; ++i) s += Digit();
    return s;
  }
  // Ten characters: ten digits, or '-' and nine digits not all zero.
  std::u16string Number() {
    std::u16string s = Byte() & 1 ? u"-" + Digits(9) : Digits(10);
    if (s == u"-000000000") s[0] = u'0';
    return s;
  }
  std::u16string Name(size_t n) {
    std::u16string s;
    for (size_t i = 0; i < n; ++i) {
      // Mostly bytes of the code page, sometimes any unit at all.
      if (Byte() & 0x80) {
        const uint8_t high = Byte();
        s += static_cast<char16_t>(high << 8 | Byte());
      } else {
        s += AnsiCharToWide(Byte());
      }
    }
    return s;
  }
  bool Empty() const { return size_ == 0; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// What the record can carry: names of the code page whose bytes do not read
// back as blanks, numbers within signed 32 bits.
bool NameFits(const std::u16string& name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    const unsigned char b = WideCharToAnsi(c);
    return b != 0x00 && b != 0xFF && AnsiCharToWide(b) == c;
  });
}

bool NumberFits(const std::u16string& field) {
  const long long v = std::stoll(std::string(field.begin(), field.end()));
  return v >= INT32_MIN && v <= INT32_MAX;
}

void TextRoundTrip(TTextMaker& make) {
  const std::u16string code = make.Digits(14), plu_name = make.Name(16), price = make.Number();
  const char16_t dept_digit = make.Digit();
  const std::u16string stock = make.Number();
  const std::u16string plu = code + plu_name + price + dept_digit + stock;
  const auto plu_back = RoundTrip(plu, EncodePluRecord, DecodePluRecord);
  Check(plu_back.has_value() == (NameFits(plu_name) && NumberFits(price) && NumberFits(stock)));
  if (plu_back) Check(*plu_back == plu);

  const std::u16string dept_name = make.Name(18);
  const char16_t tax = make.Digit(), flag = make.Digit();
  const std::u16string unit = make.Number(), limit = make.Number();
  const std::u16string dept = dept_name + tax + flag + unit + limit;
  const auto dept_back = RoundTrip(dept, EncodeDepartmentRecord, DecodeDepartmentRecord);
  Check(dept_back.has_value() == (NameFits(dept_name) && NumberFits(unit) && NumberFits(limit)));
  if (dept_back) Check(*dept_back == dept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = AnsiToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  THWStatus hw;
  ParseHWStatus(text, hw);
  HWStatusReport(hw);
  TSWStatus sw;
  try {
    ParseSWStatus(text, sw);
  } catch (const std::invalid_argument&) {
    // A date or time that is not a number: the caller reports it.
  }
  SWStatusReport(sw, u',');
  for (size_t pos = 0; pos + kWireRecordSize <= size; pos += kWireRecordSize) WireRoundTrip(data + pos);
  TTextMaker make(data, size);
  while (!make.Empty()) TextRoundTrip(make);
  return 0;
}
