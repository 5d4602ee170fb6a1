// Readings of what the process holds: a descriptor opened shows, and closed
// is gone again; memory touched shows as resident.
#include "platform/process_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace orvx {
namespace {

TEST(ProcessStats, CountsDescriptorsAsTheyOpenAndClose) {
  const int before = OpenDescriptorCount();
  ASSERT_GT(before, 0);
  std::FILE* a = std::tmpfile();
  std::FILE* b = std::tmpfile();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(OpenDescriptorCount(), before + 2);
  std::fclose(a);
  std::fclose(b);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(ProcessStats, ResidentMemoryGrowsWithPagesTouched) {
  const int64_t before = ResidentBytes();
  ASSERT_GT(before, 0);
  constexpr size_t kSize = 32u << 20;
  std::vector<char> block(kSize, 1);  // written, so resident
  EXPECT_GE(ResidentBytes() - before, static_cast<int64_t>(kSize / 2));
  EXPECT_EQ(block[kSize - 1], 1);
}

}  // namespace
}  // namespace orvx
