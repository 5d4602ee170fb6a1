/*
 * Tests AtomicFile, whose calls run in the order Create, then Write or WriteGathered, then Commit.
 * The target keeps its old content until Commit replaces it with every written byte. After a
 * commit, or when the object is dropped without one, only the target remains in the directory.
 * Failed creates and commits report a LastError, and permissions on the replaced file are kept. A
 * parameterised suite arms each file fault against a save, with and without an existing target. It
 * then checks that the old file or the complete new one is left.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

// Views the string's bytes without copying, so the string must outlive every use of the span.
std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class AtomicFileTest : public ::testing::Test {
 protected:
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts the entries in the temporary directory, so a leftover temporary file shows as an extra
  // entry.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
  }
  testing::TempDir temp;
  // Refers into `temp`, which is declared first and so is constructed before this reference binds.
  const std::filesystem::path& dir = temp.path();
};

TEST_F(AtomicFileTest, CommitReplacesTheTargetWithEveryPieceInOrder) {
  std::ofstream(dir / "t") << "old";
  // More pieces than one gathered write of the system takes.
  std::vector<std::string> texts;
  std::string expected = "head";
  // Pieces are "0", "1,", ..., "6,", "7", "8,", and so on: every seventh has no comma.
  for (int i = 0; i < 5000; ++i) texts.push_back(std::to_string(i) + (i % 7 == 0 ? "" : ","));
  std::vector<std::span<const uint8_t>> pieces;
  // The spans are taken only after `texts` stops growing; a reallocation could move the bytes of
  // short strings that the spans point at.
  for (const auto& t : texts) {
    pieces.push_back(Span(t));
    expected += t;
  }
  AtomicFile file;
  ASSERT_TRUE(file.Create(dir / "t"));
  ASSERT_TRUE(file.Write(Span("head")));
  ASSERT_TRUE(file.WriteGathered(pieces));
  EXPECT_EQ(Read(dir / "t"), "old");  // nothing shows before the commit
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read(dir / "t"), expected);
  EXPECT_EQ(Entries(), 1u);                // no temporary left
  EXPECT_FALSE(file.Write(Span("late")));  // committed: closed
}

TEST_F(AtomicFileTest, ANameRelativeToTheWorkingDirectoryIsReplacedThere) {
  const auto previous = std::filesystem::current_path();
  // The working directory is changed for the relative name.
  std::filesystem::current_path(dir);
  std::ofstream("relative.txt") << "old";
  AtomicFile file;
  const bool created = file.Create("relative.txt");
  const bool committed = created && file.Write(Span("new")) && file.Commit();
  // Restored before any check, so a failing check cannot leave later tests in the temporary
  // directory.
  std::filesystem::current_path(previous);
  EXPECT_TRUE(committed) << file.LastError();
  EXPECT_EQ(Read(dir / "relative.txt"), "new");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, FailuresLeaveTheTargetAndNoTemporary) {
  std::ofstream(dir / "t") << "old";
  {
    // Leaves scope without Commit, so the written "new" must never reach the target.
    AtomicFile dropped;
    ASSERT_TRUE(dropped.Create(dir / "t"));
    ASSERT_TRUE(dropped.Write(Span("new")));
  }
  EXPECT_EQ(Read(dir / "t"), "old");

  AtomicFile file;
  EXPECT_FALSE(file.Create(dir / "missing" / "t"));
  EXPECT_FALSE(file.LastError().empty());
  // An empty name is refused.
  EXPECT_FALSE(file.Create(""));
  // A directory in the way cannot be replaced.
  std::filesystem::create_directory(dir / "taken");
  // Create accepts a name held by a directory; the refusal comes only at Commit.
  ASSERT_TRUE(file.Create(dir / "taken"));
  ASSERT_TRUE(file.Write(Span("x")));
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.LastError().empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
  // Two entries: "t" and "taken"; no temporary is left.
  EXPECT_EQ(Entries(), 2u);
}

// Who may read or write a file is the user's choice; a save keeps it.
TEST_F(AtomicFileTest, ReplacingKeepsTheTargetsPermissions) {
  namespace fs = std::filesystem;
  // Two permission sets, one owner-only and one also open to group and others.
  for (const fs::perms perms : {fs::perms::owner_read | fs::perms::owner_write,
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::group_write | fs::perms::others_read}) {
    std::ofstream(dir / "t") << "old";
    fs::permissions(dir / "t", perms);
    const auto before = fs::status(dir / "t").permissions();
    AtomicFile file;
    ASSERT_TRUE(file.Create(dir / "t") && file.Write(Span("new")) && file.Commit()) << file.LastError();
    EXPECT_EQ(Read(dir / "t"), "new");
    EXPECT_EQ(fs::status(dir / "t").permissions(), before);
  }
}

// Each fault, once over an old target and once where there was none; the
// save writes twice, so every write step can fail.
class AtomicFileFaultTest : public ::testing::TestWithParam<std::tuple<testing::TFileFault, bool>> {};

TEST_P(AtomicFileFaultTest, LeavesTheOldFileOrTheCompleteNewOneAndSaysWhy) {
  // `had_old` says whether a target exists before the save.
  const auto [fault, had_old] = GetParam();
  testing::TempDir temp;
  const auto target = temp / "dir" / "t";
  std::filesystem::create_directory(temp / "dir");
  const std::optional<std::string> old = had_old ? std::optional<std::string>("old") : std::nullopt;
  if (old) std::ofstream(target) << *old;

  testing::TArmedFileFault armed(fault, target);
  // Skipped when the fault cannot be set up on this system; the reason is printed.
  if (!armed.Unfeasible().empty()) GTEST_SKIP() << armed.Unfeasible();
  // The first write is large, the second small, so a fault can strike either write step.
  const std::string first(100000, 'a'), second = "end";
  bool done = false;
  {
    AtomicFile file;
    done = file.Create(target) && file.Write(Span(first)) && file.Write(Span(second)) && file.Commit();
    // An error message is present exactly when the save did not complete.
    EXPECT_EQ(file.LastError().empty(), done) << file.LastError();
  }
  // Disarmed before the check, so the result is read back without the fault in force.
  armed.Disarm();
  // The expected new content is given as a callable, first + second joined.
  testing::ExpectNoHalfFile(armed, done, target, old, [&] { return first + second; });
}

INSTANTIATE_TEST_SUITE_P(EveryFault, AtomicFileFaultTest,
                         ::testing::Combine(::testing::ValuesIn(testing::kEveryFileFault), ::testing::Bool()),
                         [](const auto& info) {
                           // Each case is named after its fault plus whether an old target
                           // existed.
                           return testing::FileFaultName(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "OverAnOldFile" : "WithoutOne");
                         });

}  // namespace
}  // namespace orvx
