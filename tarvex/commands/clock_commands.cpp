#include "tarvex/commands/clock_commands.h"

#include "platform/clock.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"

namespace orvx {
namespace {

constexpr int32_t kCmdSetTime = 7;
constexpr int32_t kCmdSetDate = 8;

// Sends the text; an empty one becomes the computer's clock in `fill`'s
// layout when there is one.
int32_t Send(int32_t cmd, const char* text, uint32_t timeout, std::string_view fill) {
  return RunCommandFunction([&] {
    std::u16string t = InputText(text);
    if (t.empty() && !fill.empty()) t = AnsiToUnicode(FormatCivil(fill, LocalNow()));
    return SendTextCommand(cmd, t, timeout, nullptr);
  });
}

}  // namespace

int32_t SetDate(const char* text) { return Send(kCmdSetDate, text, kTimeoutDefault, {}); }
int32_t SetTime(const char* text) { return Send(kCmdSetTime, text, kTimeoutDefault, {}); }
int32_t SetDateOrToday(const char* text) { return Send(kCmdSetDate, text, kTimeoutQuick, kDigitsDdMmYyyy); }
int32_t SetTimeOrNow(const char* text) { return Send(kCmdSetTime, text, kTimeoutQuick, kDigitsHhMmSs); }

}  // namespace orvx
