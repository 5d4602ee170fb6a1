/*
 * Turns the register's journal blocks into text lines. TJournalData::FetchPacket asks the block
 * source for a block and appends it to a queue, and GetData drains that queue from the front.
 * ReadJournalBytes makes any failure or short read throw, so ReadRecord can consume a record byte
 * by byte. A record is a 3-byte length, the model's header parts, then 3-byte marks that either
 * start a line or switch triple height. Whatever of the record remains is then read away, so the
 * next one-byte marker that ReadJournalLines reads lines up.
 */
#include "tarvex/commands/journal_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/text_helpers.h"
#include "tarvex/link/result_codes.h"

namespace orvx {
namespace {

constexpr uint8_t kMarker = 0x01;
constexpr uint8_t kTrainingMarker = 0x81;
constexpr uint8_t kTripleOn = 0x07;
constexpr uint8_t kTripleOff = 0x08;
constexpr uint8_t kEndOfLines = 0x04;
constexpr size_t kMarkSize = 3;
constexpr auto kMarkLength = static_cast<int64_t>(kMarkSize);
constexpr size_t kLengthSize = 3;
// While triple height is on, a line takes 3 rows of 32 bytes.
constexpr size_t kTripleRows = 3;
// Header parts as the register lays them out.
constexpr size_t kDefaultHeader[] = {48, 18};
constexpr size_t kOrvHeader[] = {16};

[[noreturn]] void Fail(int32_t code) {
  // The code travels with the exception, and ResultText adds its description to the message.
  throw EFMZelto("Nastala chyba pri čítaní EJ žurnálu!\r" + ResultText(code), code);
}

// Default header parts add up to 66 bytes. The ORV model has a single 16-byte part.
std::span<const size_t> HeaderParts(uint8_t model) {
  if (model == kModelOrv) return kOrvHeader;
  return kDefaultHeader;
}

// The rest of one record after its marker. False for a length of 0.
bool ReadRecord(TJournalData& data, uint8_t model, std::span<uint8_t> buffer,
                std::vector<std::u16string>& lines) {
  ReadJournalBytes(data, buffer.first(kLengthSize));
  // BigEndianValue never returns a negative value, so only a length of 0 ends here. For example,
  // 00 01 2C gives 300.
  int64_t left = BigEndianValue(buffer.first(kLengthSize));
  if (left < 1) return false;
  // Header bytes are read into the buffer and discarded. With the default model, a length of 200
  // leaves 134.
  for (const size_t part : HeaderParts(model)) {
    ReadJournalBytes(data, buffer.first(part));
    left -= static_cast<int64_t>(part);
  }
  // A line starts only where two lines' worth of the record remain.
  constexpr auto kLineRoom = static_cast<int64_t>(2 * kJournalLineWidth);
  size_t rows = 1;
  while (left >= kLineRoom) {
    const auto mark = buffer.first(kMarkSize);
    ReadJournalBytes(data, mark);
    left -= kMarkLength;
    if (AllBytesEqual(mark, kTripleOn)) {
      rows = kTripleRows;
    } else if (AllBytesEqual(mark, kTripleOff)) {
      rows = 1;
    } else if (AllBytesEqual(mark, kEndOfLines)) {
      break;
    } else {
      // The mark is the line's own first 3 bytes, so 29 more bytes are read, or 93 for triple
      // height. Only the first 32 bytes become the line.
      const size_t rest = kJournalLineWidth * rows - kMarkSize;
      ReadJournalBytes(data, buffer.subspan(kMarkSize, rest));
      left -= static_cast<int64_t>(rest);
      lines.push_back(BytesToLine(buffer.first(kJournalLineWidth)));
    }
  }
  while (left > 0) {
    // The tail is skipped in chunks no larger than the buffer (512).
    const auto n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
    ReadJournalBytes(data, buffer.first(n));
    left -= static_cast<int64_t>(n);
  }
  return true;
}

}  // namespace

// The letters are taken from the request once. Fstartflag starts as "0" for the first request.
TJournalData::TJournalData(const TJournalRequest& request, TJournalBlockSource source)
    : FSource(std::move(source)),
      Fmode(ModeLetter(request.mode)),
      Fmodeupdate(RangeKindLetter(request.kind)),
      Frange(request.range),
      Fsubtype(DocumentTypeDigit(request.documents)) {}

void TJournalData::FetchPacket() {
  // After the last block, no further request is made and GetData only hands out what is queued.
  if (FEndPacket) return;
  FPacket.fill(0);
  int32_t count = 0;
  FErr = FSource(Fmode.c_str(), Fmodeupdate.c_str(), Fstartflag.c_str(), count, FPacket.data(),
                 Fsubtype.c_str(), Frange.c_str());
  ++FPacketNo;
  // The flag turns to "1" after the first request, whatever its result.
  Fstartflag = "1";
  if (FErr != 0) return;
  // A count of 0 or less marks the end. -300 is a last block of 300 bytes; 0 ends with nothing
  // added.
  if (count < 1) FEndPacket = true;
  const size_t n = count < 0 ? 0 - static_cast<size_t>(count) : static_cast<size_t>(count);
  // A block over 512 bytes, or one that would overflow the 1028-byte queue, is not copied and
  // gives -3.
  if (n > kJournalPacketSize || n > FData.size() - static_cast<size_t>(FCnt)) {
    FErr = kResultShortAnswer;
    return;
  }
  std::memcpy(FData.data() + FCnt, FPacket.data(), n);
  FCnt += static_cast<int32_t>(n);
}

int32_t TJournalData::GetData(uint8_t* buffer, size_t size, int32_t& count) {
  if (count < 0 || static_cast<size_t>(count) > size) {
    count = 0;
    return kResultBadInput;
  }
  // At most one block is fetched per call, so a short answer is possible. ReadJournalBytes turns a
  // short answer into -3.
  if (count > FCnt) FetchPacket();
  // FErr stays set, so after a failed fetch every later call returns that error and moves nothing.
  if (FErr == 0 && count > 0) {
    count = std::min(count, FCnt);
    std::memcpy(buffer, FData.data(), static_cast<size_t>(count));
    // The remaining bytes move to the front. With 500 queued, taking 3 moves 497.
    std::memmove(FData.data(), FData.data() + count, static_cast<size_t>(FCnt - count));
    FCnt -= count;
  } else {
    count = 0;
  }
  return FErr;
}

int64_t BigEndianValue(std::span<const uint8_t> bytes) {
  // A 7-byte limit keeps the 8-bit shifts within int64.
  bytes = bytes.first(std::min<size_t>(bytes.size(), 7));
  int64_t value = 0;
  for (const uint8_t b : bytes) value = value << 8 | b;
  if (!bytes.empty() && (bytes[0] & 0x80) != 0) value = (int64_t{1} << (8 * bytes.size())) - value;
  return value;
}

bool AllBytesEqual(std::span<const uint8_t> bytes, uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

std::u16string BytesToLine(std::span<const uint8_t> bytes) {
  std::u16string line;
  line.reserve(bytes.size());
  for (const uint8_t b : bytes) line += b < 0x20 || b == 0xFF ? u' ' : AnsiCharToWide(b);
  return line;
}

void ReadJournalBytes(TJournalData& data, std::span<uint8_t> buffer) {
  // The buffer is zeroed first, so a short read leaves zeros rather than old bytes.
  std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  auto count = static_cast<int32_t>(buffer.size());
  const int32_t result = data.GetData(buffer.data(), buffer.size(), count);
  if (result != 0) Fail(result);
  if (static_cast<size_t>(count) != buffer.size()) Fail(kResultShortAnswer);
}

TJournalLines ReadJournalLines(TJournalData& data, const TJournalReadOptions& options) {
  TJournalLines out;
  std::array<uint8_t, kJournalPacketSize> buffer{};
  const std::u16string blank(kJournalLineWidth, u' ');
  // `packets` counts record starts, including the last attempt that finds no marker. on_record
  // runs before the marker is checked.
  for (int packets = 1;; ++packets) {
    buffer.fill(0);
    // One byte: the record's marker.
    int32_t count = 1;
    const int32_t result = data.GetData(buffer.data(), buffer.size(), count);
    // Error 107 ends the journal only here. Inside a record it throws through ReadJournalBytes.
    if (result == kErrJournalNotFound && options.not_found_ends) {
      out.not_found = true;
      break;
    }
    if (result != 0) Fail(result);
    if (options.on_record) options.on_record(packets);
    if (count == 0 || (buffer[0] != kMarker && buffer[0] != kTrainingMarker)) break;
    if (!ReadRecord(data, options.model, buffer, out.lines)) break;
    if (!out.lines.empty() && !IsBlankText(out.lines.back())) out.lines.insert(out.lines.end(), 2, blank);
  }
  return out;
}

}  // namespace orvx
