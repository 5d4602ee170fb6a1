// Record codecs: what goes on the wire for a text record, and that whatever
// the register sends back decodes to a text of the exact record width.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/codepage.h"
#include "tarvex/data/record_codecs.h"

namespace orvx {
namespace {

using TRecord = std::array<uint8_t, kWireRecordSize>;

// Tests write texts in UTF-8; the codecs take and return UTF-16.
std::u16string U(const std::string& utf8) { return Utf8ToUtf16(utf8); }

// The helpers start from a zeroed record and flag any text the encoder refuses.
TRecord EncodePlu(const std::string& text) {
  TRecord r{};
  EXPECT_TRUE(EncodePluRecord(U(text), r.data())) << text;
  return r;
}

TRecord EncodeDept(const std::string& text) {
  TRecord r{};
  EXPECT_TRUE(EncodeDepartmentRecord(U(text), r.data())) << text;
  return r;
}

// Copies n bytes starting at byte from, for comparing one wire field.
std::vector<uint8_t> Slice(const TRecord& r, size_t from, size_t n) {
  return std::vector<uint8_t>(r.begin() + static_cast<long>(from), r.begin() + static_cast<long>(from + n));
}

// code 14 | name 16 | price 10 | department 1 | stock 10
const std::string kPlu = "12345678901234" "Rožok biely     " "0000000150" "1" "0000012000";
// name 18 | tax 1 | single 1 | unit price 10 | limit 10
const std::string kDept = "Pečivo            " "5" "1" "0000000250" "0000099999";

TEST(RecordCodecs, PluFieldsOnTheWire) {
  const TRecord r = EncodePlu(kPlu);
  // The 14-digit code packs two decimal digits per byte into bytes 0 to 6. The name starts at byte
  // 7.
  EXPECT_EQ(Slice(r, 0, 7), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}));
  EXPECT_EQ(r[7], 'R');
  EXPECT_EQ(r[9], 0x9E);  // ž in Windows-1250
  // The price is a big-endian 32-bit number: 150 = 0x96.
  EXPECT_EQ(Slice(r, 23, 4), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x96}));
  // The department is stored zero-based, so text "1" becomes byte 0.
  EXPECT_EQ(r[27], 0);  // department 1
  // Stock 12000 = 0x2EE0, in bytes 28 to 31; a PLU record fills all 32 bytes.
  EXPECT_EQ(Slice(r, 28, 4), (std::vector<uint8_t>{0x00, 0x00, 0x2E, 0xE0}));
  EXPECT_EQ(DecodePluRecord(r.data()), U(kPlu));
}

TEST(RecordCodecs, DepartmentFieldsOnTheWire) {
  const TRecord r = EncodeDept(kDept);
  EXPECT_EQ(r[0], 'P');
  // The tax index is stored zero-based as well.
  EXPECT_EQ(r[18], 4);  // tax index 5
  EXPECT_EQ(r[19], 1);
  EXPECT_EQ(Slice(r, 20, 4), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFA}));
  // The limit 99999 = 0x01869F. The department record ends at byte 27, and bytes 28 to 31 are
  // filled with 0xFF.
  EXPECT_EQ(Slice(r, 24, 4), (std::vector<uint8_t>{0x00, 0x01, 0x86, 0x9F}));
  EXPECT_EQ(Slice(r, 28, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(DecodeDepartmentRecord(r.data()), U(kDept));
}

// A text of only blanks, including a tab, becomes an all-0xFF slot. An all-0xFF slot decodes to 51
// spaces for a PLU or 40 for a department.
TEST(RecordCodecs, BlankTextsAreEmptySlotsAndBack) {
  TRecord empty;
  empty.fill(0xFF);
  EXPECT_EQ(EncodePlu(std::string(51, ' ')), empty);
  EXPECT_EQ(EncodePlu(std::string(50, ' ') + "\t"), empty);
  EXPECT_EQ(EncodeDept(std::string(40, ' ')), empty);
  EXPECT_EQ(DecodePluRecord(empty.data()), std::u16string(51, u' '));
  EXPECT_EQ(DecodeDepartmentRecord(empty.data()), std::u16string(40, u' '));
}

// Every text here must come back unchanged from the register.
TEST(RecordCodecs, TextsSurviveTheRoundTrip) {
  // These cover the filler record, negative price and stock, the highest department, and the
  // largest 32-bit price.
  const std::vector<std::string> plus = {
      kPlu,
      std::string(51, '0'),  // the editor's filler record: department 0
      "00000000000001" "A               " "-000000150" "8" "-000001000",
      "99999999999999" "Najdlhší názov16" "2147483647" "3" "0000000000",
  };
  for (const auto& t : plus) EXPECT_EQ(DecodePluRecord(EncodePlu(t).data()), U(t)) << t;
  const std::vector<std::string> depts = {kDept, std::string(40, '0'),
                                          "X                 " "1" "0" "-000000001" "0000000000"};
  for (const auto& t : depts) EXPECT_EQ(DecodeDepartmentRecord(EncodeDept(t).data()), U(t)) << t;
}

TEST(RecordCodecs, JunkFieldsEncodeAsTheRulesSay) {
  // not numbers -> 0; department not a digit -> 1 (a number beyond 32 bits is refused, below)
  const TRecord r = EncodePlu("12ab5678901234" "name            " "12x4567890" "x" "9x99999999");
  EXPECT_EQ(Slice(r, 0, 7), std::vector<uint8_t>(7, 0));
  EXPECT_EQ(Slice(r, 23, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(r[27], 0);
  EXPECT_EQ(Slice(r, 28, 4), std::vector<uint8_t>(4, 0));
  const TRecord d = EncodeDept("name              " "xx" "abc       " "0000000001");
  EXPECT_EQ(d[18], 0);
  EXPECT_EQ(d[19], 1);
  EXPECT_EQ(Slice(d, 20, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(d[27], 1);
}

TEST(RecordCodecs, AnyBytesFromTheRegisterKeepTheRecordWidth) {
  TRecord r;
  // Each byte differs (0xA0 + i), so every field sees bytes that no encoder would write.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(0xA0 + i);
  r[7] = 0x00;
  r[8] = 0xFF;
  r[23] = 0x80;  // price -2^31 does not fit 10 characters
  const std::u16string plu = DecodePluRecord(r.data());
  ASSERT_EQ(plu.size(), 51u);
  // Code bytes that are not BCD print as hex, so the text shows them but an encoder would turn
  // them into code 0.
  EXPECT_EQ(plu.substr(0, 4), u"a0a1");  // not BCD: read as hex, re-encodes as code 0
  EXPECT_EQ(plu.substr(14, 2), u"  ");   // 0x00 and 0xFF become spaces
  // A value too wide for the field shows its sign, if any, and then '?' for the rest of the width.
  EXPECT_EQ(plu.substr(30, 10), u"-?????????");
  EXPECT_EQ(plu[40], u'?');  // department byte 0xBB has no digit
  const std::u16string dept = DecodeDepartmentRecord(r.data());
  EXPECT_EQ(dept.size(), 40u);
  // The tax byte 0xB2 and the flag byte 0xB3 are out of range, so each shows '?'.
  EXPECT_EQ(dept.substr(18, 2), u"??");
}

// A record whose read-back shows '?' would be written back as another
// value: the encoder refuses it and leaves the destination alone.
TEST(RecordCodecs, UnshownValuesAreNeverEncoded) {
  TRecord dept{};
  dept[18] = 9;    // tax index 10
  dept[19] = 200;  // single-item flag 200
  dept[20] = 0xC4;  // unit price below -999999999
  const std::u16string dept_text = DecodeDepartmentRecord(dept.data());
  // Tax, flag and price each show '?', so re-encoding them would write different values than the
  // register holds.
  EXPECT_EQ(dept_text.substr(18, 12), u"??" u"-?????????");
  TRecord plu{};
  plu[27] = 9;  // department 10
  const std::u16string plu_text = DecodePluRecord(plu.data());
  EXPECT_EQ(plu_text[40], u'?');
  // The 0xEE fill reveals any byte a refused encode might still have written.
  TRecord untouched;
  untouched.fill(0xEE);
  TRecord r = untouched;
  EXPECT_FALSE(EncodeDepartmentRecord(dept_text, r.data()));
  EXPECT_FALSE(EncodePluRecord(plu_text, r.data()));
  // A '?' in the code field is refused just like one in a number field.
  EXPECT_FALSE(EncodePluRecord(U("1234567890123?" "name" + std::string(37, ' ')), r.data())) << "code";
  EXPECT_EQ(r, untouched);
  // The name is text: a '?' there goes as it is.
  const std::string named = "Čo?" + std::string(15, ' ') + "1" "0" "0000000001" "0000000002";
  EXPECT_EQ(DecodeDepartmentRecord(EncodeDept(named).data()), U(named));
}

// A text the record cannot carry as it is would reach the register changed:
// refused, nothing written. One step inside each limit still goes.
TEST(RecordCodecs, TextsTheRecordCannotCarryAreRefused) {
  const std::string name16(16, 'n');
  const std::string name18(18, 'n');
  struct Case {
    const char* legend;
    std::u16string plu, dept;
    bool goes;
  };
  // Each failing case is refused whole by both encoders. The last case sits exactly at the 32-bit
  // maximum and uses characters from the code page, so it round-trips.
  const Case cases[] = {
      {"name outside the code page", U("00000000000001" "Ω" + name16.substr(1) + "0000000100" "1" "0000000000"),
       U("Ω" + name18.substr(1) + "10" "0000000100" "0000000000"), false},
      {"name byte 0xFF reads back blank", U("00000000000001" "˙" + name16.substr(1) + "0000000100" "1" "0000000000"),
       U("˙" + name18.substr(1) + "10" "0000000100" "0000000000"), false},
      {"name byte 0x00 reads back blank",
       u"00000000000001" + std::u16string(1, u'\0') + U(name16.substr(1) + "0000000100" "1" "0000000000"),
       std::u16string(1, u'\0') + U(name18.substr(1) + "10" "0000000100" "0000000000"), false},
      {"first number beyond 32 bits", U("00000000000001" + name16 + "2147483648" "1" "0000000000"),
       U(name18 + "10" "2147483648" "0000000000"), false},
      {"second number beyond 32 bits", U("00000000000001" + name16 + "0000000100" "1" "9999999999"),
       U(name18 + "10" "0000000100" "9999999999"), false},
      {"largest numbers and a name of the code page",
       U("00000000000001" "Čĺ" + name16.substr(2) + "2147483647" "1" "2147483647"),
       U("Čĺ" + name18.substr(2) + "10" "2147483647" "2147483647"), true},
  };
  for (const Case& c : cases) {
    TRecord untouched;
    untouched.fill(0xEE);
    TRecord plu = untouched, dept = untouched;
    // Both encoders must agree on the same verdict for the same problem.
    EXPECT_EQ(EncodePluRecord(c.plu, plu.data()), c.goes) << c.legend;
    EXPECT_EQ(EncodeDepartmentRecord(c.dept, dept.data()), c.goes) << c.legend;
    if (c.goes) {
      EXPECT_EQ(DecodePluRecord(plu.data()), c.plu) << c.legend;
      EXPECT_EQ(DecodeDepartmentRecord(dept.data()), c.dept) << c.legend;
    } else {
      EXPECT_EQ(plu, untouched) << c.legend;
      EXPECT_EQ(dept, untouched) << c.legend;
    }
  }
}

// The digits count sets the width: an odd count gets a leading zero nibble, so 3 digits fill 2
// bytes as 0x01 0x23. Higher digits are dropped, so 123456 in 4 digits gives 0x34 0x56, and a
// negative value gives zeros.
TEST(RecordCodecs, IntToBCD) {
  struct TCase {
    int digits;
    int64_t value;
    std::vector<uint8_t> bytes;
  };
  const std::vector<TCase> cases = {
      {14, 12345678901234, {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}},
      {14, 7, {0, 0, 0, 0, 0, 0, 0x07}},
      {3, 123, {0x01, 0x23}},
      {4, 123456, {0x34, 0x56}},  // digits beyond the room are dropped
      {4, -5, {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    // One sentinel byte past the expected width shows whether IntToBCD writes beyond ceil(digits /
    // 2) bytes.
    std::vector<uint8_t> out(c.bytes.size() + 1, 0xEE);
    IntToBCD(c.digits, out.data(), c.value);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), c.bytes) << c.value;
    EXPECT_EQ(out.back(), 0xEE) << "wrote past " << c.bytes.size() << " bytes";
  }
}

// Reads n bytes as a signed big-endian number and zero-pads it to width, with the sign taking one
// place. For example, 0x012C = 300 gives "0300", and 0xFF = -1 in width 3 gives "-01". -2147483648
// gives 11 characters for width 10, so this function does not apply the '?' fill the record
// decoders show.
TEST(RecordCodecs, BytesToNumberText) {
  struct TCase {
    std::vector<uint8_t> bytes;
    size_t width;
    std::u16string text;
  };
  const std::vector<TCase> cases = {
      {{0x00, 0x00, 0x00, 0x96}, 10, u"0000000150"},
      {{0xFF, 0xFF, 0xFF, 0x6A}, 10, u"-000000150"},
      {{0x7F, 0xFF, 0xFF, 0xFF}, 10, u"2147483647"},
      {{0x80, 0x00, 0x00, 0x00}, 10, u"-2147483648"},
      {{0x01, 0x2C}, 4, u"0300"},
      {{0xFF}, 3, u"-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesToNumberText(c.bytes.data(), c.bytes.size(), c.width), c.text);
}

TEST(RecordCodecs, DifferingFieldsNamesEachFieldOnce) {
  // Code, name, price, department, stock.
  const std::u16string plu = u"00000000001234Chlieb          000000015020000001000";
  // Each case overwrites the given span of a copy of plu.
  const auto with = [&](size_t at, std::u16string_view text) {
    std::u16string out = plu;
    return out.replace(at, text.size(), text);
  };
  struct Case {
    const char* legend;
    std::u16string read;
    std::vector<int> fields;
  };
  const Case cases[] = {
      {"the same", plu, {}},
      {"last digit of the code", with(13, u"5"), {1}},
      {"first character of the name", with(14, u"c"), {2}},
      {"price and stock", with(39, u"1").replace(50, 1, u"1"), {3, 5}},
      {"department", with(40, u"3"), {4}},
      {"cut short: the missing fields read as blanks", plu.substr(0, 40), {4, 5}},
  };
  // The field numbers start at 1 and come in field order.
  for (const Case& c : cases) EXPECT_EQ(DifferingFields(plu, c.read, kPluFieldWidths), c.fields) << c.legend;
}

}  // namespace
}  // namespace orvx
