/*
 * Exercises the file layer in three parts: code-page names turned into paths, TSourceFile reads in
 * both stream and mapped access, and TTargetFile staged writes that appear under the target name
 * only after Commit. The source tests write pseudo-random content with Noise and compare each Read
 * against it, covering short reads at the end, seeks past the end, an empty file and a directory.
 * The target tests mix plain, gathered and line writes and zero the caller's buffers right after
 * each call. They then check the committed bytes and that no second directory entry remains, and
 * that a TTargetFile destroyed without Commit leaves the old file untouched.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "online/common/files.h"
#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;

// Deterministic filler in which each byte is the low 8 bits of one mt19937 draw, so the same n and
// seed always give the same bytes and a failing case repeats.
Bytes Noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

TEST(FileNames, CodePageNamesBecomeTheSystemsPaths) {
  EXPECT_EQ(PathFromAnsi("\xe8\x9a.txt"), std::filesystem::path(u8"\u010d\u0161.txt"));  // "čš.txt"
  // Plain ASCII names pass through unchanged, separator included.
  EXPECT_EQ(PathFromAnsi("dir/plain"), std::filesystem::path("dir/plain"));
}

TEST(SourceFile, MappedAndStreamedReadsAgreeAndStopAtTheEnd) {
  fixtures::TempDir dir;
  const Bytes content = Noise(10000, 1);
  fixtures::WriteFile(dir / "src", content);
  fixtures::WriteFile(dir / "empty", {});
  // Every check runs once per access mode, so both read paths must give identical results.
  for (const TSourceAccess access : {TSourceAccess::Stream, TSourceAccess::Mapped}) {
    const bool mapped = access == TSourceAccess::Mapped;
    TSourceFile in;
    ASSERT_TRUE(in.Open(dir / "src", access));
    EXPECT_EQ(in.IsMapped(), mapped);
    EXPECT_EQ(in.Size(), content.size());
    uint8_t some[100];
    ASSERT_EQ(in.Read(some, 50), 50u);
    EXPECT_EQ(Bytes(some, some + 50), Bytes(content.begin(), content.begin() + 50));
    // Seeking to 9990 leaves 10 of the 10000 bytes, so the 100-byte read below is cut to 10 and
    // Remaining drops to 0.
    ASSERT_TRUE(in.Seek(9990));
    EXPECT_EQ(in.Read(some, 100), 10u);  // only what the file holds
    EXPECT_EQ(Bytes(some, some + 10), Bytes(content.end() - 10, content.end()));
    EXPECT_EQ(in.Remaining(), 0u);
    // Seeking past the end still succeeds, and the next read then returns 0 rather than failing.
    ASSERT_TRUE(in.Seek(20000));
    EXPECT_EQ(in.Read(some, 1), 0u);
    // An empty file has nothing to map and is read the ordinary way.
    TSourceFile empty;
    ASSERT_TRUE(empty.Open(dir / "empty", access));
    EXPECT_FALSE(empty.IsMapped());
    EXPECT_EQ(empty.Read(some, 8), 0u);
    // Opening a directory fails and leaves the object closed, even though it held an open file
    // before the call.
    EXPECT_FALSE(in.Open(dir.path(), access));  // a directory
    EXPECT_FALSE(in.IsOpen());
  }
}

TEST(SourceFile, ReadsOfEverySizeFollowEachOtherAcrossBlocks) {
  fixtures::TempDir dir;
  // 3 << 20 plus 17 bytes, so reads cross several block-sized boundaries and the last read is
  // short.
  const Bytes content = Noise((3 << 20) + 17, 6);
  fixtures::WriteFile(dir / "src", content);
  for (const TSourceAccess access : {TSourceAccess::Stream, TSourceAccess::Mapped}) {
    TSourceFile in;
    ASSERT_TRUE(in.Open(dir / "src", access));
    Bytes got;
    // Cycled by i % 6, these mix tiny reads with reads just above, at and twice 1 << 20.
    const size_t sizes[] = {7, (1 << 20) + 3, 100000, 8, 1 << 20, 2 << 20};
    for (size_t i = 0; in.Remaining() > 0; ++i) {
      Bytes part(sizes[i % 6]);
      part.resize(in.Read(part.data(), part.size()));
      got.insert(got.end(), part.begin(), part.end());
      if (i == 3) {  // back a little: the bytes come again from where the seek says
        ASSERT_TRUE(in.Seek(in.Position() - 5));
        // Dropping the last 5 collected bytes keeps got in step with the rewound position, so the
        // final comparison passes only if the re-read bytes match.
        got.resize(got.size() - 5);
      }
    }
    EXPECT_TRUE(got == content);
  }
}

TEST(TargetFile, WritesOfEverySizeKeepTheirOrderAndNeverReferToTheCallersBytes) {
  fixtures::TempDir dir;
  Bytes expected;
  TTargetFile out;
  ASSERT_TRUE(out.Create(dir / "t"));
  std::mt19937 rng(3);
  // Thousands of short copies, copies that fill the stage or go out at once,
  // and gathered writes of short and long pieces, mixed. Every buffer is
  // overwritten as soon as the call returns.
  for (int i = 0; i < 5000; ++i) {
    const size_t sizes[] = {1, 8, 100, 4000, 70000, 200000};
    // The sizes 70000 and 200000 are drawn only when i % 500 is zero, which keeps the loop fast
    // while still covering large writes.
    const auto size = [&] { return sizes[rng() % (i % 500 == 0 ? 6 : 4)]; };
    if (rng() % 3 == 0) {
      std::vector<Bytes> parts;
      // k starts at 0..3, so each gathered write has one to four pieces.
      for (unsigned k = rng() % 4; k < 4; ++k) parts.push_back(Noise(size(), rng()));
      // The spans only view the vectors in parts, so zeroing those vectors after the call checks
      // that WriteGathered no longer depends on them.
      std::vector<std::span<const uint8_t>> pieces(parts.begin(), parts.end());
      ASSERT_TRUE(out.WriteGathered(pieces));
      for (auto& part : parts) {
        expected.insert(expected.end(), part.begin(), part.end());
        std::fill(part.begin(), part.end(), 0);
      }
    } else {
      Bytes copy = Noise(size(), static_cast<unsigned>(i));
      ASSERT_TRUE(out.Write(copy.data(), copy.size()));
      expected.insert(expected.end(), copy.begin(), copy.end());
      std::fill(copy.begin(), copy.end(), 0);
    }
  }
  ASSERT_TRUE(out.WriteLine("end"));
  // WriteLine ends the text with CR LF.
  expected.insert(expected.end(), {'e', 'n', 'd', '\r', '\n'});
  // Before Commit nothing exists under the target name.
  EXPECT_FALSE(std::filesystem::exists(dir / "t"));
  ASSERT_TRUE(out.Commit());
  EXPECT_TRUE(fixtures::ReadFile(dir / "t") == expected);
  // The committed file is the only entry, so no staging file survives Commit.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(TargetFile, DiscardLeavesTheTargetAsItWas) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "t", {1, 2, 3});
  const Bytes big = Noise(1 << 20, 4);
  {
    TTargetFile out;
    ASSERT_TRUE(out.Create(dir / "t"));
    ASSERT_TRUE(out.Write(big.data(), big.size()));  // already written out
    ASSERT_TRUE(out.Write(big.data(), 10));
  }
  // Leaving scope without Commit discards everything, including the megabyte already written out,
  // and the earlier contents 1 2 3 remain.
  EXPECT_EQ(fixtures::ReadFile(dir / "t"), (Bytes{1, 2, 3}));
  // The staging file is gone as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace online
