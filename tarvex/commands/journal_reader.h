// The register hands its journal over as blocks that know nothing of the
// records in them. TJournalData queues the blocks and gives out bytes as the
// reader asks for them; the reader turns the records - marker, length,
// header, lines of 32 bytes (96 while triple height is on), tail - into text
// lines. The blocks come from a source passed in (the register's command in
// the program), so the reader is a function of the bytes it is fed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/journal_request.h"

namespace orvx {

inline constexpr size_t kJournalLineWidth = 32;
// The largest block the reader accepts; a larger one fails the download.
inline constexpr size_t kJournalPacketSize = 512;

// One block request with the arguments of ReadJournalBlock: `answer` has
// room for kTransferBufferSize bytes; on 0, `count` is the block's length,
// negative for the last block.
using TJournalBlockSource =
    std::function<int32_t(const char* Fmode, const char* Fmodeupdate, const char* Fstartflag, int32_t& count,
                          uint8_t* answer, const char* Fsubtype, const char* Frange)>;

// One download: the first block request carries start flag "0", every later
// one "1", until the register sends its last block. Not reused.
class TJournalData {
 public:
  TJournalData(const TJournalRequest& request, TJournalBlockSource source);

  // Moves `count` bytes from the front of the queue to `buffer` (`size`
  // bytes), requesting one more block first when fewer are queued. Returns
  // the result of the last block request: 0, the register's error number,
  // the link's code, or -3 for a block longer than kJournalPacketSize.
  // `count` becomes the number of bytes moved: all that is left when the
  // journal has ended, 0 after a failure. -2 (nothing moved) when `count`
  // does not fit `size`.
  int32_t GetData(uint8_t* buffer, size_t size, int32_t& count);
  int32_t PacketNo() const { return FPacketNo; }

 private:
  void FetchPacket();

  TJournalBlockSource FSource;
  std::string Fmode;
  std::string Fmodeupdate;
  std::string Fstartflag = "0";
  std::string Frange;
  std::string Fsubtype;
  // A block as the command delivers it: as large as an answer can be, so an
  // oversized block is refused after it arrived, never written past.
  std::array<uint8_t, kTransferBufferSize> FPacket{};
  // Bytes not taken yet: the rest of one block and a whole next one.
  std::array<uint8_t, 2 * kJournalPacketSize + 4> FData{};
  int32_t FCnt = 0;
  int32_t FErr = 0;
  int32_t FPacketNo = 0;
  bool FEndPacket = false;
};

// The record length of the 3-byte field, big-endian; a value with the top
// bit set counts as 2^24 minus it. `bytes` holds at most 7 bytes.
int64_t BigEndianValue(std::span<const uint8_t> bytes);
bool AllBytesEqual(std::span<const uint8_t> bytes, uint8_t value);
// One character per byte in the host code page; control characters and
// byte 255 become spaces.
std::u16string BytesToLine(std::span<const uint8_t> bytes);

// Fills `buffer` whole, or throws EFMZelto with "Nastala chyba pri čítaní EJ
// žurnálu!" and the failing code (-3 when the journal ends first).
void ReadJournalBytes(TJournalData& data, std::span<uint8_t> buffer);

struct TJournalReadOptions {
  uint8_t model = 0;  // DeviceModel: record headers of 66 bytes, 16 on the ORV model
  // The saving download: error 107 where a record would start ends the
  // journal instead of failing it.
  bool not_found_ends = false;
  // Runs where each record would start, with the count so far (from 1).
  std::function<void(int packets)> on_record;
};

struct TJournalLines {
  std::vector<std::u16string> lines;  // kJournalLineWidth characters each
  bool not_found = false;             // ended by error 107 (not_found_ends)
};

// Reads every record of the download into lines; each record that leaves a
// text line last is followed by two blank lines. A marker other than 0x01
// or 0x81, a length of 0 or the end of the blocks ends the journal. Throws
// EFMZelto when a block request fails or the journal ends inside a record.
TJournalLines ReadJournalLines(TJournalData& data, const TJournalReadOptions& options);

}  // namespace orvx
