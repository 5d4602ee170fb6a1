// The library's conversions under every way a save can fail: each one
// reports the failure and leaves the old target, or reports success with a
// complete one. Never a half file, and no temporary left beside the target
// or the source.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "online/fmdata/convert_fm_db.h"
#include "online/journal/ecc_control.h"
#include "platform/host_locale.h"
#include "tests/online/fixtures.h"
#include "tests/support/file_faults.h"

namespace online {
namespace {

using fixtures::Bytes;
using orvx::testing::TFileFault;
namespace fs = std::filesystem;

// Byte i is i * 7 + seed truncated to 8 bits, so seed 1 gives 1, 8, 15 and so on. Different seeds
// give different records of the same length.
Bytes Pattern(size_t n, unsigned seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed);
  return b;
}

// One row of the fault table, covering one writer.
struct TConversion {
  const char* name;
  Bytes source;
  // Files saved beside the source on the way to the target.
  std::vector<std::string> on_the_way;
  // Converts `source` into `target`; whether it reports success.
  std::function<bool(const fs::path& source, const fs::path& target)> run;
};

// Rows are named by the writer, not by its bytes.
void PrintTo(const TConversion& row, std::ostream* out) {
  *out << row.name;
}

// Six conversions, one for each writer. The record table holds the same 25-field record twice, and
// the block image is three 4096-byte blocks whose first 4 bytes are 0xFF.
std::vector<TConversion> Conversions() {
  const Bytes h = fixtures::Header20();
  const std::vector<Bytes> signed_records = {fixtures::SignedPlainRecord(h, {"receipt 1"}),
                                             fixtures::SignedPlainRecord(h, {"receipt 2", "total"})};
  Bytes fm_dump = fixtures::ErasedDump();
  // A reset record at offset 260352 of an erased dump, as in the ABI test.
  fixtures::Put(fm_dump, 260352, fixtures::ResetRecord(0, {24, 2, 2, 8, 0}));
  const std::vector<std::string> fields = {"1234567890", "MRC0000001", "0042", "240315", "0000012027", "20000",
                                           "0", "0", "0", "0", "    -5", "0", "0", "0", "0", "0", "0", "0", "12",
                                           "3", "1", "240315", "2205", "00001234", "001"};
  Bytes records = fixtures::TextRecord(fields);
  const Bytes second = records;
  records.insert(records.end(), second.begin(), second.end());
  Bytes blocks = Pattern(3 * 4096, 1);
  std::fill(blocks.begin(), blocks.begin() + 4, 0xFF);
  return {
      // Written in several gathered writes from a worker's chunks.
      {"RawDumpToPlain", fixtures::RawDump({{Pattern(3000, 1)}, {Pattern(200, 2)}, {Pattern(5000, 3)}}), {},
       [](const fs::path& s, const fs::path& t) { return TECCControl().EccConvert(s, t, 0); }},
      // Through a temporary plain file beside the source.
      {"RawDumpToCheckedText", fixtures::RawDump({signed_records[0], signed_records[1]}, TECCControl::kJournalStart, h),
       {"source~tmp"},
       [](const fs::path& s, const fs::path& t) { return TECCControl().CheckSignature(s, t); }},
      {"HeaderSignedJournalToText",
       fixtures::HeaderSignedJournal(10, h, {fixtures::Line("Shop", 10), fixtures::Line("Total", 10)}), {},
       [](const fs::path& s, const fs::path& t) { return TECCControl().JournalToText(s, t); }},
      {"BlockSignedDumpToBlocks", fixtures::BlockSigned(blocks), {},
       [](const fs::path& s, const fs::path& t) { return TECCControl().CheckBlocks(s, t); }},
      {"FiscalMemoryListing", fm_dump, {},
       [](const fs::path& s, const fs::path& t) {
         TConvertFMDb converter;
         // Convert builds the listing and SaveLines writes it; a failed Convert skips the save.
         return converter.Convert(s) && converter.SaveLines(t);
       }},
      {"RecordTable", records, {}, [](const fs::path& s, const fs::path& t) { return TConvertFMDb().Extract(s, t); }},
  };
}

class ConversionFaultTest : public ::testing::TestWithParam<std::tuple<TConversion, TFileFault>> {
 protected:
  // A fixed host locale, so the listing and table texts do not depend on the machine's settings.
  void SetUp() override { orvx::OverrideHostLocale(orvx::THostLocale{',', '.', "d.M.yyyy", "H:mm:ss"}); }
  void TearDown() override { orvx::OverrideHostLocale(std::nullopt); }
};

// Source and target sit in separate directories, so any file left beside the source shows up in
// "in". The fault is armed on the target and on each file saved on the way. A fault that cannot be
// staged here skips the row and gives its reason.
TEST_P(ConversionFaultTest, ReportsTheFailureAndLeavesTheOldTargetOrACompleteOne) {
  const auto& [conversion, fault] = GetParam();
  fixtures::TempDir temp;
  fs::create_directories(temp / "in");
  fs::create_directories(temp / "out");
  const fs::path source = temp / "in" / "source";
  const fs::path target = temp / "out" / "target";
  fixtures::WriteFile(source, conversion.source);
  fixtures::WriteFile(target, fixtures::ToBytes("an older conversion"));

  std::vector<fs::path> on_the_way;
  for (const auto& name : conversion.on_the_way) on_the_way.push_back(temp / "in" / name);
  orvx::testing::TArmedFileFault armed(fault, target, on_the_way);
  if (!armed.Unfeasible().empty()) GTEST_SKIP() << armed.Unfeasible();
  const bool done = conversion.run(source, target);
  // Disarmed before the reference run, which must succeed without the fault.
  armed.Disarm();
  // After a failure the target must still read "an older conversion"; after a success it must
  // equal what a clean run writes into temp/clean.
  orvx::testing::ExpectNoHalfFile(armed, done, target, "an older conversion", [&] {
    fs::create_directories(temp / "clean");
    EXPECT_TRUE(conversion.run(source, temp / "clean" / "target"));
    return fixtures::ReadText(temp / "clean" / "target");
  });
  // Only the source may remain in "in", so a leftover source~tmp fails here.
  EXPECT_EQ(orvx::testing::StrayFiles(temp / "in", {"source"}), std::vector<std::string>{});
}

// Pairs every conversion with every fault. A row's name is the conversion's name followed by the
// fault's name.
INSTANTIATE_TEST_SUITE_P(EveryFault, ConversionFaultTest,
                         ::testing::Combine(::testing::ValuesIn(Conversions()),
                                            ::testing::ValuesIn(orvx::testing::kEveryFileFault)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  orvx::testing::FileFaultName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace online
