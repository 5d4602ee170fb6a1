#include "tarvex/commands/block_commands.h"

#include <algorithm>
#include <cstring>

#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/record_codecs.h"

namespace orvx {
namespace {

constexpr int32_t kCmdDepartments = 49;
constexpr int32_t kCmdPluBlock = 59;

constexpr size_t kRecordsPerBlock = 8;
constexpr size_t kDepartmentText = 1 + kRecordsPerBlock * kDepartmentTextSize;  // 321
constexpr size_t kPluText = 1 + 4 + kRecordsPerBlock * kPluTextSize;             // 413
constexpr size_t kDepartmentData = 1 + kRecordsPerBlock * kWireRecordSize;       // 257
constexpr size_t kPluData = 3 + kRecordsPerBlock * kWireRecordSize;              // 259
constexpr int32_t kResultShortAnswer = -3;

bool IsMode(char16_t c) { return c == u'0' || c == u'1'; }

void CopyOver(char* text, const std::u16string& result, bool with_nul) {
  const std::string ansi = UnicodeToAnsi(result);
  std::memcpy(text, ansi.data(), ansi.size());
  if (with_nul) text[ansi.size()] = '\0';
}

}  // namespace

int32_t TransferDepartments(char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    if (t.size() != kDepartmentText || !IsMode(t[0])) return kResultBadInput;
    uint8_t buf[kTransferBufferSize] = {};
    buf[0] = static_cast<uint8_t>(t[0]);
    const bool reading = t[0] == u'0';
    if (!reading) {
      for (size_t i = 0; i < kRecordsPerBlock; ++i) {
        EncodeDepartmentRecord(std::u16string_view(t).substr(1 + i * kDepartmentTextSize, kDepartmentTextSize),
                               buf + 1 + i * kWireRecordSize);
      }
    }
    const int32_t result = Link.ExecCommand(kCmdDepartments, buf, kDepartmentData, kTimeoutBlock);
    if (result != 0 || !reading) return result;
    // Short answers would decode as zero records that look real.
    if (static_cast<size_t>(Link.RecvCount()) < kRecordsPerBlock * kWireRecordSize) return kResultShortAnswer;
    std::memset(buf, 0, sizeof buf);
    Link.ReadRecvData(buf);
    std::u16string out;
    for (size_t i = 0; i < kRecordsPerBlock; ++i) out += DecodeDepartmentRecord(buf + i * kWireRecordSize);
    CopyOver(text, out, true);
    return 0;
  });
}

int32_t TransferPluBlock(char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    int32_t block = 0;
    if (t.size() != kPluText || !IsMode(t[0]) || !IsDigits(std::u16string_view(t).substr(1, 4)) ||
        !TryParseInt32(std::u16string_view(t).substr(1, 4), block)) {
      return kResultBadInput;
    }
    uint8_t buf[kTransferBufferSize] = {};
    buf[0] = static_cast<uint8_t>(t[0]);
    buf[1] = static_cast<uint8_t>(block >> 8);
    buf[2] = static_cast<uint8_t>(block);
    const bool reading = t[0] == u'0';
    if (!reading) {
      for (size_t i = 0; i < kRecordsPerBlock; ++i) {
        EncodePluRecord(std::u16string_view(t).substr(5 + i * kPluTextSize, kPluTextSize),
                        buf + 3 + i * kWireRecordSize);
      }
    }
    const int32_t result = Link.ExecCommand(kCmdPluBlock, buf, kPluData, kTimeoutBlock);
    if (result != 0 || !reading) return result;
    if (static_cast<size_t>(Link.RecvCount()) < kPluData) return kResultShortAnswer;
    std::memset(buf, 0, sizeof buf);
    Link.ReadRecvData(buf);
    // The answer's block number is read high byte first, as requests send it.
    const int answered = std::min(buf[1] << 8 | buf[2], 9999);
    std::u16string out(1, AnsiCharToWide(buf[0]));
    out += ZeroPadded(answered, 4);
    for (size_t i = 0; i < kRecordsPerBlock; ++i) out += DecodePluRecord(buf + 3 + i * kWireRecordSize);
    CopyOver(text, out, false);
    return 0;
  });
}

}  // namespace orvx
