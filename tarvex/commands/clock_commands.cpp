#include "tarvex/commands/clock_commands.h"

#include <cstdio>

#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"

namespace orvx {
namespace {

constexpr int32_t kCmdSetTime = 7;
constexpr int32_t kCmdSetDate = 8;

int32_t Send(int32_t cmd, const char* text, uint32_t timeout, std::string (*fill)(const TLocalTime&)) {
  return RunCommandFunction([&] {
    std::u16string t = InputText(text);
    if (t.empty() && fill != nullptr) t = AnsiToUnicode(fill(LocalNow()));
    return SendTextCommand(cmd, t, timeout, nullptr);
  });
}

}  // namespace

std::string DateText(const TLocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%04d", t.day, t.month, t.year);
  return buf;
}

std::string TimeText(const TLocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", t.hour, t.minute, t.second);
  return buf;
}

int32_t SetDate(const char* text) { return Send(kCmdSetDate, text, kTimeoutDefault, nullptr); }
int32_t SetTime(const char* text) { return Send(kCmdSetTime, text, kTimeoutDefault, nullptr); }
int32_t SetDateOrToday(const char* text) { return Send(kCmdSetDate, text, kTimeoutQuick, DateText); }
int32_t SetTimeOrNow(const char* text) { return Send(kCmdSetTime, text, kTimeoutQuick, TimeText); }

}  // namespace orvx
