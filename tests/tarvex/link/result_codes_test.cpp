/*
 * Turns result codes into message texts and hands them on. ErrorMessage gives the UTF-16 text for
 * each code, GetErrorText writes it as 8-bit text into a caller's buffer of bounded size, and
 * ShowDeviceError passes code and text to a replaceable reporter. Code -1 also carries the global
 * LastErrorText, so tests set or clear it first. The transfer-buffer helpers convert text into and
 * out of the global TransferBuffer and cut anything longer than kTransferBufferSize.
 */
#include "tarvex/link/result_codes.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/link/link.h"

namespace orvx {
namespace {

std::string Text(int32_t code) { return Utf16ToUtf8(ErrorMessage(code)); }

TEST(ResultCodes, EveryCodeHasItsText) {
  LastErrorText.clear();
  struct Case {
    int32_t code;
    const char* text;
  };
  // Codes 4 and 33 share a text. Numbers outside the known range, such as 140 and -11, get a
  // generated text that names the number.
  const Case cases[] = {
      {0, ""},
      {1, "Nepovolená funkcia"},
      {4, "Neexistujúci pokladník"},
      {33, "Neexistujúci pokladník"},
      {29, "Chyba hesla"},
      {139, "Data length error"},
      {140, "Číslo chyby 140 je mimo povolený rozsah"},
      {-2, "Nesprávne vstupné parametre knižnice."},
      {-3, "Nesprávne výstupné parametre knižnice."},
      {-4, "Komunikačný port nie je aktívny."},
      {-5, "V príslušnom čase nedošla odpoveď z FM."},
      {-6, "Chyba kontrolného súčtu paketu."},
      {-7, "Chyba v čísle paketu."},
      {-8, "Chybný identifikátor paketu."},
      {-9, "Chyba pri dekódovaní indikovanej chyby FM."},
      {-10, "Prenosová linka nie je pripravena na komunikáciu s FM"},
      {-11, "Číslo chyby -11 je mimo povolený rozsah"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.code), c.text) << c.code;
  for (int32_t reserve : {81, 82, 100, 106, 112, 119, 120, 121, 122}) EXPECT_EQ(Text(reserve), "reserve");
}

TEST(ResultCodes, ExceptionTextFollowsTheCarriageReturn) {
  LastErrorText = "cannot open /dev/ttyS4: No such file or directory";
  // The library text for -1 is followed by a carriage return and then LastErrorText; when
  // LastErrorText is empty, the carriage return still ends the text.
  EXPECT_EQ(Text(-1), "Chyba pri vykonávaní príkazu knižnice.\rcannot open /dev/ttyS4: No such file or directory");
  LastErrorText.clear();
  EXPECT_EQ(Text(-1), "Chyba pri vykonávaní príkazu knižnice.\r");
}

TEST(ResultCodes, GetErrorTextWritesEightBitTextWithinTheBuffer) {
  char buf[1024];
  EXPECT_EQ(GetErrorText(-6, buf), 0);
  EXPECT_EQ(std::string(buf), Utf8ToAnsi("Chyba kontrolného súčtu paketu."));
  char small[6];
  // A six-byte buffer holds five characters and the terminator. The 5000-character text below is
  // cut to 1023 characters for a 1024-byte buffer.
  GetErrorText(1, small, sizeof small);
  EXPECT_EQ(std::string(small), "Nepov");
  LastErrorText.assign(5000, 'x');
  GetErrorText(-1, buf, sizeof buf);
  EXPECT_EQ(std::string(buf).size(), 1023u);
  LastErrorText.clear();
}

TEST(ResultCodes, ShowDeviceErrorGoesToTheReporter) {
  std::vector<std::pair<int32_t, std::u16string>> shown;
  // SetDeviceErrorReporter returns the reporter it replaces. It is restored before any assertion,
  // so the lambda that captures the local vector is never left installed.
  auto previous = SetDeviceErrorReporter([&](int32_t code, const std::u16string& text) {
    shown.emplace_back(code, text);
  });
  ShowDeviceError(-5);
  SetDeviceErrorReporter(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, -5);
  EXPECT_EQ(Utf16ToUtf8(shown[0].second), "Chyba: -5\r\nV príslušnom čase nedošla odpoveď z FM.");
}

TEST(ResultCodes, EFMZeltoCarriesItsCode) {
  try {
    throw EFMZelto("Nastala chyba pri čítaní EJ žurnálu!\r", -3);
  } catch (const std::exception& e) {
    // EFMZelto is caught as a std::exception, and its code is still reachable through Err() after
    // the cast.
    const auto* ej = dynamic_cast<const EFMZelto*>(&e);
    ASSERT_NE(ej, nullptr);
    EXPECT_EQ(ej->Err(), -3);
  }
}

TEST(TransferBuffer, TextGoesInAndComesOutAsEightBit) {
  TextToTransferBuffer(u"Šúčet");
  EXPECT_EQ(TransferBuffer[0], 0x8A);
  EXPECT_EQ(TransferBuffer[5], 0);
  EXPECT_EQ(TransferBufferToText(), u"Šúčet");
  // With a count, exactly that many bytes are read, trailing zeros included. Without one, reading
  // stops at the terminator.
  EXPECT_EQ(TransferBufferToText(7), std::u16string(u"Šúčet\0\0", 7));
  ClearTransferBuffer();
  EXPECT_EQ(TransferBufferToText(), u"");
  EXPECT_EQ(TransferBufferToText(3), std::u16string(3, u'\0'));
  TextToTransferBuffer(std::u16string(2000, u'a'));  // longer than the buffer: cut, never overrun
  EXPECT_EQ(TransferBufferToText(kTransferBufferSize), std::u16string(kTransferBufferSize, u'a'));
}

TEST(TransferBuffer, PadTextCutsOrFills) {
  // PadText cuts to the width or fills on the right with the given character. UnicodeToAnsi and
  // AnsiToUnicode convert each way between 8-bit and UTF-16 text.
  EXPECT_EQ(PadText(u"abc", 2, u' '), u"ab");
  EXPECT_EQ(PadText(u"abc", 5, u'0'), u"abc00");
  EXPECT_EQ(PadText(u"", 3, u' '), u"   ");
  EXPECT_EQ(UnicodeToAnsi(u"čaj"), "\xE8" "aj");
  EXPECT_EQ(AnsiToUnicode("\xE8" "aj"), u"čaj");
}

}  // namespace
}  // namespace orvx
