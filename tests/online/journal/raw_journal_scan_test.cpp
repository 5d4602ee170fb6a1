#include "online/journal/raw_journal_scan.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;

TEST(RawJournalScan, ADroppedScanStopsItsWorkerWhereverItIs) {
  // Far more records than the worker may check ahead: it waits for room
  // when the scan is dropped, and must be let go.
  fixtures::TempDir dir;
  std::vector<fixtures::RawRecord> records;
  for (size_t i = 0; i < 5000; ++i) records.push_back({Bytes(100 + i % 300, static_cast<uint8_t>(i))});
  fixtures::WriteFile(dir / "raw", fixtures::RawDump(records, 64));
  for (const size_t taken : {0, 1, 1000}) {
    TSourceFile in;
    ASSERT_TRUE(in.Open(dir / "raw", TSourceAccess::Mapped));
    TRawJournalScan scan(in, 64, true);
    TCheckedRecord record;
    for (size_t i = 0; i < taken; ++i) {
      ASSERT_TRUE(scan.Next(record));
      ASSERT_EQ(Bytes(record.Data.begin(), record.Data.end()), records[i].data) << i;
    }
    EXPECT_FALSE(scan.Complete());  // not at the end yet
  }
}

}  // namespace
}  // namespace online
