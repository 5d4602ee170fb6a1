/*
 * Sends the register's report commands and the journal module's open and close, each through
 * RunCommandFunction with no answer buffer, since none of them returns data. The print commands go
 * with an empty text. Open and close send a four-character code: the given one, or the configured
 * one when the given one is empty, padded or cut to that width.
 */
#include "tarvex/commands/report_commands.h"

#include "platform/settings.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"

namespace orvx {
namespace {

constexpr int32_t kCmdOpenJournal = 40;
constexpr int32_t kCmdCloseJournal = 41;
constexpr int32_t kCmdJournalZInfo = 43;
constexpr int32_t kCmdJournalModuleInfo = 46;
constexpr int32_t kCmdXReport = 63;
constexpr int32_t kCmdZReport = 64;
constexpr int32_t kCmdClerkReport = 66;
constexpr int32_t kCmdDrawerReport = 67;

// PadText fills a short code with spaces and cuts a long one, so "12" goes as "12" plus two spaces
// and "12345" goes as "1234".
constexpr size_t kJournalCodeWidth = 4;

// The null answer buffer means nothing of the register's reply is kept; only the result code
// matters.
int32_t Report(int32_t cmd) {
  return RunCommandFunction([&] { return SendTextCommand(cmd, u"", kTimeoutDefault, nullptr); });
}

// `configured` is the setting read when `code` gives nothing. The text is built inside the run,
// before SendTextCommand, so a configured code that cannot be read stops things before any byte is
// sent.
int32_t JournalModule(int32_t cmd, const char* code, settings::TTextSetting (*configured)()) {
  return RunCommandFunction([&] {
    const std::u16string c = InputTextOr(code, configured);
    return SendTextCommand(cmd, PadText(c, kJournalCodeWidth, u' '), kTimeoutDefault, nullptr);
  });
}

}  // namespace

int32_t PrintXReport() { return Report(kCmdXReport); }
int32_t PrintZReport() { return Report(kCmdZReport); }
int32_t PrintClerkReport() { return Report(kCmdClerkReport); }
int32_t PrintDrawerReport() { return Report(kCmdDrawerReport); }
int32_t PrintJournalModuleInfo() { return Report(kCmdJournalModuleInfo); }
int32_t PrintJournalZInfo() { return Report(kCmdJournalZInfo); }

int32_t OpenJournalModule(const char* code) {
  return JournalModule(kCmdOpenJournal, code, settings::JournalOpenCode);
}

int32_t CloseJournalModule(const char* code) {
  return JournalModule(kCmdCloseJournal, code, settings::JournalCloseCode);
}

}  // namespace orvx
