/*
 * Performs one exchange on the link with 8-bit command data, converting UTF-16 text first in the
 * text form, and copies the answer out only on success. Also turns the callers' 8-bit input
 * pointers into UTF-16, with a configured fallback.
 */
#include "tarvex/commands/command_runner.h"

#include "tarvex/commands/transfer_buffer.h"

namespace orvx {

int32_t SendBytesCommand(int32_t cmd, const uint8_t* data, int32_t count, uint32_t timeout_ms,
                         uint8_t* answer) {
  const int32_t result = Link.ExecCommand(cmd, data, count, timeout_ms);
  // On failure the answer buffer keeps whatever it held.
  if (result == 0 && answer != nullptr) Link.ReadRecvData(answer);
  return result;
}

int32_t SendTextCommand(int32_t cmd, std::u16string_view text, uint32_t timeout_ms, uint8_t* answer) {
  const std::string data = UnicodeToAnsi(text);
  return SendBytesCommand(cmd, reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<int32_t>(data.size()), timeout_ms, answer);
}

// Null and "" both give an empty text.
std::u16string InputText(const char* text) { return text != nullptr ? AnsiToUnicode(text) : std::u16string(); }

std::u16string InputTextOr(const char* text, settings::TTextSetting (*setting)()) {
  std::u16string input = InputText(text);
  // The setting is read only for an empty input, so a malformed one throws only then.
  return input.empty() ? AnsiToUnicode(setting().Required()) : input;
}

}  // namespace orvx
