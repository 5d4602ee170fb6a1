// tarvex-cli's lib and convert families as a script sees them: the library's
// exports reached through the tool against the simulated register, and its
// file conversions without one. Every lib run closes the library's port,
// which pauses half a second, so the cases are few.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "sim/text_uploads.h"
#include "tests/online/fixtures.h"
#include "tests/support/cli_runner.h"

namespace orvx {
namespace {

using TRun = testing::TCliRun;

// Each run uses a fresh temporary directory as the library's program directory, so files the
// library writes land where a test can read them and are discarded with the fixture.
class CliLibrary : public testing::TCliFixture {
 protected:
  void SetUp() override {
    TCliFixture::SetUp();
    // Where the library writes the files it keeps beside the host program.
    setenv("ORVX_PROGRAM_DIR", dir.path().c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole test process, so it is removed before the base teardown;
    // otherwise later suites would point at a directory that no longer exists.
    unsetenv("ORVX_PROGRAM_DIR");
    TCliFixture::TearDown();
  }
  // Stderr is merged so that library messages appear in r.out, which most checks compare whole.
  TRun Cli(const std::string& args) { return TCliFixture::Cli(args, testing::TCliStderr::kMerge); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  fixtures::TempDir dir;
};

TEST_F(CliLibrary, ExecuteRunsOneCatalogueCommand) {
  TRun r = Cli("lib execute 99");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "result: 1\ndata: 4F 30 30 31 30 31 32 30 32 36\ntext: O001012026\n");
  // A login's answer, its password sent as bytes.
  r = Cli("lib execute 35 --hex \"34 37 31 35 30 39 32 36\"");
  EXPECT_EQ(r.out, "result: 1\ndata: 4F 30\ntext: O0\n");
  // Besides its answer, a successful login leaves the simulated register in service mode.
  EXPECT_TRUE(State().service_mode);

  r = Cli("lib execute 85");  // a code, not a catalogue Id
  // A library refusal exits 1, not 2: the command line itself was well formed.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "result: -2\nmessage: port not open, Id not in the catalogue, or the request refused\n");
}

TEST_F(CliLibrary, ExecuteWithoutAnAnswerGivesMinusOneAfterTheResends) {
  // Every answer stays silent, so each send ends in a timeout.
  reg_.SetDefaultShape([] {
    sim::TAnswerShape s;
    s.silent = true;
    return s;
  }());
  // A short timeout and one retry keep the failing case quick, and they fix the number of sends at
  // two.
  const TRun r = Cli("lib execute 99 --timeout 100 --retries 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "result: -1\nmessage: no complete answer after every send\n");
  EXPECT_EQ(reg_.Requests().size(), 2u);  // the first send and one resend
}

TEST_F(CliLibrary, StateAndUploadsWriteTheirResults) {
  TRun r = Cli("lib state");
  EXPECT_EQ(r.out, "result: 1\nstate: 1\n");
  r = Cli("lib fm-upload --by-z 0001 0002 " + Path("z.txt"));
  EXPECT_EQ(r.status, 0) << r.out;
  // Only the first progress line is required; the rest depend on how the library counts.
  EXPECT_NE(r.out.find("progress 1/4096\n"), std::string::npos) << r.out;
  // The expected file is the model's own upload texts for the same range, the first two joined in
  // order.
  const auto texts =
      Model([](sim::TRegisterModel& m) { return sim::UploadTexts(m.State(), "Z000001000002"); });
  EXPECT_EQ(fixtures::ReadText(dir / "z.txt"), texts.at(0) + texts.at(1));
  r = Cli("lib receipts --by-number 00010001 00029999 --number 2 " + Path("r.txt"));
  EXPECT_EQ(r.status, 0) << r.out;
  // A receipt header is enough to show the receipt was written; the rest of the text is not
  // compared.
  EXPECT_NE(fixtures::ReadText(dir / "r.txt").find("POKLADNICNY DOKLAD c.2"), std::string::npos);
}

TEST_F(CliLibrary, FirmwareGoesInPageByPage) {
  // The image is the loader's boot area followed by exactly two 256-byte pages of filler, so the
  // tool should report two pages.
  const std::string boot = Model([](sim::TRegisterModel& m) { return m.State().loader.boot_area; });
  fixtures::Bytes image(boot.begin(), boot.end());
  image.resize(boot.size() + 2 * 256, 0x5A);
  fixtures::WriteFile(dir / "fw.bin", image);
  const TRun r = Cli("lib firmware " + Path("fw.bin"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("page 1/2\npage 2/2\n"), std::string::npos) << r.out;
  // The last ten characters are exactly the result line, so the result must come after every page
  // line.
  EXPECT_EQ(r.out.substr(r.out.size() - 10), "result: 0\n");
  EXPECT_EQ(Model([](sim::TRegisterModel& m) { return m.State().loader.downloads; }), 1);
}

TEST_F(CliLibrary, MistakesInTheCommandLineAreUsageErrors) {
  // Each line is malformed in one way: a missing or unknown subcommand, a missing argument or
  // file, an option out of range, two ways of choosing at once, or an unknown conversion.
  for (const char* args :
       {"lib", "lib bogus", "lib execute", "lib execute 99 --retries 11", "lib execute 99 TEXT --hex \"41\"",
        "lib fm-upload --by-date 2601 260131 f", "lib fm-upload --by-z 0001 0002",
        "lib fm-upload --all --by-z 0001 0002 f", "lib receipts --all --number 3 f",
        "lib receipts --by-number 123456789 1 f", "convert ecc a", "convert other a b"}) {
    const TRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
  }
  // Neither binary nor text requests reached the register, so usage errors are caught before the
  // port is used.
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_TRUE(reg_.TextRequests().empty());
}

// Conversions go through RunCli directly, without the fixture's port setup.
TEST_F(CliLibrary, ConversionsNeedNoRegister) {
  std::vector<std::string> fields(25, "0");
  // Every field but the first and fifth is zero, so the table's row starts with "1\t0\t" after the
  // preceding line's CRLF.
  fields[0] = "1", fields[4] = "150";
  fixtures::WriteFile(dir / "records", fixtures::TextRecord(fields));
  TRun r = testing::RunCli("convert extract " + Path("records") + " " + Path("table"));
  EXPECT_EQ(r.out, "result: 1\n");
  EXPECT_NE(fixtures::ReadText(dir / "table").find("\r\n1\t0\t"), std::string::npos);

  fixtures::WriteFile(dir / "dump", fixtures::ErasedDump());
  r = testing::RunCli("convert fm " + Path("dump") + " " + Path("listing"));
  // Here result 1 means success; an erased dump gives an empty listing and still succeeds.
  EXPECT_EQ(r.out, "result: 1\n");
  EXPECT_EQ(fixtures::ReadText(dir / "listing"), "");

  // Two flips in one page of the second record cannot be corrected.
  fixtures::Bytes second(512, 0x33);
  // The first record carries no flips, so only record 2 is reported.
  fixtures::WriteFile(dir / "raw",
                      fixtures::RawDump({{fixtures::Bytes(40, 0x11)}, {second, {8 * 10 + 1, 8 * 300 + 6}}}));
  r = testing::RunCli("convert ecc " + Path("raw") + " " + Path("plain"), testing::TCliStderr::kMerge);
  // An uncorrectable page is reported on the merged output, yet the conversion still exits 0 with
  // result 1.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "bad page in record 2\nresult: 1\n");

  // Each conversion kind fails the same way on a missing input: result 0 and exit status 1.
  for (const char* what : {"ecc", "signed", "journal", "fm", "extract"}) {
    r = testing::RunCli(std::string("convert ") + what + " " + Path("missing") + " " + Path("out"));
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.out, "result: 0\nmessage: the conversion failed\n") << what;
  }
}

}  // namespace
}  // namespace orvx
