#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "online/common/files.h"
#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;

Bytes Noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

TEST(FileNames, CodePageNamesBecomeTheSystemsPaths) {
  EXPECT_EQ(PathFromAnsi("\xe8\x9a.txt"), std::filesystem::path(u8"\u010d\u0161.txt"));  // "čš.txt"
  EXPECT_EQ(PathFromAnsi("dir/plain"), std::filesystem::path("dir/plain"));
}

TEST(SourceFile, MappedAndStreamedReadsAgreeAndStopAtTheEnd) {
  fixtures::TempDir dir;
  const Bytes content = Noise(10000, 1);
  fixtures::WriteFile(dir / "src", content);
  fixtures::WriteFile(dir / "empty", {});
  for (const TSourceAccess access : {TSourceAccess::Stream, TSourceAccess::Mapped}) {
    const bool mapped = access == TSourceAccess::Mapped;
    TSourceFile in;
    ASSERT_TRUE(in.Open(dir / "src", access));
    EXPECT_EQ(in.IsMapped(), mapped);
    EXPECT_EQ(in.Size(), content.size());
    std::vector<uint8_t> scratch;
    auto view = in.View(100, scratch);
    EXPECT_EQ(Bytes(view.begin(), view.end()), Bytes(content.begin(), content.begin() + 100));
    uint8_t some[50];
    ASSERT_EQ(in.Read(some, 50), 50u);
    EXPECT_EQ(Bytes(some, some + 50), Bytes(content.begin() + 100, content.begin() + 150));
    ASSERT_TRUE(in.Seek(9990));
    view = in.View(100, scratch);  // only what the file holds
    EXPECT_EQ(Bytes(view.begin(), view.end()), Bytes(content.end() - 10, content.end()));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(in.View(1, scratch).empty());
    ASSERT_TRUE(in.Seek(20000));
    EXPECT_EQ(in.Read(some, 1), 0u);
    // An empty file has nothing to map and is read the ordinary way.
    TSourceFile empty;
    ASSERT_TRUE(empty.Open(dir / "empty", access));
    EXPECT_FALSE(empty.IsMapped());
    EXPECT_TRUE(empty.View(8, scratch).empty());
    EXPECT_FALSE(in.Open(dir.path(), access));  // a directory
    EXPECT_FALSE(in.IsOpen());
  }
}

TEST(SourceFile, ReadsOfEverySizeFollowEachOtherAcrossBlocks) {
  fixtures::TempDir dir;
  const Bytes content = Noise((3 << 20) + 17, 6);
  fixtures::WriteFile(dir / "src", content);
  for (const TSourceAccess access : {TSourceAccess::Stream, TSourceAccess::Mapped}) {
    TSourceFile in;
    ASSERT_TRUE(in.Open(dir / "src", access));
    Bytes got;
    const size_t sizes[] = {7, (1 << 20) + 3, 100000, 8, 1 << 20, 2 << 20};
    for (size_t i = 0; in.Remaining() > 0; ++i) {
      Bytes part(sizes[i % 6]);
      part.resize(in.Read(part.data(), part.size()));
      got.insert(got.end(), part.begin(), part.end());
      if (i == 3) {  // back a little: the bytes come again from where the seek says
        ASSERT_TRUE(in.Seek(in.Position() - 5));
        got.resize(got.size() - 5);
      }
    }
    EXPECT_TRUE(got == content);
  }
}

TEST(TargetFile, GatheredWritesKeepTheirOrderAcrossEveryLimit) {
  fixtures::TempDir dir;
  const Bytes kept = Noise(3 << 20, 2);  // stays unchanged until Commit
  Bytes expected;
  TTargetFile out;
  ASSERT_TRUE(out.Create(dir / "t"));
  std::mt19937 rng(3);
  size_t at = 0;
  // Thousands of alternating short pieces (beyond one gathered write), copies
  // that fill the staging area, copies larger than half of it, and long kept runs.
  for (int i = 0; i < 5000; ++i) {
    const size_t sizes[] = {1, 8, 100, 4000, 70000, 200000};
    const size_t n = sizes[rng() % (i % 500 == 0 ? 6 : 4)];
    if (rng() % 2 == 0 && at + n <= kept.size()) {
      ASSERT_TRUE(out.WriteKept(kept.data() + at, n));
      expected.insert(expected.end(), kept.begin() + static_cast<ptrdiff_t>(at),
                      kept.begin() + static_cast<ptrdiff_t>(at + n));
      at += n;
    } else {
      Bytes copy = Noise(n, static_cast<unsigned>(i));
      ASSERT_TRUE(out.Write(copy.data(), copy.size()));
      expected.insert(expected.end(), copy.begin(), copy.end());
      std::fill(copy.begin(), copy.end(), 0);  // the writer took its own copy
    }
  }
  ASSERT_TRUE(out.WriteLine("end"));
  expected.insert(expected.end(), {'e', 'n', 'd', '\r', '\n'});
  EXPECT_FALSE(std::filesystem::exists(dir / "t"));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(fixtures::ReadFile(dir / "t"), expected);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(TargetFile, ShortCopiesBetweenKeptRunsStayWhereTheyWereStaged) {
  // Two pieces per round and short copies: the piece list fills long before
  // the stage does, and every copy must still go out as it was given.
  fixtures::TempDir dir;
  const Bytes kept = Noise(8000 * 9, 5);
  Bytes expected;
  TTargetFile out;
  ASSERT_TRUE(out.Create(dir / "t"));
  for (size_t i = 0; i < 8000; ++i) {
    const Bytes digits = Noise(8, static_cast<unsigned>(i));
    ASSERT_TRUE(out.Write(digits.data(), digits.size()));
    ASSERT_TRUE(out.WriteKept(kept.data() + 9 * i + 1, 8));  // not adjacent: a piece of its own
    expected.insert(expected.end(), digits.begin(), digits.end());
    expected.insert(expected.end(), kept.begin() + static_cast<ptrdiff_t>(9 * i + 1),
                    kept.begin() + static_cast<ptrdiff_t>(9 * i + 9));
  }
  ASSERT_TRUE(out.Commit());
  EXPECT_TRUE(fixtures::ReadFile(dir / "t") == expected);
}

TEST(TargetFile, DiscardLeavesTheTargetAsItWas) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "t", {1, 2, 3});
  const Bytes big = Noise(1 << 20, 4);
  {
    TTargetFile out;
    ASSERT_TRUE(out.Create(dir / "t"));
    ASSERT_TRUE(out.WriteKept(big.data(), big.size()));  // already written out
    ASSERT_TRUE(out.Write(big.data(), 10));
  }
  EXPECT_EQ(fixtures::ReadFile(dir / "t"), (Bytes{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace online
