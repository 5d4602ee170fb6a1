/*
 * Builds each fiscal identity command's text by padding the input with '0' to a fixed width. Each
 * goes in one exchange with the default 12500 ms time-out. Because the text is built inside the
 * command function, a closed port returns -4 without building. An exception while building becomes
 * -1.
 */
#include "tarvex/commands/fiscal_commands.h"

#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"

namespace orvx {
namespace {

constexpr int32_t kCmdCompanyNumber = 14;
constexpr int32_t kCmdTaxId = 15;
constexpr int32_t kCmdIdCode = 16;
constexpr int32_t kCmdConfirmNumber = 17;
constexpr int32_t kCmdEnterFiscalMode = 18;

constexpr size_t kCompanyNumberWidth = 8;
constexpr size_t kTaxIdWidth = 10;
constexpr size_t kDkpWidth = 16;

// The data is built inside the command function, so a failure there is -1.
template <typename Build>
int32_t Send(int32_t cmd, Build&& build) {
  // `build` runs only after RunCommandFunction's port check.
  return RunCommandFunction([&] { return SendTextCommand(cmd, build(), kTimeoutDefault, nullptr); });
}

}  // namespace

int32_t SetCompanyNumber(const char* text) {
  return Send(kCmdCompanyNumber, [&] { return PadText(InputText(text), kCompanyNumberWidth, u'0'); });
}

int32_t SetTaxId(int32_t kind, const char* text) {
  // The kind goes as one digit ahead of the padded id: kind 2 gives "2" followed by the 10-wide
  // tax id.
  return Send(kCmdTaxId, [&] { return ZeroPadded(kind, 1) + PadText(InputText(text), kTaxIdWidth, u'0'); });
}

int32_t SetIdCode(const char* text) {
  return Send(kCmdIdCode, [&] { return PadText(InputText(text), kDkpWidth, u'0'); });
}

int32_t ConfirmNumber(const char* text) {
  // The leading "1" sets this apart from command 16, which sends the same padded DKP alone.
  return Send(kCmdConfirmNumber, [&] { return u"1" + PadText(InputText(text), kDkpWidth, u'0'); });
}

int32_t EnterFiscalMode(const char* text) {
  return Send(kCmdEnterFiscalMode, [&] { return PadText(InputText(text), kDkpWidth, u'0'); });
}

}  // namespace orvx
