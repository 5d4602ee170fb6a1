// Putting a result code in front of the user: the message text and the error
// box, shown through a reporter the front end installs (the desktop program
// shows a modal box, the command-line tool writes to stderr).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvx {

// Message of `code`, passed through the transfer buffer as the 8-bit text
// the register's tools have always shown (so the buffer's content is lost).
std::u16string ErrorMessage(int32_t code);

// Receives the text of an error box: "Chyba: <code>\r\n<message>".
using TDeviceErrorReporter = std::function<void(int32_t code, const std::u16string& text)>;

// Installs the reporter; returns the previous one. An empty one restores the
// default, which writes the text to stderr.
TDeviceErrorReporter SetDeviceErrorReporter(TDeviceErrorReporter reporter);

// Reports a failed command through the installed reporter.
void ShowDeviceError(int32_t code);

// What the windows do after a failed command: ShowDeviceError, then the
// error clear (command 29). Nothing for 0.
void ReportDeviceFailure(int32_t code);

}  // namespace orvx
