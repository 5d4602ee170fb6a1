/*
 * Tests MappedFile in both modes. Open maps the file when asked and the file is not empty, and
 * Size and ReadAt behave the same either way. Bytes gives the whole content only when mapped.
 * Reads are cut at the end of the file, and a closed file reads nothing. Only regular files open:
 * a missing path, a directory or a FIFO is refused.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  testing::TempDir temp;
  const std::filesystem::path& dir = temp.path();
};

TEST_F(MappedFileTest, MappedAndUnmappedReadTheSameBytesUpToTheSize) {
  std::string content(70000, '\0');
  // A pattern that varies with the offset, so a read from the wrong place shows.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  std::ofstream(dir / "f", std::ios::binary) << content;
  for (const bool map : {false, true}) {
    MappedFile file;
    ASSERT_TRUE(file.Open(dir / "f", map));
    EXPECT_EQ(file.IsMapped(), map);
    EXPECT_EQ(file.Size(), content.size());
    const auto bytes = file.Bytes();
    // Bytes is empty unless the file is mapped; ReadAt works in both modes.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), map ? content : "");
    std::vector<char> got(100);
    // The offset lies past the first 64 KiB.
    ASSERT_EQ(file.ReadAt(65536, got.data(), got.size()), 100u);
    EXPECT_EQ(std::string(got.begin(), got.end()), content.substr(65536, 100));
    // A read running past the end returns only the 10 bytes left; a read starting past the end
    // returns 0.
    EXPECT_EQ(file.ReadAt(content.size() - 10, got.data(), got.size()), 10u);
    EXPECT_EQ(file.ReadAt(content.size() + 5, got.data(), got.size()), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // After Close, reads return 0.
    EXPECT_EQ(file.ReadAt(0, got.data(), 1), 0u);
  }
}

TEST_F(MappedFileTest, OnlyRegularFilesOpen) {
  std::ofstream(dir / "empty").close();
  MappedFile file;
  ASSERT_TRUE(file.Open(dir / "empty", true));
  // An empty file opens, but is not mapped even when mapping is asked for.
  EXPECT_FALSE(file.IsMapped());  // nothing to map
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_FALSE(file.Open(dir / "missing", true));
  EXPECT_FALSE(file.LastError().empty());
  // A directory is refused.
  EXPECT_FALSE(file.Open(dir, false));
  // A FIFO is refused at once instead of waiting for a writer.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A FIFO is refused without waiting, and the object stays closed.
  EXPECT_FALSE(file.Open(dir / "fifo", false));
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
}  // namespace orvx
