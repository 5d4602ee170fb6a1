/*
 * Sends status commands 85 and 86 through RunCommandFunction and cuts their 8-bit answers into
 * records. ReadHWStatus and ReadSWStatus read into a local zeroed buffer and parse it only when
 * the command succeeded. The Get forms pass the resulting code to ReportDeviceFailure.
 */
#include "tarvex/commands/status_commands.h"

#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/transfer_buffer.h"

namespace orvx {
namespace {

constexpr int32_t kCmdHardwareStatus = 85;
constexpr int32_t kCmdSoftwareStatus = 86;

// One status read, its answer (up to the first NUL) cut into the record.
template <typename Record>
int32_t ReadStatus(int32_t (*read)(uint8_t*), void (*parse)(std::u16string, Record&), Record& status) {
  // Zeroed, so the answer ends in a NUL for the text conversion and a short answer leaves no stale
  // bytes behind it.
  uint8_t answer[kTransferBufferSize] = {};
  const int32_t result = read(answer);
  if (result == 0) {
    // Parsing is skipped on failure, so the record keeps its earlier values.
    parse(AnsiToUnicode(reinterpret_cast<const char*>(answer)), status);
  }
  return result;
}

}  // namespace

int32_t ReadHardwareStatus(uint8_t* answer) {
  return RunCommandFunction([&] { return SendTextCommand(kCmdHardwareStatus, u"", kTimeoutDefault, answer); });
}

int32_t ReadSoftwareStatus(uint8_t* answer) {
  const int32_t result =
      RunCommandFunction([&] { return SendTextCommand(kCmdSoftwareStatus, u"", kTimeoutDefault, answer); });
  // On failure the buffer holds an empty text, so a caller reading it finds no firmware name
  // instead of partial answer bytes.
  if (result != 0 && answer != nullptr) answer[0] = 0;
  return result;
}

int32_t ReadHWStatus(THWStatus& status) { return ReadStatus(ReadHardwareStatus, ParseHWStatus, status); }
int32_t ReadSWStatus(TSWStatus& status) { return ReadStatus(ReadSoftwareStatus, ParseSWStatus, status); }

void GetHWStatus(THWStatus& status) { ReportDeviceFailure(ReadHWStatus(status)); }
void GetSWStatus(TSWStatus& status) { ReportDeviceFailure(ReadSWStatus(status)); }

}  // namespace orvx
