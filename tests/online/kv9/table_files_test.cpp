// Department and PLU text files to block-transport records and back.
#include "online/kv9/table_files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;
namespace t = table_files;

// This copies n bytes starting at `at`; callers keep at + n within b.
Bytes Slice(const Bytes& b, size_t at, size_t n) {
  return Bytes(b.begin() + at, b.begin() + at + n);
}

TEST(TableFiles, NumbersAreScaledWithHalvesToEven) {
  struct Case {
    const char* text;
    char separator;
    int decimals;
    bool ok;
    int32_t value;
  } cases[] = {
      {"1.50", '.', 2, true, 150},
      {"0.125", '.', 2, true, 12},
      {"0.375", '.', 2, true, 38},
      {"0.1251", '.', 2, true, 13},
      {"-0.125", '.', 2, true, -12},
      {" 2 ", '.', 2, true, 200},
      {"1,5", ',', 2, true, 150},
      {"1.5", ',', 2, false, 0},
      {".5", '.', 2, true, 50},
      {"5.", '.', 2, true, 500},
      {"1.0005", '.', 3, true, 1000},
      {"1.0015", '.', 3, true, 1002},
      {"abc", '.', 2, false, 0},
      {"", '.', 2, false, 0},
      {"-", '.', 2, false, 0},
      {"1e3", '.', 2, false, 0},
      {"21474836.47", '.', 2, true, 2147483647},
      {"21474836.48", '.', 2, false, 0},
      {"-21474836.48", '.', 2, true, -2147483647 - 1},
      {"99999999999999999999", '.', 2, false, 0},
  };
  // Halves go to the even neighbour: 0.125 gives 12, 0.375 gives 38, and 1.0015 at three decimals
  // gives 1002. A digit past the half, as in 0.1251, rounds up to 13. Only the given separator
  // counts, exponents fail, and results outside int32 fail, so 21474836.48 is refused while its
  // negative fits.
  for (const auto& c : cases) {
    int32_t v = 0;
    // The value is checked only when parsing succeeds.
    EXPECT_EQ(t::ParseScaled(c.text, c.separator, c.decimals, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(TableFiles, DepartmentLinesBecomeRecords) {
  Bytes records;
  ASSERT_TRUE(
      t::DepartmentRecords("Food 2\t2\t1.50\t0\r\n   \r\n\r\nDrinks\r\nX\tnone\t\t-0.01", '.', records));
  // Blank and empty lines are skipped, so five lines give three records of 32 bytes.
  ASSERT_EQ(records.size(), 3 * t::kRecordSize);
  // The blank inside the name is kept; zero bytes after it.
  EXPECT_EQ(Slice(records, 0, 16), fixtures::ToBytes(std::string("Food 2") + std::string(10, '\0')));
  // Tax index 2 from the file is stored as 1, one less.
  EXPECT_EQ(records[16], 1);
  // 1.50 becomes 150 hundredths, stored big-endian.
  EXPECT_EQ(Slice(records, 17, 4), (Bytes{0, 0, 0, 0x96}));
  // The zero amount and the padding up to the record's end are all zero bytes.
  EXPECT_EQ(Slice(records, 21, 11), Bytes(11, 0));
  // Missing fields take their defaults: tax index 1, no amounts.
  EXPECT_EQ(records[32 + 16], 0);
  EXPECT_EQ(Slice(records, 32 + 17, 8), Bytes(8, 0));
  // A tax index that is not a number is 1; an empty amount 0.
  EXPECT_EQ(records[64 + 16], 0);
  // -0.01 becomes -1, stored as FF FF FF FF in two's complement.
  EXPECT_EQ(Slice(records, 64 + 21, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(TableFiles, NineDepartmentsFillTwoBlocks) {
  std::string text;
  for (int i = 1; i <= 9; ++i) text += "D" + std::to_string(i) + "\t1\t1.00\t2.00\r\n";
  Bytes records;
  ASSERT_TRUE(t::DepartmentRecords(text, '.', records));
  // Nine records of 32 bytes make 288 bytes, more than the eight a 256-byte block holds.
  EXPECT_EQ(records.size(), 288u);
}

TEST(TableFiles, AnAmountThatIsNoNumberStopsTheConversion) {
  Bytes records;
  EXPECT_FALSE(t::DepartmentRecords("Food\t1\t1.50\r\nDrinks\t1\tcheap\r\n", '.', records));
  // A failed conversion leaves records empty; the lines before the bad one are not kept.
  EXPECT_TRUE(records.empty());
  EXPECT_FALSE(t::PluRecords("1\t123\tBread\t1.20\t1\tlots\r\n", '.', records));
  EXPECT_TRUE(records.empty());
}

TEST(TableFiles, PluLinesBecomeRecords) {
  Bytes records;
  ASSERT_TRUE(
      t::PluRecords("1\t4006381333931\tBread with a long name\t0,375\t3\t12,5\r\n"
                    "2\tnot a code\tMilk\r\n"
                    "3\t123456789012345678\tX\t1\tz\r\n",
                    ',', records));
  // A PLU record holds 7 code bytes, 16 name bytes, a 4-byte price, a department byte and a 4-byte
  // stock.
  ASSERT_EQ(records.size(), 3 * t::kRecordSize);
  // 13 digits: a 0 digit in front, two digits a byte.
  EXPECT_EQ(Slice(records, 0, 7), (Bytes{0x04, 0x00, 0x63, 0x81, 0x33, 0x39, 0x31}));
  EXPECT_EQ(Slice(records, 7, 16), fixtures::ToBytes("Bread with a lon"));
  // 0,375 with a comma separator rounds to 38 hundredths.
  EXPECT_EQ(Slice(records, 23, 4), (Bytes{0, 0, 0, 38}));
  // Department 3 is stored as 2.
  EXPECT_EQ(records[27], 2);
  EXPECT_EQ(Slice(records, 28, 4), (Bytes{0, 0, 0x30, 0xD4}));  // 12500 thousandths
  // Not a code: 0; missing price, department and stock: 0, 1, 0.
  EXPECT_EQ(Slice(records, 32, 7), Bytes(7, 0));
  EXPECT_EQ(Slice(records, 32 + 7, 16), fixtures::ToBytes(std::string("Milk") + std::string(12, '\0')));
  EXPECT_EQ(records[32 + 27], 0);
  // The last 14 digits of a longer code; a department that is no number is 1.
  EXPECT_EQ(Slice(records, 64, 7), (Bytes{0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(records[64 + 27], 0);
}

TEST(TableFiles, DepartmentReadAnswersBecomeLines) {
  Bytes block(256, 0);
  auto put = [&](size_t i, const std::string& name, uint8_t tax, Bytes a1, Bytes a2) {
    std::copy(name.begin(), name.end(), block.begin() + static_cast<std::ptrdiff_t>(i * 32));
    // Read answers put the tax at offset 18 and the amounts at 19 and 23, not at the 16, 17 and 21
    // of written records.
    block[i * 32 + 18] = tax;
    std::copy(a1.begin(), a1.end(), block.begin() + static_cast<std::ptrdiff_t>(i * 32 + 19));
    std::copy(a2.begin(), a2.end(), block.begin() + static_cast<std::ptrdiff_t>(i * 32 + 23));
  };
  put(0, "ODDELENIE 1", 0, {0, 0, 0x01, 0x2C}, {0xFF, 0xFF, 0xFF, 0xFB});
  // A tax byte of FF gives a line with the name alone.
  put(1, "NO TAX", 0xFF, {0, 0, 0, 1}, {0, 0, 0, 1});
  // FF in bytes 15 to 17 marks the slot empty, so it gives no line.
  std::fill(block.begin() + 64 + 15, block.begin() + 64 + 18, 0xFF);  // an empty slot
  put(3, "EIGHTEEN CHARS LON", 4, {}, {});
  // Slots filled entirely with FF give no line either.
  for (size_t i = 4; i < 8; ++i)
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(i * 32),
              block.begin() + static_cast<std::ptrdiff_t>(i * 32 + 32), 0xFF);
  // Tax 0 reads as 1, 0x012C = 300 reads as 3,00, and FF FF FF FB = -5 reads as -0,05. All 18 name
  // bytes are kept.
  EXPECT_EQ(t::DepartmentLines(block, ','), (std::vector<std::string>{"ODDELENIE 1\t1\t3,00\t-0,05", "NO TAX",
                                                                      "EIGHTEEN CHARS LON\t5\t0,00\t0,00"}));
}

}  // namespace
}  // namespace online
