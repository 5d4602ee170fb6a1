// A journal download against the simulated register: several blocks, the
// last marked by error 0, and a stream that the program's record reading
// turns back into the documents' lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/journal_stream.h"
#include "sim/register_clock.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

// Holds the outcome of one whole download: the last ReadJournalBlock result, how many blocks it
// accepted and all their bytes joined in order.
struct TDownload {
  int32_t result = 0;
  int blocks = 0;
  std::string stream;
};

// The first request asks with start "0" and every later one with "1". The loop ends on the first
// nonzero result, so a failed download keeps the blocks read before the failure. It also ends on a
// count of zero or below.
TDownload Download(const char* mode, const char* kind, const std::string& range, const char* subtype) {
  TDownload d;
  const char* start = "0";
  for (;;) {
    uint8_t block[kTransferBufferSize] = {};
    int32_t count = 0;
    d.result = ReadJournalBlock(mode, kind, start, count, block, subtype, range.c_str());
    if (d.result != 0) return d;
    ++d.blocks;
    // The count's magnitude is the byte count, so the bytes of the closing block are kept too. For
    // example, a count of -2 appends 2 bytes and then ends the download.
    d.stream.append(reinterpret_cast<const char*>(block), static_cast<size_t>(count < 0 ? -count : count));
    if (count <= 0) return d;
    // A positive count means more data follows, so every later request continues the download
    // rather than starting it again.
    start = "1";
  }
}

// The record reading of the journal download: header skipped, lines of 32
// (96 after 07 07 07), a line start read only while 64 bytes remain.
std::vector<std::string> ReadLines(const std::string& stream, size_t header) {
  std::vector<std::string> lines;
  size_t pos = 0;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(stream.at(i)); };
  // Records start with byte 0x01 or 0x81. Any other byte ends the walk, and this is how the
  // trailing "00" stops it.
  while (pos < stream.size() && (byte(pos) == 0x01 || byte(pos) == 0x81)) {
    // The record length is the next three bytes read big-endian. For example, 00 01 20 gives 288,
    // so the record ends 292 bytes after its type byte.
    const size_t length = byte(pos + 1) << 16 | byte(pos + 2) << 8 | byte(pos + 3);
    // A zero-length record ends the walk instead of looping on the same position.
    if (length == 0) break;
    const size_t end = pos + 4 + length;
    pos += 4 + header;
    size_t width = 32;
    // The test uses end - pos to count the bytes left before the record's end. If 63 or fewer
    // remain, no further line start is read.
    while (end - pos >= 64) {
      const std::string start = stream.substr(pos, 3);
      pos += 3;
      // Width changes stick until another marker arrives. A 04 04 04 marker stops reading lines
      // for the rest of this record, but the outer loop still moves on to the next record.
      if (start == "\x07\x07\x07") width = 96;
      else if (start == "\x08\x08\x08") width = 32;
      else if (start == "\x04\x04\x04") break;
      else {
        // Only the first 32 bytes of a line are kept, even for a 96-byte line.
        lines.push_back(stream.substr(pos - 3, 32));
        // Three bytes were already consumed for the start, so the whole step equals the current
        // width.
        pos += width - 3;
      }
    }
    // Resyncing on the record's declared end makes skipped tails and stopped records harmless to
    // the next record.
    pos = end;
  }
  EXPECT_LT(pos, stream.size()) << "the stream ends after its records";
  return lines;
}

template <typename Fixture>
class JournalDownload : public Fixture {
 protected:
  // Gives two yyyymmdd dates back to back: ten days before the register's own clock, then that
  // clock's today.
  std::string WholeRange() {
    const int64_t now = sim::RegisterNow(this->State());
    return FormatCivil(kDigitsYyyyMmDd, SecondsToCivil(now - 10 * kSecondsPerDay)) +
           FormatCivil(kDigitsYyyyMmDd, SecondsToCivil(now));
  }
};

using Fixtures = ::testing::Types<testing::TRegisterFixture, testing::TOrvRegisterFixture>;
// Every test below runs once against each register fixture.
TYPED_TEST_SUITE(JournalDownload, Fixtures);

TYPED_TEST(JournalDownload, SeveralBlocksEndingInErrorZero) {
  const auto state = this->State();
  const TDownload d = Download("N", "A", this->WholeRange(), "0");
  ASSERT_EQ(d.result, 0);
  std::string records;
  // The expected stream is the simulated journal's records in document order, in the register
  // kind's record format.
  for (const auto& doc : state.journal) records += sim::JournalRecord(doc, state.kind);
  EXPECT_GE(d.blocks, 4);
  // The end-of-data answer's span starts with the error number's last digits.
  EXPECT_EQ(d.stream, records + "00");
  const auto lines = ReadLines(d.stream, sim::JournalHeaderSize(state.kind));
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0].substr(0, 24), "POKLADNICNY DOKLAD c.1  ");
  EXPECT_EQ(lines[3], sim::Fit("SPOLU EUR           2,09", 32)) << "triple-height line";
  EXPECT_EQ(lines[4], sim::Fit("DAKUJEME ZA NAKUP", 32)) << "back to single lines";
  EXPECT_EQ(lines[10], sim::Fit("Z DENNA UZAVIERKA c.1", 32));
  // The first request opens the download and the last one continues it; the leading characters are
  // the mode, the kind and the start flag.
  EXPECT_EQ(this->reg_.Requests().front().data.substr(0, 3), "NA0");
  EXPECT_EQ(this->reg_.Requests().back().data.substr(0, 3), "NA1");
}

TYPED_TEST(JournalDownload, SelectionByNumberAndType) {
  TDownload d = Download("A", "R", "0002000100029999", "1");
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(ReadLines(d.stream, sim::JournalHeaderSize(this->State().kind)).size(), 12u);  // Z period 2
  d = Download("T", "R", "0001000199999999", "0");
  EXPECT_EQ(d.result, 107) << "no training documents";
  uint8_t block[kTransferBufferSize];
  int32_t count = 0;
  // A continuation sent after the failed training download is refused with the same 107.
  EXPECT_EQ(ReadJournalBlock("N", "R", "1", count, block, "0", "0001000199999999"), 107)
      << "no download to continue";
}

}  // namespace
}  // namespace orvx
