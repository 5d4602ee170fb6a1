#include "online/journal/raw_dump_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;

TEST(RawDumpReader, ARecordLongerThanAChunkAndAReaderDroppedHalfway) {
  // A record of 3 MiB among short ones: its chunk grows to hold it. The
  // worker is chunks ahead when the reader is dropped, and must be let go.
  fixtures::TempDir dir;
  std::vector<fixtures::RawRecord> records;
  for (size_t i = 0; i < 20000; ++i) {
    const size_t size = i == 3 ? 3 << 20 : 100 + i % 300;
    records.push_back({Bytes(size, static_cast<uint8_t>(i))});
  }
  fixtures::WriteFile(dir / "raw", fixtures::RawDump(records, 64));
  for (const size_t taken : {0, 1, 5000}) {
    TSourceFile in;
    ASSERT_TRUE(in.Open(dir / "raw"));
    TRawDumpReader reader(in, 64, taken != 1);  // read ahead, and as asked for
    size_t seen = 0;
    while (seen < taken) {
      const TPlainChunk* chunk = reader.Next();
      ASSERT_NE(chunk, nullptr);
      for (const auto& record : chunk->Records) {
        ASSERT_EQ(Bytes(record.begin() + 8, record.end()), records[seen].data) << seen;
        ++seen;
      }
    }
    EXPECT_FALSE(reader.Complete());  // not at the end yet
  }
}

TEST(RawDumpReader, RecordsAcrossTheEdgeOfAChunkComeWhole) {
  // A chunk holds 1 MiB of the dump. The record that crosses its edge is
  // cut in its length group, its data or its code groups, or starts there.
  constexpr size_t kEdge = 1 << 20;
  struct Case {
    const char* name;
    size_t into;  // bytes of the crossing record before the edge
  };
  const Case cases[] = {{"length group", 3}, {"data", 8 + 100}, {"code groups", 8 + 504 + 4}, {"start", 0}};
  fixtures::TempDir dir;
  const Bytes header(20, 'h');
  for (const auto& c : cases) {
    // Records of 504 bytes take 520 in the dump; one of 505..1024 (24 bytes
    // more) puts the crossing record where the case wants it.
    const size_t before = kEdge - c.into;
    const size_t filler = (before - 529) / 520;
    std::vector<Bytes> records(filler, Bytes(504, 'a'));
    records.push_back(Bytes(before - filler * 520 - 24, 'b'));
    for (int i = 0; i < 3; ++i) records.push_back(Bytes(504, static_cast<uint8_t>('c' + i)));
    std::vector<fixtures::RawRecord> raw(records.begin(), records.end());
    fixtures::WriteFile(dir / "raw", fixtures::RawDump(raw, 64, header));
    const Bytes expected = fixtures::PlainJournal(header, records);
    for (const bool ahead : {false, true}) {
      TSourceFile in;
      ASSERT_TRUE(in.Open(dir / "raw"));
      TRawDumpReader reader(in, 64, ahead);
      Bytes got(expected.begin(), expected.begin() + 24);  // the file's head is not the reader's
      while (const TPlainChunk* chunk = reader.Next()) {
        for (const auto& record : chunk->Records) got.insert(got.end(), record.begin(), record.end());
      }
      EXPECT_TRUE(reader.Complete()) << c.name;
      EXPECT_TRUE(got == expected) << c.name << ahead;
    }
  }
}

}  // namespace
}  // namespace online
