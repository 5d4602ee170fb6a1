// tarvex-cli plu and dept as a script sees them, against the simulated
// register: cells checked before the line is touched, only the range
// written, a file written only when every block arrived.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pseudo_terminal.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/record_codecs.h"
#include "tarvex/data/transfer_state.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using TRun = testing::TCliRun;

// A PLU record as the register stores it.
sim::TWireRecord Wire(const std::u16string& text) {
  // EXPECT rather than ASSERT lets the test go on and report the failure, returning the zeroed
  // record.
  sim::TWireRecord r{};
  EXPECT_TRUE(EncodePluRecord(text, r.data()));
  return r;
}

class CliTable : public testing::TCliFixture {
 protected:
  // The files hold amounts with a point: the tool follows LC_NUMERIC, and
  // the "C" conventions are the ones every host has.
  void SetUp() override {
    // The locale is set before the base setup, which starts processes, and unset only after its
    // teardown, reversing the order.
    setenv("LC_ALL", "C", 1);
    TCliFixture::SetUp();
  }
  void TearDown() override {
    TCliFixture::TearDown();
    unsetenv("LC_ALL");
  }

  TRun Cli(const std::string& args) { return TCliFixture::Cli(args, testing::TCliStderr::kMerge); }
  // Returns the full path for building command lines; binary mode keeps the CRLF line ends.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  // PLU numbers are 1-based and the model's table 0-based: Stored(3) reads plu[2].
  sim::TWireRecord Stored(int n) {
    return Model([&](sim::TRegisterModel& m) { return m.State().plu[static_cast<size_t>(n - 1)]; });
  }
  // Lists the command-59 requests in order, a first data byte '1' counting as a write and anything
  // else as a read.
  std::vector<char> PluRequests() const {
    std::vector<char> out;
    for (const auto& r : reg_.Requests()) {
      if (r.cmd == 59) out.push_back(r.data[0] == '1' ? 'w' : 'r');
    }
    return out;
  }

  // The adapter plugged in again: a new line to the same register.
  void Reconnect() {
    reg_.Stop();
    ASSERT_TRUE(reg_.Start()) << reg_.LastError();
    SetComPortDevice(kPort, reg_.DevicePath());
    reg_.ClearRequests();
  }
  void SetDkp(const std::string& dkp) {
    Model([&](sim::TRegisterModel& m) { m.State().dkp = dkp; });
  }

  testing::TempDir dir;
};

// Row n has code 100 + n, name "Tovar n", price 1.50 and then 2 and 3; row 3 reads "103\tTovar
// 3\t1.50\t2\t3\r\n", as Stored(3) is checked against below.
std::string Rows(int count) {
  std::string rows;
  for (int n = 1; n <= count; ++n)
    rows += std::to_string(100 + n) + "\tTovar " + std::to_string(n) + "\t1.50\t2\t3\r\n";
  return rows;
}
std::string TenRows() {
  return Rows(10);
}

TEST_F(CliTable, SendWritesOnlyTheRange) {
  const sim::TWireRecord old = Wire(u"00000000000777Staré           000000010010000000000");
  // Sixteen PLUs get the same old record, so any record the send did not touch can be recognised.
  Model([&](sim::TRegisterModel& m) {
    for (int i = 0; i < 16; ++i) m.State().plu[static_cast<size_t>(i)] = old;
  });
  const TRun r = Cli("plu send --from 3 " + Write("plu.txt", TenRows()) + " --to 10 --model 0");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "blocks: 2\nresult: 0\n") << "no progress on a pipe";
  // Both blocks are read from the register before either is written.
  EXPECT_EQ(PluRequests(), (std::vector<char>{'r', 'r', 'w', 'w'}));
  EXPECT_EQ(Stored(3), Wire(u"00000000000103Tovar 3         000000015020000003000"));
  // PLUs on both sides of 3..10 keep the old record.
  for (int n : {1, 2, 11, 16}) EXPECT_EQ(Stored(n), old) << n;
}

TEST_F(CliTable, ProgressGoesToATerminalOnly) {
  // A pseudo terminal stands in for stderr so the tool sees a terminal; kAsGiven leaves the
  // command's own redirect in force.
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Create()) << terminal.LastError();
  const std::string file = Write("plu.txt", TenRows());
  const TRun r = TCliFixture::Cli("plu send " + file + " --to 16 --model 0 2>" + terminal.DevicePath(),
                                  testing::TCliStderr::kAsGiven);
  EXPECT_EQ(r.out, "blocks: 2\nresult: 0\n");
  std::string shown;
  uint8_t buf[256];
  size_t got = 0;
  while (terminal.Read(buf, sizeof buf, got, 200'000) && got > 0) shown.append(reinterpret_cast<char*>(buf), got);
  // Each progress line overwrites the last with a carriage return, and only the final one ends
  // with a newline.
  EXPECT_EQ(shown, "\rblock 1/2\rblock 2/2\n");
}

TEST_F(CliTable, ABadCellStopsEverythingBeforeTheLine) {
  // Row 11 is left empty; row 12's fourth cell is 0, the first error found, with lines and columns
  // counted from 1.
  std::string rows = TenRows() + "\t\t\t\t\r\n" + "112\tX\t1\t0\t\r\n";
  TRun r = Cli("plu send " + Write("plu.txt", rows));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out, "error: line 12 column 4: Department invalid!\n");
  // Under the C locale a comma is not a decimal separator.
  r = Cli("plu send " + Write("comma.txt", "1\tX\t1,50\t1\t\r\n") + " --to 8");
  EXPECT_EQ(r.out, "error: line 1 column 3: Cena is not a number with the decimal separator '.'\n");
  r = Cli("plu send " + (dir / "none.txt").string() + " --to 8");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("none.txt: no such file"), std::string::npos) << r.out;
  // Checks on the file come before the line: none of the three failed sends reached the register.
  EXPECT_TRUE(reg_.Requests().empty());
}

TEST_F(CliTable, UsageErrorsExitTwo) {
  for (const char* args : {"plu", "plu write f", "plu send f --from 9 --to 8", "plu send f --to 5001",
                           "plu read f --model 2", "dept send"}) {
    EXPECT_EQ(Cli(args).status, 2) << args;
  }
  // The range meets the register's table only once the model is known.
  const TRun r = Cli("plu send " + Write("plu.txt", TenRows()) + " --to 4000");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("the register holds 3000 PLUs"), std::string::npos) << r.out;
  EXPECT_EQ(Commands(), std::vector<int>{85}) << "the model read, nothing sent";
}

TEST_F(CliTable, ReadWritesTheReadBackFileOnlyWhenEveryBlockArrived) {
  Model([](sim::TRegisterModel& m) {
    m.State().plu[0] = Wire(u"00000000000042Syr eidam       000000015020000001500");
    m.State().plu[2] = Wire(u"00000000000043Divný           000000015020000001500");
    m.State().plu[2][27] = 20;  // a department no digit says
  });
  const std::string file = (dir / "read.txt").string();
  TRun r = Cli("plu read " + file);
  EXPECT_EQ(r.status, 0) << r.out;
  // Without --model the whole table of 3000 PLUs is read.
  EXPECT_EQ(r.out, "result: 0\nplus: 3000\nunshown: 3\n");
  const std::string text = testing::FileBytes(file);
  // PLU 1 comes first; below, PLU 3's department cell is empty because no digit names its value.
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "0000000000042\tSyr eidam       \t1.50\t2\t1.500\r\n");
  EXPECT_NE(text.find("0000000000043\tDivn\xfd           \t1.50\t\t1.500\r\n"), std::string::npos);
  // One line per PLU in the table.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3000);
  EXPECT_EQ(Commands().front(), 85) << "the model from the hardware status";

  Model([](sim::TRegisterModel& m) {
    // Every PLU request now gets the not-found error, which the tool reports as result 42.
    m.Handle(59, [](sim::TRegisterModel&, const std::string&) {
      return sim::TAnswer::Error(sim::kErrPluNotFound);
    });
  });
  // With --model 0 the status request is skipped and the first PLU block fails at once.
  r = Cli("plu read " + file + " --model 0");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out, "result: 42\nmessage: PLU nenájdené\n");
  EXPECT_EQ(testing::FileBytes(file), text) << "the old file stays";
}

TEST_F(CliTable, DepartmentsGoAndComeBack) {
  // A department row as the file holds it; reading it back must give the same bytes as the first
  // line.
  const std::string sent = "Pe\xe8ivo\t2\t1\t12.50\t100.00\r\n";
  TRun r = Cli("dept send " + Write("dept.txt", sent));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "blocks: 1\nresult: 0\n");
  const std::string file = (dir / "back.txt").string();
  r = Cli("dept read " + file);
  // The read always covers eight departments, though only one was sent.
  EXPECT_EQ(r.out, "result: 0\ndepartments: 8\n");
  EXPECT_EQ(testing::FileBytes(file).substr(0, sent.size()), sent);

  // Tax index 6 is refused before the line, so the two command-49 requests counted below are the
  // earlier send and read.
  r = Cli("dept send " + Write("bad.txt", "A\t6\r\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error: line 1 column 2: Tax index invalid!\n");
  EXPECT_EQ(Commands(), (std::vector<int>{49, 49}));
}

TEST_F(CliTable, ASendCutByAVanishingLineGoesOnWithResume) {
  const std::string file = Write("plu.txt", Rows(24));
  // Queued shapes apply to the next answers in order: the status, block 0, then block 1, which the
  // register stores without answering.
  reg_.QueueShape({});  // the hardware status
  reg_.QueueShape({});  // block 0
  sim::TAnswerShape gone;
  gone.vanish = true;
  reg_.QueueShape(gone);  // block 1: stored, never acknowledged
  TRun r = Cli("plu send " + file + " --to 24 --model 0");
  // The message counts blocks from 1, so the vanished block 1 is the second of three, and the one
  // acknowledged block shows as "blocks: 1".
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("'plu send " + file + " --resume' goes on from block 2 of 3\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("blocks: 1\n"), std::string::npos) << r.out;
  ASSERT_TRUE(std::filesystem::exists(file + ".resume"));

  Reconnect();
  // On resume the remaining two blocks are written, then --verify reads all three back to compare
  // the 24 PLUs.
  r = Cli("plu send " + file + " --resume --verify");
  EXPECT_EQ(r.out, "blocks: 2\nresult: 0\nverified: 24\n");
  EXPECT_EQ(PluRequests(), (std::vector<char>{'w', 'w', 'r', 'r', 'r'}));
  EXPECT_EQ(Stored(24), Wire(u"00000000000124Tovar 24        000000015020000003000"));
  // The resume file is removed once the send completes.
  EXPECT_FALSE(std::filesystem::exists(file + ".resume"));
}

TEST_F(CliTable, ResumeIsRefusedForAnotherRegisterOrAChangedTable) {
  const std::string file = Write("plu.txt", Rows(24));
  // The saved state matches the file's digest for PLUs 1..24, so only the DKP differs from what
  // the register will report.
  TGridTable table(MaxPluCount(kModelDefault), kPluColumns);
  ASSERT_TRUE(LoadGridFromFile(table, file));
  SavePluSendState(file + ".resume", {u"OLD123", kModelDefault, 1, 24, TableRangeDigest(table, 1, 24), 0});

  SetDkp("NEW456");
  TRun r = Cli("plu send " + file + " --resume");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "result: -2\nmessage: cannot resume: the interrupted send went to the register with DKP 'OLD123' "
            "(model 0), this one has DKP 'NEW456' (model 0); nothing was sent\n");

  SetDkp("OLD123");
  // Only PLU 24's price changes, enough to make the range digest differ while the DKP matches.
  Write("plu.txt", Rows(23) + "124\tTovar 24\t1.60\t2\t3\r\n");
  r = Cli("plu send " + file + " --resume");
  EXPECT_EQ(r.out, "result: -2\nmessage: cannot resume: " + file +
                       " changed since the interrupted send of PLUs 1..24; nothing was sent\n");
  EXPECT_TRUE(PluRequests().empty());
  EXPECT_TRUE(std::filesystem::exists(file + ".resume")) << "kept for the table it belongs to";

  std::filesystem::remove(file + ".resume");
  reg_.ClearRequests();
  // With no resume file, nothing is sent, and combining --resume with a range is a usage error.
  r = Cli("plu send " + file + " --resume");
  EXPECT_EQ(r.out, "result: -2\nmessage: no interrupted send of " + file + " to resume; nothing was sent\n");
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_EQ(Cli("plu send " + file + " --resume --from 9").status, 2);
}

TEST_F(CliTable, VerifyListsTheRecordsTheRegisterAltered) {
  // The register keeps PLU 5's price one hundredth higher, department 2's name
  // with another first letter.
  Model([](sim::TRegisterModel& m) {
    // Each wrapper calls the original handler first, then alters the stored record only after a
    // write, marked by a first data byte '1'.
    auto plu = m.Handler(59), dept = m.Handler(49);
    m.Handle(59, [plu](sim::TRegisterModel& mm, const std::string& d) {
      const sim::TAnswer answer = plu(mm, d);
      // plu[4] is PLU 5, and byte 26 is where the price changes by one hundredth.
      if (d[0] == '1') mm.State().plu[4][26] = static_cast<uint8_t>(mm.State().plu[4][26] + 1);
      return answer;
    });
    m.Handle(49, [dept](sim::TRegisterModel& mm, const std::string& d) {
      const sim::TAnswer answer = dept(mm, d);
      if (d[0] == '1') mm.State().departments[1][0] = 'X';
      return answer;
    });
  });
  TRun r = Cli("plu send " + Write("plu.txt", TenRows()) + " --to 16 --model 0 --verify");
  EXPECT_EQ(r.status, 1);
  // Verification covers the whole --to range of 16 PLUs, not only the ten rows in the file.
  EXPECT_EQ(r.out,
            "blocks: 2\ndiffers: PLU 5: price\nresult: -2\n"
            "message: 1 of 16 PLU records in the register differ from what was sent\n");
  r = Cli("dept send " + Write("dept.txt", "Pe\xe8ivo\t2\t1\t12.50\t100.00\r\nM\xe4so\t1\r\n") + " --verify");
  EXPECT_EQ(r.status, 1);
  // All eight departments are compared although the file holds two.
  EXPECT_EQ(r.out,
            "blocks: 1\ndiffers: department 2: name\nresult: -2\n"
            "message: 1 of 8 department records in the register differ from what was sent\n");
}

// The register was read; the file cannot be saved. The script learns it,
// with the file and the reason, and nothing appears on the disk. (A PLU
// read saves the same way, after reading every block.)
TEST_F(CliTable, AReadThatCannotBeSavedFailsAndSaysWhy) {
  // The parent directory does not exist, so saving fails after the register has been read.
  const std::string file = (dir / "gone" / "back.txt").string();
  const TRun r = Cli("dept read " + file);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out.rfind("result: -1\nmessage: ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(file + " sa nepodarilo ulo\xc5\xbei\xc5\xa5: "), std::string::npos) << r.out;
  // A failed save creates no directory either.
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

}  // namespace
}  // namespace orvx
