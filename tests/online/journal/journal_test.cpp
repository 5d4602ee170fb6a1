/*
 * Exercises the journal conversions. It covers the field codec that reads and writes fixed-width
 * hex, number and text fields, the code kept for each 512-byte page and its correction outcomes,
 * and the journal signature. It also covers the TECCControl conversions that turn a raw dump into
 * a plain journal and turn plain, header-signed or block-signed journals into text. The Journal
 * fixture routes the progress callbacks into g_events, so tests assert the exact order of percent
 * events ("P total/current") and count events ("C n"). Input files are built with the fixtures
 * helpers and written into a fresh temporary directory before each conversion runs.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "online/common/callback_slots.h"
#include "online/journal/ecc_control.h"
#include "online/journal/journal_signature.h"
#include "online/journal/page_ecc.h"
#include "online/journal/zeltoencode.h"
#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;

// --- progress recording --------------------------------------------------

std::vector<std::string> g_events;
// Percent events are recorded as "P" plus the total and the current value, e.g. "P100/2", so a
// whole run can be compared as one vector of strings.
void ONLINE_CALL OnPercent(int32_t total, int32_t current) {
  g_events.push_back("P" + std::to_string(total) + "/" + std::to_string(current));
}
void ONLINE_CALL OnCount(int32_t value) { g_events.push_back("C" + std::to_string(value)); }

// SetUp installs both hooks and TearDown resets every slot, so tests outside this fixture never
// append to g_events.
class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared first so each test sees only the events of its own calls.
    g_events.clear();
    CallbackSlots().Percent = OnPercent;
    CallbackSlots().Count = OnCount;
  }
  void TearDown() override { CallbackSlots() = {}; }
  fixtures::TempDir dir;
  TECCControl ecc;
};

// --- field codec ---------------------------------------------------------

TEST(Zeltoencode, DecodesEveryKind) {
  // DecodeHex gives two hex digits per byte and moves pos past the field.
  TZeltoencode codec;
  // Bytes 0–1 serve the hex case, bytes 2–6 the number and integer cases, and bytes 7–11 the text
  // case with its 0x01 and terminating zero.
  const Bytes b = {0x26, 0x9A, 0x00, 0x7F, 0xFF, 0xFF, 0xFE, 'A', 0x01, 'B', 0x00, 'C'};
  size_t pos = 0;
  EXPECT_EQ(codec.DecodeHex(b, pos, 2), "269A");
  EXPECT_EQ(pos, 2u);
  struct Case {
    size_t at, length;
    int64_t units;
  };
  // Fields are read big-endian. 26 9A 00 gives 0x269A00, and 00 7F gives 0x7F. A two-byte field
  // starting with FF reads negative here: FF FF as -0x10000 and FF FE as -0xFFFF.
  for (const Case& c : {Case{2, 2, 0x7F}, Case{3, 1, 0x7F}, Case{4, 2, -0x10000}, Case{5, 2, -(0xFFFE + 1)},
                        Case{0, 3, 0x269A00}}) {
    pos = c.at;
    EXPECT_EQ(codec.DecodeUnits(b, pos, c.length), c.units) << c.at;
    EXPECT_EQ(pos, c.at + c.length);
  }
  pos = 2;
  // Units 0x7F = 127 with two decimals give 127 / 100 = 1.27.
  EXPECT_DOUBLE_EQ(codec.DecodeNumber(b, pos, 2, 2), 1.27);
  pos = 7;
  EXPECT_EQ(codec.DecodeText(b, pos, 5), "A B");  // 0x01 is a blank, the zero ends the text
  // pos still moves by the full field length of 5, not just to the zero.
  EXPECT_EQ(pos, 12u);
  pos = 3;
  // Bytes 3–6 are 7F FF FE... here 7F FF FF FE, read as 0x7FFFFFFE.
  EXPECT_EQ(codec.DecodeInteger(b, pos, 4), static_cast<int32_t>(0x7FFFFFFE));
  pos = 4;
  EXPECT_EQ(codec.DecodeInteger(b, pos, 3), 0xFFFFFE);  // shorter than 4 bytes: never negative
  pos = 4;
  // Bytes 4–7 are FF FF FE 41 ('A'), so the four-byte read sets the sign bit and comes out
  // negative.
  EXPECT_EQ(codec.DecodeInteger(b, pos, 4), static_cast<int32_t>(0xFFFFFE41));

  // With Isinclen off, DecodeText returns the text but leaves pos where it was.
  codec.Isinclen = false;
  pos = 7;
  EXPECT_EQ(codec.DecodeText(b, pos, 1), "A");
  EXPECT_EQ(pos, 7u);
  pos = 11;
  // Two bytes from position 11 would run past the 12-byte buffer, so the decode throws instead of
  // reading on.
  EXPECT_THROW(codec.DecodeHex(b, pos, 2), EFieldRange);
}

TEST(Zeltoencode, EncodesNumbersAndTexts) {
  TZeltoencode codec;
  struct Case {
    double value;
    int decimals;
    size_t length;
    Bytes bytes;
  };
  // Each value is scaled by 10^decimals and written big-endian over exactly length bytes. For
  // example, 600 = 0x258 fills four bytes as 00 00 02 58, and -1 fills three bytes with FF.
  const Case cases[] = {
      {600, 0, 4, {0x00, 0x00, 0x02, 0x58}},
      {1.25, 1, 2, {0x00, 0x0C}},      // 12.5 rounds half to even
      {1.35, 1, 2, {0x00, 0x0E}},      // 13.5 -> 14 (1.35 is just above in binary... exact enough)
      {0x12345, 0, 2, {0x12, 0x34}},  // too long: the leading digit pairs stay
      {-1, 0, 3, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    // The buffer is one byte longer and writing starts at pos 1, so the test proves the given
    // offset is used and pos ends at length + 1.
    Bytes out(c.length + 1, 0xAA);
    size_t pos = 1;
    codec.EncodeNumber(c.value, c.decimals, c.length, std::span<uint8_t>(out).subspan(0), pos);
    EXPECT_EQ(Bytes(out.begin() + 1, out.end()), c.bytes) << c.value;
    EXPECT_EQ(pos, c.length + 1);
  }
  Bytes text(6, 0xAA);
  size_t pos = 0;
  // "ABCDEFGH" is cut to its 4-byte field. "Z" then fills its 2-byte field and is padded with a
  // zero, leaving exactly six bytes written.
  codec.EncodeText("ABCDEFGH", 4, text, pos);
  codec.EncodeText("Z", 2, text, pos);
  EXPECT_EQ(text, (Bytes{'A', 'B', 'C', 'D', 'Z', 0}));
  // HexDigits writes two digits per byte, so 600 in 4 bytes gives eight digits.
  EXPECT_EQ(HexDigits(600, 4), "00000258");
}

// --- page code -----------------------------------------------------------

// The code as its rules state it, one bit at a time.
TPageEcc ReferenceEcc(const uint8_t* p) {
  // c is the XOR of all 512 bytes. a is the XOR of the indexes of every byte with an odd bit
  // count, a 9-bit value from 0 to 511.
  unsigned c = 0, a = 0;
  for (unsigned i = 0; i < 512; ++i) {
    c ^= p[i];
    if (std::popcount(unsigned{p[i]}) & 1) a ^= i;
  }
  // e1 takes bits 0–4 of a in its top five bits, and e2's high nibble takes bits 5–8 of a.
  // Example: a single 0x01 at index 5 gives c = 0x01, a = 5, e1 = 0x28 and e2 = 0x00.
  uint8_t e1 = static_cast<uint8_t>((a * 8) & 0xFF), e2 = static_cast<uint8_t>((a >> 1) & 0xF0), e0;
  // When c has odd parity, e0 holds the complement of e1's address bits and e2's low nibble the
  // complement of its high nibble. Otherwise both copies are equal. In the example, e0 = 0x28 ^
  // 0xF8 = 0xD0 and e2 = 0x0F.
  if (std::popcount(c) & 1) {
    e0 = e1 ^ 0xF8;
    e2 = static_cast<uint8_t>(e2 | (~(e2 >> 4) & 0x0F));
  } else {
    e0 = e1;
    e2 = static_cast<uint8_t>(e2 | (e2 >> 4));
  }
  uint8_t e[2] = {e0, e1};
  const uint8_t masks[6] = {0x55, 0xAA, 0x33, 0xCC, 0x0F, 0xF0};
  // Bits 0–2 of e0 and e1 are zero after the address step. Here they receive the parities of c's
  // even and odd bit columns, pairs of columns and nibbles. In the example, e0 gains 0x07, giving
  // {0xD7, 0x28, 0x0F}.
  for (int j = 0; j < 6; ++j) {
    const int bit = j / 2;
    e[j % 2] = static_cast<uint8_t>((e[j % 2] & ~(1 << bit)) | ((std::popcount(masks[j] & c) & 1) << bit));
  }
  return {e[0], e[1], e2};
}

// Deterministic per seed, so the seed printed on failure reproduces the page.
Bytes RandomPage(unsigned seed) {
  std::mt19937 rng(seed);
  Bytes page(512);
  for (auto& b : page) b = static_cast<uint8_t>(rng());
  return page;
}

TEST(PageEccTest, MatchesTheBitwiseRule) {
  const Bytes zero(512, 0);
  EXPECT_EQ(PageEcc(zero.data()), (TPageEcc{0, 0, 0}));
  for (unsigned seed = 1; seed < 200; ++seed) {
    Bytes page = RandomPage(seed);
    // Zeroing from byte seed onward yields pages with few set bits, down to a short nonzero head.
    if (seed % 3 == 0) std::fill(page.begin() + seed, page.end(), 0);  // sparse pages too
    ASSERT_EQ(PageEcc(page.data()), ReferenceEcc(page.data())) << seed;
  }
}

// Flips each of the 4096 bits of one page in turn.
TEST(PageEccTest, EverySingleFlipIsRestoredExactly) {
  const Bytes good = RandomPage(7);
  const TPageEcc stored = PageEcc(good.data());
  for (size_t bit = 0; bit < 512 * 8; ++bit) {
    Bytes page = good;
    page[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    const TPageEcc computed = PageEcc(page.data());
    // Every single flip must change exactly twelve bits of the three code bytes.
    ASSERT_EQ(std::popcount(unsigned(stored[0] ^ computed[0])) + std::popcount(unsigned(stored[1] ^ computed[1])) +
                  std::popcount(unsigned(stored[2] ^ computed[2])),
              12);
    // A single flip must be repaired, and the page must equal the original byte for byte.
    ASSERT_EQ(CorrectPage(page.data(), stored, computed), prCorrected) << bit;
    ASSERT_EQ(page, good) << bit;
  }
}

TEST(PageEccTest, DoubleFlipsAreNeverMadeWorse) {
  // The example of a double error whose syndrome has twelve one bits: the
  // page is reported, not "corrected" into a third wrong bit.
  Bytes page(512, 0);
  page[0] ^= 1 << 1;
  page[15] ^= 1 << 4;
  // Worked through ReferenceEcc: c = 0x02 ^ 0x10 = 0x12 has even parity, and a = 0 ^ 15 = 15 gives
  // e0 = e1 = 0x78. The column parities then add bits 0 and 2 to each, giving 0x7D. That is twelve
  // changed bits, the same weight as a single flip, yet it must be reported.
  const TPageEcc computed = PageEcc(page.data());
  EXPECT_EQ(computed, (TPageEcc{0x7D, 0x7D, 0x00}));
  const Bytes before = page;
  EXPECT_EQ(CorrectPage(page.data(), TPageEcc{0, 0, 0}, computed), prUncorrectable);
  EXPECT_EQ(page, before);

  const Bytes good = RandomPage(11);
  const TPageEcc stored = PageEcc(good.data());
  std::mt19937 rng(5);
  // Twenty thousand random pairs of distinct bits, and every one must come back uncorrectable.
  for (int i = 0; i < 20000; ++i) {
    const size_t a = rng() % 4096, b = rng() % 4096;
    // Equal positions would cancel each other and leave the page intact.
    if (a == b) continue;
    Bytes p = good;
    p[a / 8] ^= static_cast<uint8_t>(1u << (a % 8));
    p[b / 8] ^= static_cast<uint8_t>(1u << (b % 8));
    ASSERT_EQ(CorrectPage(p.data(), stored, PageEcc(p.data())), prUncorrectable) << a << " " << b;
  }
}

// Each of the 24 stored code bits is flipped in turn. The data stays untouched and the result is
// prEccDamaged.
TEST(PageEccTest, AHitOnTheStoredCodeKeepsTheData) {
  Bytes page = RandomPage(3);
  const Bytes before = page;
  TPageEcc stored = PageEcc(page.data());
  for (int k = 0; k < 3; ++k) {
    for (int bit = 0; bit < 8; ++bit) {
      TPageEcc damaged = stored;
      damaged[k] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_EQ(CorrectPage(page.data(), damaged, PageEcc(page.data())), prEccDamaged);
      EXPECT_EQ(page, before);
    }
  }
}

TEST(PageEccTest, PickCopyFollowsTheParityOfTheFirstHalf) {
  // The first four bytes hold four set bits here and three in odd. The even case takes bytes 1–3
  // as the code, and the odd case takes bytes 5–7.
  const uint8_t even[8] = {0x03, 0x00, 0x01, 0x02, 0xFF, 0x04, 0x05, 0x06};
  const uint8_t odd[8] = {0x01, 0x00, 0x01, 0x02, 0xFF, 0x04, 0x05, 0x06};
  EXPECT_EQ(PickCopy(even), (TPageEcc{0x00, 0x01, 0x02}));
  EXPECT_EQ(PickCopy(odd), (TPageEcc{0x04, 0x05, 0x06}));
}

// --- signatures ----------------------------------------------------------

// Bit 3 of a byte at a position 2 mod 4 lands on the top bit of the value,
// which decides between the digits and "FFFFFFFF": flipping it always shows.
constexpr uint8_t kTopBitFlip = 0x08;

TEST(Signature, WorkedValues) {
  // c = 0x5D21 -> rotated 0xD2100005 -> xor 0x485E6B12.
  EXPECT_EQ(JournalSignature(Bytes(4, 0)), "485E6B12");
  // c = 0 -> 0x9A4E6B17, top bit set: written as a negative field.
  EXPECT_EQ(JournalSignature(Bytes{0x00, 0x00, 0x5D, 0x21}), "FFFFFFFF");
  // Big-endian words: 00 01 00 00 gives c = 0x15D21 -> rotated 0xD2100015.
  EXPECT_EQ(JournalSignature(Bytes{0x00, 0x01, 0x00, 0x00}), "485E6B02");

  // Piece boundaries at 3 and 265 fall inside four-byte words, and the pieced result must still
  // equal the one-shot signature.
  const Bytes data = RandomPage(9);
  TJournalSigner pieces;
  pieces.Add(std::span<const uint8_t>(data).subspan(0, 3));
  pieces.Add(std::span<const uint8_t>(data).subspan(3, 262));
  pieces.Add(std::span<const uint8_t>(data).subspan(265));
  EXPECT_EQ(pieces.Text(), JournalSignature(data));
  std::string lower = pieces.Text();
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(ch));
  // Matches accepts the hex digits in lower case.
  EXPECT_TRUE(pieces.Matches(reinterpret_cast<const uint8_t*>(lower.data())));
  // Changing one digit must make the comparison fail.
  lower[0] = lower[0] == '0' ? '1' : '0';
  EXPECT_FALSE(pieces.Matches(reinterpret_cast<const uint8_t*>(lower.data())));
}

TEST(Signature, MajorityVotesEachBit) {
  // Each copy is damaged at a different byte, so every bit still has two good votes out of three.
  const Bytes a = fixtures::Line("Hello", 8), b = fixtures::Line("Hxllo", 8), c = fixtures::Line("HelLo", 8);
  EXPECT_EQ(MajorityText(a, b, c), "Hello");
}

// --- EccConvert ----------------------------------------------------------

Bytes Pattern(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng() | 1);  // no zero bytes
  return b;
}

TEST_F(Journal, EccConvertCorrectsSingleFlipsAndReportsTheRest) {
  // r1 spans two pages with one flip at byte 550, in its second page. r3 has two flips in one
  // page, which cannot be mended.
  const Bytes r1 = Pattern(600, 1), r2 = Pattern(1, 2), r3 = Pattern(512, 3);
  // Record 1: one flip in its second page; record 3: two flips in one page.
  const Bytes dump = fixtures::RawDump({{r1, {8 * 550 + 3}}, {r2, {}, true}, {r3, {8 * 10 + 1, 8 * 300 + 6}}});
  fixtures::WriteFile(dir / "raw", dump);
  ASSERT_TRUE(ecc.EccConvert(dir / "raw", dir / "plain", 0));

  // The expected output keeps r3's two flips, because that page is reported rather than changed.
  Bytes damaged = r3;
  damaged[10] ^= 1 << 1;
  damaged[300] ^= 1 << 6;
  // The plain journal reuses the 20 dump bytes at offsets 20–39 as its header.
  const Bytes header(dump.begin() + 20, dump.begin() + 40);
  const Bytes expected = fixtures::PlainJournal(header, {r1, r2, damaged});
  EXPECT_EQ(fixtures::ReadFile(dir / "plain"), expected);
  // 600 bytes: length digits 00000258.
  EXPECT_EQ(std::string(expected.begin() + 24, expected.begin() + 32), "00000258");
  // The percent total is the dump size in 512-byte units, rounded up.
  const int32_t u = static_cast<int32_t>((dump.size() + 511) / 512);
  const std::string us = std::to_string(u);
  // The current value follows the records written. The count event carries the zero-based index of
  // the record left with an uncorrectable page: C2 here for the third record, and C0 for the large
  // single record below.
  EXPECT_EQ(g_events, (std::vector<std::string>{"P0/0", "P" + us + "/1", "P" + us + "/2", "C2", "P" + us + "/3",
                                                "P" + us + "/" + us}));
}

TEST_F(Journal, EccConvertKeepsEveryShortRecord) {
  // Three one-byte records in a 59-byte file: all of them are converted.
  const Bytes dump = fixtures::RawDump({{{0x41}}, {{0x42}}, {{0x43}}});
  ASSERT_EQ(dump.size(), 59u);
  fixtures::WriteFile(dir / "raw", dump);
  ASSERT_TRUE(ecc.EccConvert(dir / "raw", dir / "plain", 0));
  const Bytes header(dump.begin() + 20, dump.begin() + 40);
  EXPECT_EQ(fixtures::ReadFile(dir / "plain"), fixtures::PlainJournal(header, {{0x41}, {0x42}, {0x43}}));
  // A 59-byte dump is one unit, so each of the three records and the final event all report 1 of
  // 1.
  EXPECT_EQ(g_events, (std::vector<std::string>{"P0/0", "P1/1", "P1/1", "P1/1", "P1/1"}));
}

TEST_F(Journal, EccConvertEndsAndFailsWhereTheDumpSays) {
  const Bytes r = Pattern(100, 4);
  const Bytes header(20, 'h');
  struct Case {
    const char* name;
    Bytes dump;
    bool ok;
    std::vector<Bytes> records;
  };
  // After r, a length group with its top bit set and 600 filler bytes still ends the conversion
  // successfully, with only r written.
  Bytes negative = fixtures::RawDump({{r}}, 64, header, false);
  const Bytes neg_group = fixtures::Group(0x800001);
  negative.insert(negative.end(), neg_group.begin(), neg_group.end());
  negative.insert(negative.end(), 600, 0x11);
  Bytes cut = fixtures::RawDump({{r}, {Pattern(700, 5)}}, 64, header, false);
  // Cutting the last ECC group makes the conversion fail, but the first record is still written.
  cut.resize(cut.size() - 3);  // the second record's last ECC group is cut short
  Bytes partial_group = fixtures::RawDump({{r}}, 64, header, false);
  // Three trailing bytes form an incomplete length group, which also fails after r.
  partial_group.insert(partial_group.end(), {0x00, 0x00, 0x01});
  const Case cases[] = {
      {"end of file", fixtures::RawDump({{r}}, 64, header, false), true, {r}},
      {"empty record", fixtures::RawDump({{Bytes{}}, {r}}, 64, header), true, {Bytes{}, r}},
      {"erased group", fixtures::RawDump({{r}}, 64, header, true), true, {r}},
      {"negative length", negative, true, {r}},
      {"record cut short", cut, false, {r}},
      {"length group cut short", partial_group, false, {r}},
      {"no header", Bytes(39, 0), false, {}},
  };
  for (const auto& c : cases) {
    fixtures::WriteFile(dir / "raw", c.dump);
    // Removed so each case's output is produced by that case alone.
    std::filesystem::remove(dir / "plain");
    EXPECT_EQ(ecc.EccConvert(dir / "raw", dir / "plain", 64), c.ok) << c.name;
    // A dump without a header still replaces the target: with nothing.
    const Bytes expected = c.dump.size() >= 40 ? fixtures::PlainJournal(header, c.records) : Bytes{};
    EXPECT_EQ(fixtures::ReadFile(dir / "plain"), expected) << c.name;
  }
  // A source that does not exist fails.
  EXPECT_FALSE(ecc.EccConvert(dir / "missing", dir / "plain", 0));
}

TEST_F(Journal, EccConvertGivesTheSameMappedOrRead) {
  const Bytes header(20, 'h');
  // Many records of every length class: more pieces than one gathered write
  // takes, mended pages at the start, middle and end of records, and a record
  // larger than the writer's staging area mended in its middle.
  std::vector<fixtures::RawRecord> many;
  std::vector<Bytes> many_data;
  for (size_t i = 0; i < 1500; ++i) {
    // Lengths step by 37 modulo 1300 and include zero. Every fifth nonempty record gets one
    // correctable flip, and every seventh gets the record flag.
    const size_t n = (i * 37) % 1300;
    std::vector<size_t> flips;
    if (n > 0 && i % 5 == 0) flips.push_back(8 * ((i * 11) % n) + i % 8);
    many.push_back({Pattern(n, static_cast<unsigned>(i)), flips, i % 7 == 0});
    many_data.push_back(many.back().data);
  }
  // Clean short records: every record's length digits are copied while its
  // data is only referred to, so the writer holds two pieces per record.
  std::vector<fixtures::RawRecord> short_clean;
  std::vector<Bytes> short_data;
  std::mt19937 lengths(12);
  for (unsigned i = 0; i < 4000; ++i) {
    // Lengths run from 50 to 900.
    short_data.push_back(Pattern(50 + lengths() % 851, 10000 + i));
    short_clean.push_back({short_data.back()});
  }
  // The case below flips five bits. Only the two in page 100, at bytes 51203 and 51240, share a
  // page and stay. The flips at bytes 7, 150000 and 299999 are each alone in their page and get
  // mended.
  const Bytes big = Pattern(300000, 9);
  Bytes big_bad = big;  // two flips in one page stay as they are
  big_bad[512 * 100 + 3] ^= 1 << 2;
  big_bad[512 * 100 + 40] ^= 1 << 5;
  // The second record has a flip in its last byte and then loses 5 bytes, so the conversion fails
  // and keeps only the first record.
  Bytes cut = fixtures::RawDump({{Pattern(700, 6)}, {Pattern(900, 7), {8 * 899}}}, 64, header, false);
  cut.resize(cut.size() - 5);
  struct Case {
    const char* name;
    Bytes dump;
    bool ok;
    std::vector<Bytes> records;
  };
  const Case cases[] = {
      {"many records", fixtures::RawDump(many, 64, header), true, many_data},
      {"thousands of clean short records", fixtures::RawDump(short_clean, 64, header), true, short_data},
      {"large record",
       fixtures::RawDump({{big, {8 * 7, 8 * 150000 + 1, 8 * (512 * 100 + 3) + 2, 8 * (512 * 100 + 40) + 5,
                                 8 * 299999 + 7}}},
                         64, header),
       true,
       {big_bad}},
      {"record cut short", cut, false, {Pattern(700, 6)}},
  };
  for (const auto& c : cases) {
    fixtures::WriteFile(dir / "raw", c.dump);
    std::vector<std::string> events[2];
    Bytes written[2];
    for (int mapped = 0; mapped < 2; ++mapped) {
      // Each case runs once reading the source and once mapping it. The bytes written and the
      // events sent must be identical.
      ecc.MapSources = mapped == 1;
      g_events.clear();
      std::filesystem::remove(dir / "plain");
      EXPECT_EQ(ecc.EccConvert(dir / "raw", dir / "plain", 64), c.ok) << c.name << mapped;
      events[mapped] = g_events;
      written[mapped] = fixtures::ReadFile(dir / "plain");
    }
    EXPECT_EQ(written[1], fixtures::PlainJournal(header, c.records)) << c.name;
    EXPECT_EQ(written[0], written[1]) << c.name;
    EXPECT_EQ(events[0], events[1]) << c.name;
    // At least one event per record, plus the opening and closing percent events.
    EXPECT_GE(events[1].size(), c.records.size() + 2) << c.name;
  }
  const std::string units = std::to_string((cases[2].dump.size() + 511) / 512);
  fixtures::WriteFile(dir / "raw", cases[2].dump);
  g_events.clear();
  ASSERT_TRUE(ecc.EccConvert(dir / "raw", dir / "plain", 64));
  // The single record brings C0 for its uncorrectable page 100, then current 1 of the unit total.
  EXPECT_EQ(g_events, (std::vector<std::string>{"P0/0", "C0", "P" + units + "/1", "P" + units + "/" + units}));
}

// --- signed plain journals -----------------------------------------------

TEST_F(Journal, SignedJournalToTextWritesEveryLineOfEveryRecord) {
  // A text line may be empty, and it is written as an empty CRLF line.
  const Bytes h = fixtures::Header20();
  const Bytes rec1 = fixtures::SignedPlainRecord(h, {"FIRST LINE", "", "third"});
  const Bytes rec2 = fixtures::SignedPlainRecord(h, {"second record"}, 5);  // 5 bytes after the lines
  fixtures::WriteFile(dir / "plain", fixtures::PlainJournal(h, {rec1, rec2}, true));
  ASSERT_TRUE(ecc.SignedJournalToText(dir / "plain", dir / "text"));
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "FIRST LINE\r\n\r\nthird\r\nsecond record\r\n");
  // Percent events use a fixed total of 100. Each record is announced as C with its one-based
  // number before its percent event.
  EXPECT_EQ(g_events, (std::vector<std::string>{"P100/0", "C1", "P100/1", "C2", "P100/2", "P100/100"}));

  // Checking alone writes nothing.
  EXPECT_TRUE(ecc.SignedJournalToText(dir / "plain", ""));
}

TEST_F(Journal, SignedJournalToTextStopsAtABadRecord) {
  const Bytes h = fixtures::Header20();
  Bytes rec2 = fixtures::SignedPlainRecord(h, {"tampered"});
  // Byte 22 sits at a position 2 mod 4, so this flip always changes the signature.
  rec2[22] ^= kTopBitFlip;
  Bytes file = fixtures::PlainJournal(h, {fixtures::SignedPlainRecord(h, {"kept"}), rec2}, true);
  fixtures::WriteFile(dir / "plain", file);
  g_events.clear();
  EXPECT_FALSE(ecc.SignedJournalToText(dir / "plain", dir / "text"));
  // The text of the record before the bad one is kept, and the closing P100/100 is still sent.
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "kept\r\n");
  EXPECT_EQ(g_events.back(), "P100/100");

  struct Case {
    const char* name;
    Bytes file;
    bool ok;
    std::string text;
  };
  Bytes short_length = fixtures::PlainJournal(h, {}, true);
  // The length digits "00000007" are accepted as an end with no text.
  short_length.insert(short_length.end(), {'0', '0', '0', '0', '0', '0', '0', '7'});
  Bytes garbage = fixtures::PlainJournal(h, {}, true);
  garbage.insert(garbage.end(), {'0', '0', 'x', '0', '0', '0', '1', '0'});
  Bytes huge = fixtures::PlainJournal(h, {}, true);
  // A length of FFFFFFFF reaches past the file and fails.
  huge.insert(huge.end(), {'F', 'F', 'F', 'F', 'F', 'F', 'F', 'F', 'a', 'b'});
  Bytes truncated = fixtures::PlainJournal(h, {fixtures::SignedPlainRecord(h, {"x"})}, true);
  truncated.resize(truncated.size() - 1);
  const Case cases[] = {
      {"length below 8", short_length, true, ""},
      {"no records", fixtures::PlainJournal(h, {}, true), true, ""},
      {"length not hexadecimal", garbage, false, ""},
      {"length beyond the file", huge, false, ""},
      {"signature cut short", truncated, false, ""},
      {"header cut short", Bytes{0x12, 0x34, 0x56, 0x78, 1, 2}, false, ""},
  };
  for (const auto& c : cases) {
    fixtures::WriteFile(dir / "plain", c.file);
    // Seeded with old text, which must be replaced in every case, even when the result is empty.
    fixtures::WriteFile(dir / "text", fixtures::ToBytes("previous run"));
    EXPECT_EQ(ecc.SignedJournalToText(dir / "plain", dir / "text"), c.ok) << c.name;
    EXPECT_EQ(fixtures::ReadText(dir / "text"), c.text) << c.name;
  }
}

// --- header-signed journals ----------------------------------------------

TEST_F(Journal, JournalToTextReadsSingleAndTripleLines) {
  const Bytes h = fixtures::Header20();
  const int w = 12;
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes good = fixtures::Line("TOTAL 12.00", w);
  Bytes hit1 = good, hit2 = good;
  hit1[0] ^= 0x04;  // one copy damaged in one place,
  hit2[6] ^= 0x10;  // another in another: the vote restores both
  // Record 1 runs as follows. A line of spaces gives no text. 7,7,7 turns on three-copy lines,
  // voted bitwise. 8,8,8 turns back to single lines. The single byte 4 ends the record, so "after
  // end" is never read.
  const Bytes record1 = cat({fixtures::Line("Shop", w), fixtures::Line("   ", w), Bytes{7, 7, 7}, hit1, good, hit2,
                             Bytes{8, 8, 8}, fixtures::Line("Thanks", w), Bytes{4}, fixtures::Line("after end", w)});
  // A record of blank lines gives no text.
  const Bytes record2 = cat({fixtures::Line(" ", w), fixtures::Line("", w)});  // blank lines only
  const Bytes record3 = cat({Bytes{7, 7, 7}, good, good, good, fixtures::Line("single?", w)});
  fixtures::WriteFile(dir / "journal", fixtures::HeaderSignedJournal(w, h, {record1, record2, record3}));
  ASSERT_TRUE(ecc.JournalToText(dir / "journal", dir / "text"));
  // In record 3 the flag stays on: the last line is read as three copies and
  // runs into the zeros past the record's end, which vote it away.
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "Shop\r\nTOTAL 12.00\r\nThanks\r\nTOTAL 12.00\r\n");
  // Each record is announced as C with its one-based number, then its percent event out of 100.
  EXPECT_EQ(g_events, (std::vector<std::string>{"C1", "P100/1", "C2", "P100/2", "C3", "P100/3", "P100/100"}));
}

TEST_F(Journal, JournalToTextRejectsWhatItCannotTrust) {
  const Bytes h = fixtures::Header20();
  const Bytes record = fixtures::Line("line", 10);
  const Bytes good = fixtures::HeaderSignedJournal(10, h, {record, record});
  Bytes bad_header = good;
  // Flipping this byte changes the header signature, so nothing is written.
  bad_header[30] ^= kTopBitFlip;
  Bytes bad_record = good;
  bad_record[72 + 8 + 10 + 8 + 8 + 2] ^= kTopBitFlip;  // byte 2 of the second record
  Bytes no_width = fixtures::HeaderSignedJournal(0, h, {record});
  Bytes bad_length = good;
  // A 'G' in the second record's length digits is not hexadecimal.
  bad_length[72 + 3] = 'G';
  struct Case {
    const char* name;
    Bytes file;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {"good", good, true, "line\r\nline\r\n"},
      {"header signature", bad_header, false, ""},
      {"second record signature", bad_record, false, "line\r\n"},
      {"line width 0", no_width, false, ""},
      {"length not hexadecimal", bad_length, false, ""},
      {"header cut short", Bytes(good.begin(), good.begin() + 70), false, ""},
      {"record cut short", Bytes(good.begin(), good.end() - 3), false, "line\r\n"},
  };
  for (const auto& c : cases) {
    fixtures::WriteFile(dir / "journal", c.file);
    fixtures::WriteFile(dir / "text", fixtures::ToBytes("previous run"));
    EXPECT_EQ(ecc.JournalToText(dir / "journal", dir / "text"), c.ok) << c.name;
    EXPECT_EQ(fixtures::ReadText(dir / "text"), c.text) << c.name;
  }
}

// --- block-signed dumps and the combined checks --------------------------

Bytes RawJournalImage(const Bytes& h, const std::vector<Bytes>& records, size_t flip_record) {
  std::vector<fixtures::RawRecord> raw;
  for (size_t i = 0; i < records.size(); ++i)
    raw.push_back({records[i], i == flip_record ? std::vector<size_t>{8 * 30 + 2} : std::vector<size_t>{}});
  Bytes image = fixtures::RawDump(raw, TECCControl::kJournalStart, h);
  std::fill(image.begin(), image.begin() + 4, 0xFF);
  image.resize((image.size() + 4095) / 4096 * 4096, 0xFF);
  return image;
}

TEST_F(Journal, CheckBlocksPassesOnlySignedBlocks) {
  Bytes content(3 * 4096);
  // Three 4096-byte blocks with a varying pattern. Each block is announced with its number and
  // percent.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 31);
  std::fill(content.begin(), content.begin() + 4, 0xFF);
  const Bytes signed_dump = fixtures::BlockSigned(content);
  fixtures::WriteFile(dir / "dump", signed_dump);
  ASSERT_TRUE(ecc.CheckBlocks(dir / "dump", dir / "blocks"));
  EXPECT_EQ(fixtures::ReadFile(dir / "blocks"), content);
  EXPECT_EQ(g_events, (std::vector<std::string>{"C1", "P100/1", "C2", "P100/2", "C3", "P100/3", "P100/100"}));

  Bytes bad = signed_dump;
  // A flip in the second block's signature leaves only the first block in the output.
  bad[4096 + 8 + 102] ^= kTopBitFlip;
  fixtures::WriteFile(dir / "dump", bad);
  EXPECT_FALSE(ecc.CheckBlocks(dir / "dump", dir / "blocks"));
  EXPECT_EQ(fixtures::ReadFile(dir / "blocks"), Bytes(content.begin(), content.begin() + 4096));

  // A dump shorter by 4 bytes, or one ending mid-block, fails.
  fixtures::WriteFile(dir / "dump", Bytes(signed_dump.begin(), signed_dump.end() - 4));
  EXPECT_FALSE(ecc.CheckBlocks(dir / "dump", dir / "blocks"));
  fixtures::WriteFile(dir / "dump", Bytes(signed_dump.begin(), signed_dump.begin() + 4000));
  EXPECT_FALSE(ecc.CheckBlocks(dir / "dump", dir / "blocks"));

  // Not a block-signed dump: read as a header-signed journal.
  const Bytes h = fixtures::Header20();
  fixtures::WriteFile(dir / "dump", fixtures::HeaderSignedJournal(10, h, {fixtures::Line("plain", 10)}));
  // Input that is not block-signed is read as a header-signed journal, and its text is written
  // instead.
  EXPECT_TRUE(ecc.CheckBlocks(dir / "dump", dir / "blocks"));
  EXPECT_EQ(fixtures::ReadText(dir / "blocks"), "plain\r\n");
}

TEST_F(Journal, CheckSignatureGoesThroughATemporaryPlainFile) {
  const Bytes h = fixtures::Header20();
  const std::vector<Bytes> records = {fixtures::SignedPlainRecord(h, {"receipt 1"}),
                                      fixtures::SignedPlainRecord(h, {"receipt 2", "total"})};
  Bytes image = RawJournalImage(h, records, 1);  // one bit of record 2 flipped and corrected
  fixtures::WriteFile(dir / "raw", image);
  // The raw dump is converted into "raw~tmp", checked, and the temporary file is removed
  // afterwards.
  ASSERT_TRUE(ecc.CheckSignature(dir / "raw", dir / "text"));
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "receipt 1\r\nreceipt 2\r\ntotal\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "raw~tmp"));

  fixtures::WriteFile(dir / "plain", fixtures::PlainJournal(h, records, true));
  // An already plain journal is checked directly.
  ASSERT_TRUE(ecc.CheckSignature(dir / "plain", dir / "text2"));
  EXPECT_EQ(fixtures::ReadText(dir / "text2"), "receipt 1\r\nreceipt 2\r\ntotal\r\n");

  // A double error cannot be corrected, so the record's signature fails.
  std::vector<fixtures::RawRecord> raw = {{records[0], {8 * 30 + 3, 8 * 33 + 2}}};
  fixtures::WriteFile(dir / "raw", fixtures::RawDump(raw, TECCControl::kJournalStart, h));
  EXPECT_FALSE(ecc.CheckSignature(dir / "raw", dir / "text3"));
  EXPECT_EQ(fixtures::ReadText(dir / "text3"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "raw~tmp"));
}

TEST_F(Journal, CheckSignatureOfACutDumpGivesTheTextOfItsIntactRecords) {
  const Bytes h = fixtures::Header20();
  const std::vector<Bytes> records = {fixtures::SignedPlainRecord(h, {"receipt 1"}),
                                      fixtures::SignedPlainRecord(h, {"receipt 2", "total"}),
                                      fixtures::SignedPlainRecord(h, {"receipt 3"})};
  std::vector<fixtures::RawRecord> raw(records.begin(), records.end());
  Bytes cut = fixtures::RawDump(raw, TECCControl::kJournalStart, h, false);
  cut.resize(cut.size() - 20);  // the download stopped inside the last record
  fixtures::WriteFile(dir / "raw", cut);
  fixtures::WriteFile(dir / "text", fixtures::ToBytes("previous run"));
  // The call fails, yet the text of the two intact records replaces the old text.
  EXPECT_FALSE(ecc.CheckSignature(dir / "raw", dir / "text"));
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "receipt 1\r\nreceipt 2\r\ntotal\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "raw~tmp"));
}

TEST_F(Journal, BlockSignedJournalEndToEnd) {
  const Bytes h = fixtures::Header20();
  const std::vector<Bytes> records = {fixtures::SignedPlainRecord(h, {"block signed"})};
  fixtures::WriteFile(dir / "dump", fixtures::BlockSigned(RawJournalImage(h, records, 0)));
  ASSERT_TRUE(ecc.CheckBlockSignedJournal(dir / "dump", dir / "text", dir / "tmp.sg"));
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "block signed\r\n");
  // The plain file named by the third argument stays, while its "~tmp" companion does not.
  EXPECT_TRUE(std::filesystem::exists(dir / "tmp.sg"));  // kept
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp.sg~tmp"));

  fixtures::WriteFile(dir / "journal", fixtures::HeaderSignedJournal(8, h, {fixtures::Line("header", 8)}));
  ASSERT_TRUE(ecc.CheckBlockSignedJournal(dir / "journal", dir / "text", dir / "tmp2.sg"));
  EXPECT_EQ(fixtures::ReadText(dir / "text"), "header\r\n");
  // A header-signed journal is read directly, so no plain file is created.
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp2.sg"));
}

}  // namespace
}  // namespace online
