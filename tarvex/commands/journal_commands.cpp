/*
 * Builds the texts of the journal-block and display commands and sends each with SendTextCommand
 * inside RunCommandFunction. ReadJournalBlock checks the first character of each argument against
 * the letters the command takes, joins them with the padded range and the subtype, and on success
 * turns the link's received count into the block length. The display functions choose a command by
 * number or mode and lay out fixed-width lines. Mode 1 takes the trailing number out of the same
 * text for its price column.
 */
#include "tarvex/commands/journal_commands.h"

#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"

namespace orvx {
namespace {

constexpr int32_t kCmdClearDisplay = 30;
constexpr int32_t kCmdClearDisplayLine = 31;
constexpr int32_t kCmdShowLine = 32;
constexpr int32_t kCmdJournalBlock = 95;

constexpr size_t kRangeWidth = 16;
constexpr size_t kDisplayWidth = 16;
constexpr size_t kPriceLabelWidth = 6;
constexpr size_t kPriceWidth = 8;

// The first character of an argument, a space when it is empty.
char16_t FirstChar(const char* text) {
  const std::u16string t = InputText(text);
  // A space is in none of the sets ReadJournalBlock accepts, so an empty argument is refused with
  // -2.
  return t.empty() ? u' ' : t[0];
}

bool OneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

// The text's trailing run of digits, ',' and '.', right-aligned in 8.
std::u16string TrailingNumber(const std::u16string& text) {
  // Walks back over digits, ',' and '.'. "Coffee 1,50" stops at the space and gives "1,50", padded
  // to "    1,50". A longer run such as "123456789.00" keeps its last 8 characters, "56789.00".
  size_t start = text.size();
  while (start > 0 && OneOf(text[start - 1], u"0123456789,.")) --start;
  std::u16string run = text.substr(start);
  if (run.size() > kPriceWidth) run.erase(0, run.size() - kPriceWidth);
  return std::u16string(kPriceWidth - run.size(), u' ') + run;
}

int32_t Show(const std::u16string& data) { return SendTextCommand(kCmdShowLine, data, kTimeoutDisplay, nullptr); }

}  // namespace

int32_t ReadJournalBlock(const char* Fmode, const char* Fmodeupdate, const char* Fstartflag, int32_t& count,
                         uint8_t* answer, const char* Fsubtype, const char* Frange) {
  return RunCommandFunction([&] {
    const char16_t mode = FirstChar(Fmode);
    const char16_t kind = FirstChar(Fmodeupdate);
    const char16_t start = FirstChar(Fstartflag);
    const char16_t subtype = FirstChar(Fsubtype);
    // All four fields are checked before anything is sent, so a refused field leaves `count`
    // untouched.
    const bool ok = OneOf(mode, u"ANT") && OneOf(kind, u"ADRS") && OneOf(start, u"01") && OneOf(subtype, u"01234");
    if (!ok) return kResultBadInput;
    // Payload order: mode, kind, start flag, the range in 16, then the subtype, 20 characters in
    // all.
    std::u16string data{mode, kind, start};
    data += PadText(InputText(Frange), kRangeWidth, u'0');
    data += subtype;
    const int32_t result = SendTextCommand(kCmdJournalBlock, data, kTimeoutDefault, answer);
    // RecvEnd marks the register's last block. A final 300-byte block gives count -300.
    if (result == 0) count = Link.RecvEnd() ? -Link.RecvCount() : Link.RecvCount();
    return result;
  });
}

int32_t DisplayControl(int32_t number) {
  return RunCommandFunction([&] {
    // The line number goes as one digit, for example "3".
    if (number >= 1 && number <= 4) {
      return SendTextCommand(kCmdClearDisplayLine, ZeroPadded(number, 1), kTimeoutDisplay, nullptr);
    }
    // "10", 15 spaces and "." make 18 characters, the same length as a mode 1 line: 2+6+1+8+1.
    if (number == 5) return Show(u"10" + std::u16string(15, u' ') + u".");
    if (number == 6) return SendTextCommand(kCmdClearDisplay, u"", kTimeoutDisplay, nullptr);
    return kResultBadInput;
  });
}

int32_t DisplayText(int32_t mode, int32_t line, const char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    switch (mode) {
      case 0:
        return Show(u"0" + ZeroPadded(line, 1) + PadText(t, kDisplayWidth, u' '));
      case 1:
        return Show(u"10" + PadText(t, kPriceLabelWidth, u' ') + u" " + TrailingNumber(t) + u" ");
      case 2:
        return Show(u"2" + ZeroPadded(line, 1) + PadText(t, kDisplayWidth, u' '));
      default:
        return kResultBadInput;
    }
  });
}

}  // namespace orvx
