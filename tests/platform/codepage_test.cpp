/*
 * Tests the single-byte code page conversions. Each of the 256 bytes must survive a round trip
 * through UTF-16, and Slovak letters and the euro sign must map to their Windows-1250 bytes both
 * ways. Characters the code page lacks, and broken UTF-8, must become '?'. The UTF-8, UTF-16 and
 * ANSI conversions must agree with each other.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace orvx {
namespace {

TEST(Codepage, EveryByteSurvivesARoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    // A round trip for every byte means no two bytes map to the same wide character.
    EXPECT_EQ(WideCharToAnsi(AnsiCharToWide(c)), c) << "byte " << b;
  }
}

TEST(Codepage, SlovakLettersMapToWindows1250) {
  struct Case {
    char16_t wide;
    unsigned char ansi;
  };
  const Case cases[] = {{u'á', 0xE1}, {u'ä', 0xE4}, {u'č', 0xE8}, {u'ď', 0xEF}, {u'é', 0xE9},
                        {u'í', 0xED}, {u'ĺ', 0xE5}, {u'ľ', 0xBE}, {u'ň', 0xF2}, {u'ó', 0xF3},
                        {u'ô', 0xF4}, {u'ŕ', 0xE0}, {u'š', 0x9A}, {u'ť', 0x9D}, {u'ú', 0xFA},
                        {u'ý', 0xFD}, {u'ž', 0x9E}, {u'Č', 0xC8}, {u'Š', 0x8A}, {u'Ž', 0x8E},
                        {u'€', 0x80}, {u'Ľ', 0xBC}};
  for (const auto& c : cases) {
    EXPECT_EQ(WideCharToAnsi(c.wide), c.ansi);
    EXPECT_EQ(AnsiCharToWide(c.ansi), c.wide);
  }
}

TEST(Codepage, UnrepresentableCharactersBecomeTheSubstitute) {
  EXPECT_EQ(WideCharToAnsi(u'ø'), '?');
  // A CJK character has no byte in the code page, so it becomes '?'.
  EXPECT_EQ(Utf16ToAnsi(u"a\u4E2Db"), "a?b");
  EXPECT_EQ(Utf8ToAnsi("x\xF0\x9F\x98\x80y"), "x?y");  // outside the BMP
  EXPECT_EQ(Utf8ToAnsi("\xC3"), "?");                  // cut sequence
  EXPECT_EQ(Utf8ToAnsi("\xC0\xAFz"), "?z");           // overlong form
}

TEST(Codepage, Utf8ConversionsAgree) {
  const std::string utf8 = "Chyba kontrolného súčtu paketu.";
  const std::string ansi = Utf8ToAnsi(utf8);
  // 31 bytes: each accented letter takes one byte here, though it takes two in UTF-8.
  EXPECT_EQ(ansi.size(), 31u);
  EXPECT_EQ(AnsiToUtf8(ansi), utf8);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);
  EXPECT_EQ(Utf16ToUtf8(AnsiToUtf16(ansi)), utf8);
  // A character outside the BMP, held as a surrogate pair, becomes one 4-byte UTF-8 sequence.
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace orvx
