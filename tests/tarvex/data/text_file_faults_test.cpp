// The program's text files and table files under every way a save can fail:
// the old file stays or the new one is whole, and a failure is thrown with
// the file's name and the system's reason, as the windows and the CLI show
// it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "tarvex/data/grid_file.h"
#include "tarvex/data/text_file.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using testing::TFileFault;

struct TWriter {
  const char* name;
  std::function<void(const std::filesystem::path&)> save;
};

// Rows are named by the writer.
void PrintTo(const TWriter& row, std::ostream* out) {
  *out << row.name;
}

const TWriter kWriters[] = {
    {"TextFile", [](const std::filesystem::path& p) { SaveAnsiTextFile(p, {u"Výsledky importu", u"", u"riadok 3"}); }},
    {"TableFile",
     [](const std::filesystem::path& p) {
       TGridTable table(3, 2);
       table.SetCell(1, 1, u"1");
       table.SetCell(1, 2, u"Čaj");
       table.SetCell(3, 1, u"3");
       SaveGridToFile(table, 1, p);
     }},
};

class TextFileFaultTest : public ::testing::TestWithParam<std::tuple<TWriter, TFileFault>> {};

TEST_P(TextFileFaultTest, ThrowsWhyAndLeavesTheOldFileOrACompleteOne) {
  const auto& [writer, fault] = GetParam();
  testing::TempDir temp;
  std::filesystem::create_directory(temp / "dir");
  const auto target = temp / "dir" / "table.txt";
  SaveFileBytes(target, "an older table\r\n");

  testing::TArmedFileFault armed(fault, target);
  if (!armed.Unfeasible().empty()) GTEST_SKIP() << armed.Unfeasible();
  std::string error;
  try {
    writer.save(target);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  armed.Disarm();
  if (!error.empty()) {
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_FALSE(error.ends_with(": ")) << "no reason: " << error;
  }
  testing::ExpectNoHalfFile(armed, error.empty(), target, "an older table\r\n", [&] {
    writer.save(temp / "clean.txt");
    return *testing::FileText(temp / "clean.txt");
  });
}

INSTANTIATE_TEST_SUITE_P(EveryFault, TextFileFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(testing::kEveryFileFault)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  testing::FileFaultName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace orvx
