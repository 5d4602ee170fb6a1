/*
 * Sends the logins, the last-update query and the error clear, each inside RunCommandFunction.
 * When the argument is empty, the logins fall back on the configured passwords, and they fit each
 * password to the width its command expects.
 */
#include "tarvex/commands/login_commands.h"

#include "platform/settings.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"

namespace orvx {
namespace {

constexpr int32_t kCmdServiceLogin = 1;
constexpr int32_t kCmdClearError = 29;
constexpr int32_t kCmdOwnerLogin = 51;
constexpr int32_t kCmdClerkLogin = 70;
constexpr int32_t kCmdLastUpdate = 96;

constexpr size_t kServicePasswordWidth = 8;
constexpr size_t kOwnerPasswordWidth = 4;

}  // namespace

int32_t ServiceLogin(const char* password) {
  return RunCommandFunction([&] {
    const std::u16string pw = InputTextOr(password, settings::ServicePassword);
    return SendTextCommand(kCmdServiceLogin, PadText(pw, kServicePasswordWidth, u' '), kTimeoutDefault,
                           nullptr);
  });
}

int32_t OwnerLogin(const char* password) {
  return RunCommandFunction([&] {
    std::u16string pw = InputTextOr(password, settings::PModePassword);
    // Keeps the last 4 characters and then left-pads with '0': "123456" becomes "3456", and "7"
    // becomes "0007".
    if (pw.size() > kOwnerPasswordWidth) pw.erase(0, pw.size() - kOwnerPasswordWidth);
    pw.insert(0, kOwnerPasswordWidth - pw.size(), u'0');
    return SendTextCommand(kCmdOwnerLogin, pw, kTimeoutDefault, nullptr);
  });
}

int32_t ClerkLogin(int32_t clerk, const char* password) {
  return RunCommandFunction([&] {
    // The clerk number is checked before anything is sent.
    if (clerk < 1 || clerk > kClerks) return kResultBadInput;
    const std::u16string pw = InputText(password);
    // A configured password is sent as stored, without padding. A malformed value throws
    // settings::ESettingError before sending.
    const std::u16string padded = pw.empty() ? AnsiToUnicode(settings::ClerkPassword().Required())
                                             : PadText(pw, kClerkPasswordWidth, u'0');
    // The clerk number goes as decimal text, so clerk 2 sends "2" followed by the password.
    return SendTextCommand(kCmdClerkLogin, AnsiToUnicode(std::to_string(clerk)) + padded, kTimeoutQuick,
                           nullptr);
  });
}

int32_t ReadLastUpdate(uint8_t* answer) {
  return RunCommandFunction([&] { return SendTextCommand(kCmdLastUpdate, u"", kTimeoutQuick, answer); });
}

int32_t ClearDeviceError() {
  return RunCommandFunction([&] { return SendTextCommand(kCmdClearError, u"", kTimeoutDefault, nullptr); });
}

}  // namespace orvx
