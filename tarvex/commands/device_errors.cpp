/*
 * Turns result codes into text for the user. The message is fetched through the shared transfer
 * buffer and prefixed with the code. It then goes to a replaceable reporter held in a
 * function-local static, which starts as the stderr writer.
 */
#include "tarvex/commands/device_errors.h"

#include <cstdio>
#include <utility>

#include "platform/codepage.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/link/result_codes.h"

namespace orvx {
namespace {

void WriteToStderr(int32_t, const std::u16string& text) {
  std::string line = Utf16ToUtf8(text);
  // The box text uses "\r\n"; dropping each '\r' leaves plain newlines on stderr.
  for (auto pos = line.find('\r'); pos != std::string::npos; pos = line.find('\r')) line.erase(pos, 1);
  std::fprintf(stderr, "%s\n", line.c_str());
}

TDeviceErrorReporter& Reporter() {
  static TDeviceErrorReporter reporter = WriteToStderr;
  return reporter;
}

}  // namespace

std::u16string ErrorMessage(int32_t code) {
  ClearTransferBuffer();
  GetErrorText(code, reinterpret_cast<char*>(TransferBuffer), kTransferBufferSize);
  return TransferBufferToText();
}

TDeviceErrorReporter SetDeviceErrorReporter(TDeviceErrorReporter reporter) {
  // An empty reporter is swapped for the default, so Reporter() always holds a callable.
  if (!reporter) reporter = WriteToStderr;
  return std::exchange(Reporter(), std::move(reporter));
}

void ShowDeviceError(int32_t code) {
  const std::u16string text = u"Chyba: " + AnsiToUtf16(std::to_string(code)) + u"\r\n" + ErrorMessage(code);
  Reporter()(code, text);
}

void ReportDeviceFailure(int32_t code) {
  if (code == 0) return;
  ShowDeviceError(code);
  // The register's error is cleared only after it has been shown, and never for 0.
  ClearDeviceError();
}

}  // namespace orvx
