// What every command function shares: the port check, the input checks, the
// conversion of its UTF-16 command text to the wire's 8-bit text, one
// exchange on the link, the copy of the answer, and turning exceptions into -1.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/settings.h"
#include "tarvex/link/link.h"

namespace orvx {

// Common time-outs of the command set, in milliseconds.
inline constexpr uint32_t kTimeoutDefault = 12500;
inline constexpr uint32_t kTimeoutBlock = 1500;
inline constexpr uint32_t kTimeoutDisplay = 1250;
inline constexpr uint32_t kTimeoutQuick = 1000;

inline constexpr int32_t kResultException = -1;
inline constexpr int32_t kResultBadInput = -2;
inline constexpr int32_t kResultShortAnswer = -3;  // fewer data bytes than the command needs
inline constexpr int32_t kResultPortClosed = -4;

// Runs `body` as a command function: -4 when the link's port is closed
// (nothing sent), otherwise body's result; a standard exception it raises
// becomes -1 with its message kept in LastErrorText. A malformed setting is
// the program's configuration, not the command's failure: it passes through
// to the program, which names the variable.
template <typename Body>
int32_t RunCommandFunction(Body&& body) {
  if (!Link.IsOpen()) return kResultPortClosed;
  try {
    return body();
  } catch (const settings::ESettingError&) {
    throw;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return kResultException;
  }
}

// One exchange with `text` (UTF-16) as command data, converted to 8-bit.
// When it succeeds and `answer` is not null, the answer data is copied there
// (room for 1016 bytes).
int32_t SendTextCommand(int32_t cmd, std::u16string_view text, uint32_t timeout_ms, uint8_t* answer);

// One exchange with raw command data.
int32_t SendBytesCommand(int32_t cmd, const uint8_t* data, int32_t count, uint32_t timeout_ms,
                         uint8_t* answer);

// An 8-bit input text as UTF-16; a null pointer is an empty text.
std::u16string InputText(const char* text);
// The input text, or the configured `setting` when it is empty (read only
// then; settings::ESettingError when it is malformed).
std::u16string InputTextOr(const char* text, settings::TTextSetting (*setting)());

}  // namespace orvx
