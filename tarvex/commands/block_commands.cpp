/*
 * Moves one block of 8 department or PLU records between the caller's fixed-width 8-bit text and
 * the register's binary wire records, in one exchange. Each transfer converts the input to UTF-16
 * and checks its length and mode. It then builds the request in a zeroed local buffer, encoding
 * records only when writing, and runs command 49 or 59 inside RunCommandFunction. On a successful
 * read it decodes the answer back into text written over the caller's buffer. The refused record's
 * index lives outside the lambda, so it reaches the caller on every return path.
 */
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

// Even a read sends the full length; its record bytes stay zero.
constexpr size_t kDepartmentData = 1 + kRecordsPerBlock * kWireRecordSize;  // 257
constexpr size_t kPluHeader = 3;  // mode, block number high and low byte
constexpr size_t kPluData = kPluHeader + kRecordsPerBlock * kWireRecordSize;  // 259

// Only '0' (read) and '1' (write) count as modes; any other first character is refused before
// sending.
bool IsMode(char16_t c) { return c == u'0' || c == u'1'; }

// Encodes the 8 text records from `text` into the wire records at `wire`;
// false, with the refused record's index in `refused`, when one cannot go.
bool EncodeRecords(std::u16string_view text, size_t text_size, bool (*encode)(std::u16string_view, uint8_t*),
                   uint8_t* wire, int32_t& refused) {
  // Record i takes text characters i*text_size onward and wire bytes from i*kWireRecordSize;
  // department record 2 is characters 80..119 after the mode. Records before a refused one are
  // already encoded, but nothing is sent.
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    if (!encode(text.substr(i * text_size, text_size), wire + i * kWireRecordSize)) {
      refused = static_cast<int32_t>(i);
      return false;
    }
  }
  return true;
}

// The caller's buffer must have room for every converted byte, plus one when `with_nul` is set.
void CopyOver(char* text, const std::u16string& result, bool with_nul) {
  const std::string ansi = UnicodeToAnsi(result);
  std::memcpy(text, ansi.data(), ansi.size());
  if (with_nul) text[ansi.size()] = '\0';
}

}  // namespace

int32_t TransferDepartments(char* text, int32_t* refused_record) {
  // Stays -1 unless an encode refuses, so a closed port or a read leaves -1 in `refused_record`.
  int32_t refused = -1;
  const int32_t result = RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    if (t.size() != kDepartmentBlockText || !IsMode(t[0])) return kResultBadInput;
    uint8_t buf[kTransferBufferSize] = {};
    buf[0] = static_cast<uint8_t>(t[0]);
    const bool reading = t[0] == u'0';
    // substr(1) skips the mode character; a read goes out with empty records.
    if (!reading && !EncodeRecords(std::u16string_view(t).substr(1), kDepartmentTextSize,
                                   EncodeDepartmentRecord, buf + 1, refused)) {
      return kResultBadInput;
    }
    const int32_t result = Link.ExecCommand(kCmdDepartments, buf, kDepartmentData, kTimeoutBlock);
    // A failed exchange or any write ends here, leaving the caller's text as it was.
    if (result != 0 || !reading) return result;
    // Short answers would decode as zero records that look real.
    if (static_cast<size_t>(Link.RecvCount()) < kRecordsPerBlock * kWireRecordSize) return kResultShortAnswer;
    std::memset(buf, 0, sizeof buf);
    Link.ReadRecvData(buf);
    std::u16string out;
    // The department answer holds records only, from offset 0, so the text written is 320
    // characters and a NUL, with no mode.
    for (size_t i = 0; i < kRecordsPerBlock; ++i) out += DecodeDepartmentRecord(buf + i * kWireRecordSize);
    CopyOver(text, out, true);
    return 0;
  });
  if (refused_record != nullptr) *refused_record = refused;
  return result;
}

int32_t TransferPluBlock(char* text, int32_t* refused_record) {
  int32_t refused = -1;
  const int32_t result = RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    const std::u16string_view number = std::u16string_view(t).substr(1, kPluBlockNumberWidth);
    int32_t block = 0;
    // The four digits limit the block to 0..9999.
    if (t.size() != kPluBlockText || !IsMode(t[0]) || !IsDigits(number) || !TryParseInt32(number, block)) {
      return kResultBadInput;
    }
    uint8_t buf[kTransferBufferSize] = {};
    buf[0] = static_cast<uint8_t>(t[0]);
    // High byte first: block 300 goes as 0x01, 0x2C.
    buf[1] = static_cast<uint8_t>(block >> 8);
    buf[2] = static_cast<uint8_t>(block);
    const bool reading = t[0] == u'0';
    if (!reading && !EncodeRecords(std::u16string_view(t).substr(1 + kPluBlockNumberWidth), kPluTextSize,
                                   EncodePluRecord, buf + kPluHeader, refused)) {
      return kResultBadInput;
    }
    const int32_t result = Link.ExecCommand(kCmdPluBlock, buf, kPluData, kTimeoutBlock);
    if (result != 0 || !reading) return result;
    // The PLU answer must hold its 3-byte header as well as the 256 record bytes.
    if (static_cast<size_t>(Link.RecvCount()) < kPluData) return kResultShortAnswer;
    std::memset(buf, 0, sizeof buf);
    Link.ReadRecvData(buf);
    // The answer's block number is read high byte first, as requests send it.
    const int answered = std::min(buf[1] << 8 | buf[2], 9999);
    // The answer's own mode byte leads the text, not the request's.
    std::u16string out(1, AnsiCharToWide(buf[0]));
    // The cap keeps the field at four digits: an answer of 0x27 0x10 (10000) reads back as "9999".
    out += ZeroPadded(answered, kPluBlockNumberWidth);
    for (size_t i = 0; i < kRecordsPerBlock; ++i) {
      out += DecodePluRecord(buf + kPluHeader + i * kWireRecordSize);
    }
    // No NUL: the 413 characters fill exactly the room the request text took.
    CopyOver(text, out, false);
    return 0;
  });
  if (refused_record != nullptr) *refused_record = refused;
  return result;
}

}  // namespace orvx
