// The journal reader fed blocks straight from memory: how records, line
// marks and headers become lines, where a block request is made, and every
// way a download fails - whatever the block sizes.
#include "tarvex/commands/journal_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/result_codes.h"

namespace orvx {
namespace {

// ---- building a stream ----------------------------------------------------

const std::string kTripleOn = "\x07\x07\x07";
const std::string kTripleOff = "\x08\x08\x08";
const std::string kEndMark = "\x04\x04\x04";
// After the end mark, as much as lets a reader reach it.
const std::string kTail(61, '\0');

// Cuts or pads the text with spaces to exactly width characters.
std::string Fit(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}
std::string Line(const std::string& text) {
  return Fit(text, 32);
}
// 96 bytes in all: the 32 shown characters and 64 '~' that the reader does not show.
std::string TripleLine(const std::string& text) {
  return Fit(text, 32) + std::string(64, '~');
}
std::string Header(uint8_t model) {
  return std::string(model == kModelOrv ? 16 : 66, 'H');
}

// The marker is followed by the body length as three big-endian bytes. For example, a 300-byte
// body is prefixed with 0x00 0x01 0x2C.
std::string Record(const std::string& body, char marker = '\x01') {
  const size_t n = body.size();
  return std::string{marker, static_cast<char>(n >> 16 & 0xFF), static_cast<char>(n >> 8 & 0xFF),
                     static_cast<char>(n & 0xFF)} +
         body;
}
// A record of `lines` ended by the end mark.
std::string Document(const std::string& lines, uint8_t model = kModelDefault, char marker = '\x01') {
  return Record(Header(model) + lines + kEndMark + kTail, marker);
}

// What one block request answers.
struct TBlock {
  int32_t result = 0;
  std::string bytes;
  bool last = false;
};

// Slices the stream into blocks of size bytes and flags the last one. An empty stream still gives
// one empty last block.
std::vector<TBlock> Cut(const std::string& stream, size_t size) {
  std::vector<TBlock> blocks;
  for (size_t pos = 0; pos < stream.size(); pos += size)
    blocks.push_back({0, stream.substr(pos, size), false});
  if (blocks.empty()) blocks.push_back({});
  blocks.back().last = true;
  return blocks;
}

// Hands out the blocks in turn and keeps the arguments of each request.
class TBlockFeed {
 public:
  explicit TBlockFeed(std::vector<TBlock> blocks) : FBlocks(std::move(blocks)) {}

  // The lambda captures this, so the feed must outlive the TJournalData that calls it. Once the
  // blocks run out, every request answers 107.
  TJournalBlockSource Source() {
    return [this](const char* mode, const char* kind, const char* start, int32_t& count, uint8_t* answer,
                  const char* subtype, const char* range) {
      Requests.push_back(std::string(mode) + kind + start + range + subtype);
      if (FNext >= FBlocks.size()) return 107;
      const TBlock& b = FBlocks[FNext++];
      if (b.result != 0) return b.result;
      std::copy(b.bytes.begin(), b.bytes.end(), answer);
      // The sign marks the last block: 13 bytes in a last block give -13.
      count = static_cast<int32_t>(b.bytes.size()) * (b.last ? -1 : 1);
      return 0;
    };
  }

  std::vector<std::string> Requests;

 private:
  std::vector<TBlock> FBlocks;
  size_t FNext = 0;
};

// In the request strings checked below, these settings arrive as "A", "R" and the subtype "1"
// around the range.
TJournalRequest Request() {
  TJournalRequest r;
  r.mode = TJournalMode::kBoth;
  r.kind = TJournalRangeKind::kByNumber;
  r.range = "0003000100059999";
  r.documents = TJournalDocuments::kFiscal;
  return r;
}

std::vector<std::string> Utf8Lines(const std::vector<std::u16string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(Utf16ToUtf8(l));
  return out;
}

const std::string kBlank(32, ' ');

// ---- records into lines -------------------------------------------------------

TEST(JournalReader, RecordsBecomeLines) {
  struct Case {
    const char* legend;
    std::string stream;
    uint8_t model;
    std::vector<std::string> lines;  // UTF-8, 32 characters each
  };
  // A document with lines ends in two blank separator lines unless its last line is already blank.
  // A zero length or an unknown marker ends the journal.
  const Case cases[] = {
      {"first byte 0x00: an empty journal", std::string(1, '\0'), kModelDefault, {}},
      {"header and end mark only: no line, no separator", Document(""), kModelDefault, {}},
      {"under 64 bytes after the header: no line",
       Record(Header(kModelDefault) + Line("NIC") + std::string(31, '\0')),
       kModelDefault,
       {}},
      {"one line, then two blank ones",
       Document(Line("DOKLAD")),
       kModelDefault,
       {Line("DOKLAD"), kBlank, kBlank}},
      {"marker 0x81 reads as 0x01",
       Document(Line("TRENING"), kModelDefault, '\x81'),
       kModelDefault,
       {Line("TRENING"), kBlank, kBlank}},
      {"triple lines take 96 bytes and show their first 32",
       Document(Line("A") + kTripleOn + TripleLine("SPOLU EUR 2,09") + TripleLine("ZLAVA") + kTripleOff +
                Line("B")),
       kModelDefault,
       {Line("A"), Line("SPOLU EUR 2,09"), Line("ZLAVA"), Line("B"), kBlank, kBlank}},
      {"control characters and byte 255 become spaces; 8-bit letters stay",
       Document(Line("a\tb\x01"
                     "c\xFF"
                     "d \x9A"
                     "ek\x8A")),
       kModelDefault,
       {"a b c d šekŠ" + std::string(20, ' '), kBlank, kBlank}},
      {"a record ending in a blank line gets no separator",
       Document(Line("A") + Line("")),
       kModelDefault,
       {Line("A"), kBlank}},
      {"every record gets its separator",
       Document(Line("A")) + Document(Line("B")),
       kModelDefault,
       {Line("A"), kBlank, kBlank, Line("B"), kBlank, kBlank}},
      {"without an end mark, lines stop where under 64 bytes remain",
       Record(Header(kModelDefault) + Line("A") + Line("B") + Line("C")) + Document(Line("D")),
       kModelDefault,
       {Line("A"), Line("B"), kBlank, kBlank, Line("D"), kBlank, kBlank}},
      {"a length of 0 ends the journal",
       std::string("\x01\0\0\0", 4) + Document(Line("A")),
       kModelDefault,
       {}},
      {"another marker ends the journal",
       Document(Line("A")) + "00" + Document(Line("B")),
       kModelDefault,
       {Line("A"), kBlank, kBlank}},
      {"ORV model: 16-byte header",
       Document(Line("ORV"), kModelOrv),
       kModelOrv,
       {Line("ORV"), kBlank, kBlank}},
  };
  for (const auto& c : cases) {
    // Each case is read in blocks of 100 and of 512 bytes, so the lines must not depend on where
    // blocks split.
    for (const size_t block : {100u, 512u}) {
      SCOPED_TRACE(std::string(c.legend) + ", blocks of " + std::to_string(block));
      TBlockFeed feed(Cut(c.stream, block));
      TJournalData data(Request(), feed.Source());
      TJournalReadOptions options;
      options.model = c.model;
      EXPECT_EQ(Utf8Lines(ReadJournalLines(data, options).lines), c.lines);
    }
  }
}

TEST(JournalReader, CountsEveryRecordStartAndAsksOnlyWhenItNeedsBytes) {
  const std::string stream = Document(Line("A")) + Document(Line("B")) + Document(Line("C"));
  TBlockFeed feed(Cut(stream, 200));
  TJournalData data(Request(), feed.Source());
  std::vector<int> counted;
  TJournalReadOptions options;
  // Called with the packet number at each record start, and once more for the final read that
  // finds no record.
  options.on_record = [&](int packets) { counted.push_back(packets); };
  EXPECT_EQ(ReadJournalLines(data, options).lines.size(), 9u);
  EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4})) << "the final read that finds nothing counts too";
  // The block count is stream size divided by 200, rounded up.
  const size_t blocks = (stream.size() + 199) / 200;
  EXPECT_EQ(data.PacketNo(), static_cast<int32_t>(blocks)) << "nothing asked after the last block";
  ASSERT_EQ(feed.Requests.size(), blocks);
  // The first request starts with "0" and each later one with "1"; the rest of the string is the
  // same.
  EXPECT_EQ(feed.Requests.front(),
            "AR00003000100059999"
            "1");
  for (size_t i = 1; i < blocks; ++i)
    EXPECT_EQ(feed.Requests[i],
              "AR10003000100059999"
              "1");
}

TEST(JournalReader, GetDataQueuesBlocks) {
  TBlockFeed feed({{0, "0123456789", false}, {0, "abc", true}});
  TJournalData data(Request(), feed.Source());
  uint8_t buf[16] = {};
  // Four bytes are asked for out of a ten-byte block; the rest stays queued for the next call.
  int32_t count = 4;
  EXPECT_EQ(data.GetData(buf, sizeof buf, count), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "0123");
  count = 6;
  EXPECT_EQ(data.GetData(buf, sizeof buf, count), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "456789");
  EXPECT_EQ(data.PacketNo(), 1) << "six were queued: no request";
  count = 5;
  EXPECT_EQ(data.GetData(buf, sizeof buf, count), 0);
  // Count is lowered to what is left when the last block runs short, and later to 0 once
  // everything has been read.
  EXPECT_EQ(count, 3) << "the last block holds only three";
  count = 1;
  EXPECT_EQ(data.GetData(buf, sizeof buf, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data.PacketNo(), 2);
  // Asking for more than sizeof buf (16) fails with -2 and sets count to 0.
  count = 17;
  EXPECT_EQ(data.GetData(buf, sizeof buf, count), -2) << "more than the buffer holds";
  EXPECT_EQ(count, 0);
}

// ---- failures ------------------------------------------------------------

TEST(JournalReader, FailuresStopTheDownloadWithTheirCode) {
  const std::string doc = Document(Line("A") + Line("B") + Line("C"));
  struct Case {
    const char* legend;
    std::vector<TBlock> blocks;
    int32_t code;
  };
  // -3 covers every case where the stream breaks its own framing. That means a last block that
  // ends mid-record, a block of 513 bytes, and a length of 0x800001 that runs far past the bytes
  // given. Block and request failures pass their own code through.
  const Case cases[] = {
      {"a block request fails inside a record", {{0, doc.substr(0, 80), false}, {62, "", false}}, 62},
      {"a block request fails where a record starts", {{0, doc, false}, {-5, "", false}}, -5},
      {"nothing found", {{107, "", false}}, 107},
      {"the journal ends inside a record", {{0, doc.substr(0, 150), true}}, -3},
      {"a block over 512 bytes", {{0, doc + std::string(513 - doc.size(), '\0'), false}}, -3},
      {"a length with its top bit set runs past the journal",
       {{0, "\x01\x80\x00\x01" + Header(0), true}},
       -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TBlockFeed feed(c.blocks);
    TJournalData data(Request(), feed.Source());
    try {
      ReadJournalLines(data, {});
      ADD_FAILURE() << "no failure";
    } catch (const EFMZelto& e) {
      EXPECT_EQ(e.Err(), c.code);
      // The message is a fixed Slovak text, a '\r', then the result text of the same code.
      EXPECT_EQ(e.what(), "Nastala chyba pri čítaní EJ žurnálu!\r" + ResultText(c.code));
    }
  }
}

// 512 bytes is the largest block accepted; 513 fails above.
TEST(JournalReader, BlockOfExactly512BytesIsRead) {
  const std::string doc = Document(Line("A"));
  TBlockFeed feed({{0, doc + std::string(512 - doc.size(), '\0'), true}});
  TJournalData data(Request(), feed.Source());
  EXPECT_EQ(ReadJournalLines(data, {}).lines.size(), 3u);
}

TEST(JournalReader, NotFoundCanEndTheSavingDownload) {
  TJournalReadOptions saving;
  // With not_found_ends, 107 at the first request or at a record start ends the download quietly
  // with not_found set.
  saving.not_found_ends = true;
  TBlockFeed nothing({{107, "", false}});
  TJournalData empty(Request(), nothing.Source());
  const TJournalLines none = ReadJournalLines(empty, saving);
  EXPECT_TRUE(none.not_found);
  EXPECT_TRUE(none.lines.empty());

  // At a record start after one record: what was read stays.
  TBlockFeed feed({{0, Document(Line("A")), false}, {107, "", false}});
  TJournalData data(Request(), feed.Source());
  const TJournalLines some = ReadJournalLines(data, saving);
  EXPECT_TRUE(some.not_found);
  EXPECT_EQ(Utf8Lines(some.lines), (std::vector<std::string>{Line("A"), kBlank, kBlank}));

  // Inside a record 107 fails the download like any other code.
  TBlockFeed cut({{0, Document(Line("A")).substr(0, 40), false}, {107, "", false}});
  TJournalData broken(Request(), cut.Source());
  // A 107 that arrives mid-record still throws, even with not_found_ends.
  EXPECT_THROW(ReadJournalLines(broken, saving), EFMZelto);
}

TEST(JournalReader, ByteHelpers) {
  const uint8_t len[] = {0x00, 0x01, 0x02};
  // The bytes 0x00 0x01 0x02 give 1*256 + 2 = 258.
  EXPECT_EQ(BigEndianValue(len), 258);
  const uint8_t top[] = {0x80, 0x00, 0x01};
  // With the top bit set the value is the magnitude of the signed 24-bit number: 0x800001 gives
  // 0x7FFFFF, and 0xFFFFFF gives 1.
  EXPECT_EQ(BigEndianValue(top), (1 << 24) - 0x800001);
  const uint8_t ff[] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(BigEndianValue(ff), 1);
  const uint8_t sevens[] = {7, 7, 7}, mixed[] = {7, 7, 8};
  EXPECT_TRUE(AllBytesEqual(sevens, 7));
  EXPECT_FALSE(AllBytesEqual(mixed, 7));
  const uint8_t text[] = {'x', 0x09, 0x1F, 0x20, 0x7E, 0xFF, 0x9E};
  // Tab, 0x1F and 0xFF become spaces. Space and '~' stay, and 0x9E reads as 'ž'.
  EXPECT_EQ(Utf16ToUtf8(BytesToLine(text)), "x   ~ ž");
}

}  // namespace
}  // namespace orvx
