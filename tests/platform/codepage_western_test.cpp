// A Windows host speaks its own process code page. Run under a Western
// Windows (code page 1252), where the register's texts keep their bytes but
// the letters differ from the Central European ones.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace orvx {
namespace {

TEST(CodepageWestern, TheTableIsTheProcessCodePage) {
  struct Case {
    unsigned char ansi;
    char16_t wide;
  };
  const Case cases[] = {{0xE8, u'è'}, {0xE9, u'é'}, {0x9A, u'š'}, {0xC0, u'À'}, {0xDF, u'ß'}, {0x80, u'€'}};
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiCharToWide(c.ansi), c.wide) << int{c.ansi};
    EXPECT_EQ(WideCharToAnsi(c.wide), c.ansi) << int{c.ansi};
  }
  EXPECT_EQ(Utf8ToAnsi("č"), "?") << "not in the Western code page";
}

TEST(CodepageWestern, EveryByteSurvivesARoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    EXPECT_EQ(WideCharToAnsi(AnsiCharToWide(c)), c) << "byte " << b;
  }
}

}  // namespace
}  // namespace orvx
