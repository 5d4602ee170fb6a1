// The PLU and department transfers against the simulated register over a
// pseudo-terminal: which blocks go, what the register holds afterwards, that
// a failure leaves nothing half done that the caller did not ask for, that a
// send cut by a vanishing line goes on where it stopped, and that the
// read-back finds a record the register altered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tarvex/commands/block_commands.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/commands/resumable_send.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/record_codecs.h"
#include "tests/support/register_fixture.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using sim::TAnswer;
using sim::TRegisterModel;

// Decimal separator for every price conversion, matching cells such as "n,50" and "12,50".
constexpr char16_t kComma = u',';

// The wire record of a 51-character record text.
sim::TWireRecord Wire(const std::u16string& text) {
  // If the text does not encode, the test fails through EXPECT_TRUE and the zeroed record is
  // returned.
  sim::TWireRecord r{};
  EXPECT_TRUE(EncodePluRecord(text, r.data()));
  return r;
}

std::u16string OldRecord(int n) {
  // Nine zeros and a five-digit number form a 14-digit code; for n = 1 the read test sees its last
  // 13 digits as "0000000090001". A 16-character name follows, then the price field that reads
  // back as 100, one more digit and ten zeros, 51 characters in all.
  return u"000000000" + ZeroPadded(90000 + n, 5) + u"Pôvodné PLU     " + u"0000000100" + u"1" + u"0000000000";
}

class TableProcedures : public testing::TRegisterFixture {
 protected:
  // PLUs 1..count hold the records OldRecord(n).
  void StoreOldPlus(int count) {
    Model([&](TRegisterModel& m) {
      // PLU n goes to index n - 1. Slots past count keep whatever the model already held.
      for (int n = 1; n <= count; ++n) m.State().plu[static_cast<size_t>(n - 1)] = Wire(OldRecord(n));
    });
  }
  sim::TWireRecord Stored(int n) {
    return Model([&](TRegisterModel& m) { return m.State().plu[static_cast<size_t>(n - 1)]; });
  }
  // Rows 1..count with a PLU each: EAN 1000 + n, name "Nové n", price n,50.
  static TGridTable NewRows(int count) {
    // The table has the model's full row count, 3000 as the read test shows. Rows past count stay
    // empty.
    TGridTable table(MaxPluCount(kModelDefault), kPluColumns);
    for (int n = 1; n <= count; ++n) {
      table.SetCell(n, kPluEanCol, ZeroPadded(1000 + n, 1));
      table.SetCell(n, kPluNameCol, u"Nové " + ZeroPadded(n, 1));
      table.SetCell(n, kPluPriceCol, ZeroPadded(n, 1) + u",50");
      table.SetCell(n, kPluDeptCol, u"2");
    }
    return table;
  }
  static sim::TWireRecord NewRecord(const TGridTable& table, int n) {
    // The record the send should store for row n, built by the same conversions so that
    // comparisons are byte for byte.
    return Wire(PluToRecordText(*RowToPlu(table, n, kComma)));
  }
  // Each PLU request: 'r' or 'w' and the block number.
  std::vector<std::pair<char, int>> PluRequests() const {
    std::vector<std::pair<char, int>> out;
    for (const auto& r : reg_.Requests()) {
      // Only command 59 carries PLU blocks. Data byte 0 being '1' means a write and anything else
      // a read; bytes 1 and 2 give the block big-endian.
      if (r.cmd != 59) continue;
      const auto* d = reinterpret_cast<const uint8_t*>(r.data.data());
      out.push_back({d[0] == '1' ? 'w' : 'r', d[1] << 8 | d[2]});
    }
    return out;
  }
  // Command 59 refused with `error` for block `block`, answered as before otherwise.
  void FailPluBlock(int block, int error) {
    Model([=](TRegisterModel& m) {
      auto plain = m.Handler(59);
      m.Handle(59, [=](TRegisterModel& mm, const std::string& d) {
        // The block is decoded as in PluRequests. Only that block gets TAnswer::Error(error);
        // every other request still reaches the handler saved in plain.
        const int b = static_cast<uint8_t>(d[1]) << 8 | static_cast<uint8_t>(d[2]);
        return b == block ? TAnswer::Error(error) : plain(mm, d);
      });
    });
  }

  // The adapter plugged in again: a new line to the same register.
  void Reconnect() {
    // Closing the link before stopping the simulator, then pointing kPort at the new device path
    // before OpenLink, models a replugged adapter. Clearing the requests means only the resumed
    // send is seen.
    CloseLink();
    reg_.Stop();
    ASSERT_TRUE(reg_.Start()) << reg_.LastError();
    SetComPortDevice(kPort, reg_.DevicePath());
    ASSERT_EQ(OpenLink(kPort), 0) << LastErrorText;
    reg_.ClearRequests();
  }

  using Requests = std::vector<std::pair<char, int>>;
  testing::TLinkPausesOff no_pauses;
  testing::TempDir dir;
};

TEST_F(TableProcedures, RangeOneToNineWritesTwoBlocksAndKeepsTheRestOfTheSecond) {
  // With eight PLUs per block, 1..9 covers block 0 whole and block 1 only at PLU 9. Block 1 is
  // therefore read first, so that PLUs 10..16 can be written back as they were.
  StoreOldPlus(16);
  const TGridTable table = NewRows(9);
  std::vector<std::pair<int, int>> steps;
  const TTableTransfer out = SendPluRange(table, 1, 9, kComma, [&](int done, int total) {
    steps.push_back({done, total});
  });
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.blocks_written, 2);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 1}, {'w', 0}, {'w', 1}}))
      << "the part-covered block is read first";
  // Three steps out of three: the read of block 1 and the two writes.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Stored(n), NewRecord(table, n)) << n;
  for (int n = 10; n <= 16; ++n) EXPECT_EQ(Stored(n), Wire(OldRecord(n))) << n;
}

TEST_F(TableProcedures, RangeThreeToTenTouchesNothingOutsideIt) {
  StoreOldPlus(24);
  // Range 3..10 covers block 0 (PLUs 1..8) and block 1 (PLUs 9..16) only in part, so both blocks
  // are read before either is written.
  const TGridTable table = NewRows(24);
  const TTableTransfer out = SendPluRange(table, 3, 10, kComma, {});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.blocks_written, 2);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 0}, {'r', 1}, {'w', 0}, {'w', 1}}));
  for (int n = 1; n <= 24; ++n) {
    EXPECT_EQ(Stored(n), n >= 3 && n <= 10 ? NewRecord(table, n) : Wire(OldRecord(n))) << n;
  }
}

TEST_F(TableProcedures, WholeBlocksGoUnreadUnderTheirOwnNumbers) {
  const TGridTable table = NewRows(3000);
  // Range 17..32 is exactly blocks 2 and 3, so nothing is read.
  const TTableTransfer out = SendPluRange(table, 17, 32, kComma, {});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(PluRequests(), (Requests{{'w', 2}, {'w', 3}}));
  EXPECT_EQ(Stored(17), NewRecord(table, 17));
  // Slots the model never stored hold kEmptySlotByte throughout. PLUs 16 and 33, on either side of
  // the range, must still do so.
  sim::TWireRecord empty_slot;
  empty_slot.fill(kEmptySlotByte);
  EXPECT_EQ(Stored(16), empty_slot) << "untouched";
  EXPECT_EQ(Stored(33), empty_slot) << "untouched";
}

TEST_F(TableProcedures, NothingGoesWhenARowOrAKeptRecordCannot) {
  TGridTable table = NewRows(16);
  // Department "0" in row 12 is refused before any request, so the register sees nothing at all.
  table.SetCell(12, kPluDeptCol, u"0");
  TTableTransfer out = SendPluRange(table, 1, 16, kComma, {});
  EXPECT_EQ(out.result, kResultBadInput);
  EXPECT_EQ(out.refused, 12);
  EXPECT_TRUE(reg_.Requests().empty());

  // PLU 2 holds a department no digit says; a send of 3..8 would have to
  // write it back changed.
  StoreOldPlus(8);
  // Index 1 is PLU 2. Byte 27 holds the department, and 20 cannot be shown as a digit, so reading
  // block 0 for the range 3..8 finds a record that could not be written back unchanged.
  Model([](TRegisterModel& m) { m.State().plu[1][27] = 20; });
  out = SendPluRange(NewRows(8), 3, 8, kComma, {});
  EXPECT_EQ(out.result, kResultBadInput);
  EXPECT_EQ(out.refused, 2);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 0}})) << "read, nothing written";

  // PLU 9 holds a code that is no BCD: written back it would become code 0.
  reg_.ClearRequests();
  StoreOldPlus(16);
  // Index 8 is PLU 9, the first of block 1, which range 10..16 must read and rewrite.
  Model([](TRegisterModel& m) { m.State().plu[8][0] = 0xAB; });
  out = SendPluRange(NewRows(16), 10, 16, kComma, {});
  EXPECT_EQ(out.refused, 9);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 1}}));

  // 3001 lies past the table's 3000 rows.
  EXPECT_EQ(SendPluRange(table, 5, 3001, kComma, {}).result, kResultBadInput) << "beyond the table";
}

TEST_F(TableProcedures, FailedWriteStopsAtItsBlock) {
  // Range 1..24 is blocks 0..2 whole. Block 1 is refused, so w2 is never sent, only block 0 counts
  // as written, and the register's error code becomes the result.
  FailPluBlock(1, sim::kErrPluSpaceFull);
  const TTableTransfer out = SendPluRange(NewRows(24), 1, 24, kComma, {});
  EXPECT_EQ(out.result, sim::kErrPluSpaceFull);
  EXPECT_EQ(out.blocks_written, 1);
  EXPECT_EQ(PluRequests(), (Requests{{'w', 0}, {'w', 1}}));
}

TEST_F(TableProcedures, ReadGivesEveryPluOrNothing) {
  StoreOldPlus(3);
  // PLU 3's department 20 cannot be shown, so PLU 3 is listed in unshown while the read still
  // succeeds.
  Model([](TRegisterModel& m) { m.State().plu[2][27] = 20; });
  std::vector<TPlu> plus;
  int last_step = 0;
  // 375 blocks of eight give the 3000 PLUs. The total stays 375, and the last step reached equals
  // it.
  TTableTransfer out = ReadPluTable(kModelDefault, plus, [&](int done, int total) {
    EXPECT_EQ(total, 375);
    last_step = done;
  });
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(last_step, 375);
  ASSERT_EQ(plus.size(), 3000u);
  EXPECT_EQ(plus[0].code, u"0000000090001") << "the last 13 digits as received";
  EXPECT_EQ(plus[0].price, 100);
  // plus[3] is PLU 4, which was never stored, so its code is empty.
  EXPECT_EQ(plus[3].code, u"") << "an unprogrammed slot";
  EXPECT_EQ(out.unshown, std::vector<int>{3});

  reg_.ClearRequests();
  // Block 100 fails after blocks 0..99 succeed, which makes 101 requests. plus keeps what the
  // first read gave, so a read yields every PLU or none.
  FailPluBlock(100, sim::kErrPluNotFound);
  const std::vector<TPlu> before = plus;
  out = ReadPluTable(kModelDefault, plus, {});
  EXPECT_EQ(out.result, sim::kErrPluNotFound);
  EXPECT_EQ(plus, before);
  EXPECT_EQ(PluRequests().size(), 101u);
}

TEST_F(TableProcedures, DepartmentsGoAndComeBackWhole) {
  TGridTable table(kDepartmentRows, kDepartmentColumns);
  // Only row 1 is filled, and all departments go in one block through command 49.
  table.SetCell(1, kDeptNameCol, u"Pečivo");
  table.SetCell(1, kDeptTaxCol, u"2");
  table.SetCell(1, kDeptSingleCol, u"1");
  table.SetCell(1, kDeptUnitPriceCol, u"12,50");
  table.SetCell(1, kDeptLimitPriceCol, u"100,00");
  TTableTransfer out = SendDepartments(table, kComma);
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(out.blocks_written, 1);

  TGridTable read(kDepartmentRows, kDepartmentColumns);
  out = ReadDepartments(read, kComma);
  ASSERT_EQ(out.result, 0);
  // Every column of row 1 must come back exactly as sent.
  for (int c = 1; c <= kDepartmentColumns; ++c) EXPECT_EQ(read.Cell(1, c), table.Cell(1, c)) << c;
  EXPECT_EQ(read.Cell(2, kDeptTaxCol), u"1") << "an empty row goes as index 1, flag 0";
  EXPECT_EQ(read.Cell(2, kDeptUnitPriceCol), u"0,00");
  EXPECT_EQ(Commands(), (std::vector<int>{49, 49}));

  // A row that cannot go sends nothing; a failed read changes nothing.
  table.SetCell(5, kDeptTaxCol, u"12");
  out = SendDepartments(table, kComma);
  EXPECT_EQ(out.result, kResultBadInput);
  EXPECT_EQ(out.refused, 5);
  // Index 6 is department 7, and byte 18 is its tax index. Tax index 9 cannot be shown, so row 7
  // is listed in unshown with an empty tax cell.
  Model([](TRegisterModel& m) { m.State().departments[6][18] = 9; });  // a tax index no digit says
  out = ReadDepartments(read, kComma);
  EXPECT_EQ(out.unshown, std::vector<int>{7});
  EXPECT_EQ(read.Cell(7, kDeptTaxCol), u"");
  EXPECT_EQ(Commands().size(), 3u);

  Model([](TRegisterModel& m) {
    // Every department read now fails with kErrDataLength, and `read` must stay exactly as it was.
    m.Handle(49, [](TRegisterModel&, const std::string&) { return TAnswer::Error(sim::kErrDataLength); });
  });
  const TGridTable kept = read;
  out = ReadDepartments(read, kComma);
  EXPECT_EQ(out.result, sim::kErrDataLength);
  EXPECT_EQ(read, kept);
}

TEST_F(TableProcedures, CutByAVanishingLineGoesOnFromTheFirstBlockNotAcknowledged) {
  // A short wait for the answer that never comes.
  TLinkTiming timing = Link.Timing();
  // A 300 ms cap makes the unanswered write fail quickly.
  timing.timeout_cap_ms = 300;
  Link.SetTiming(timing);
  // PLUs 1..40 hold distinct old records, so each untouched PLU can be checked individually.
  StoreOldPlus(40);
  Model([&](TRegisterModel& m) { m.State().dkp = "0000000000123456"; });
  TRegisterKey key;
  // The DKP and model read here tie the state file to this register.
  ASSERT_EQ(ReadRegisterKey(key), 0);
  EXPECT_EQ(key.dkp, u"0000000000123456");
  EXPECT_EQ(key.model, kModelDefault);
  reg_.ClearRequests();

  // PLUs 3..37: blocks 0 and 4 in part. The line goes at the write of block 2.
  const TGridTable table = NewRows(40);
  const std::filesystem::path state_file = dir / "plu.txt.resume";
  // Range 3..37 covers blocks 0..4, with blocks 0 and 4 only in part, so those two are read first.
  // Four plain answers serve r0, r4, w0 and w1, and the fifth request, w2, gets no answer.
  for (int i = 0; i < 4; ++i) reg_.QueueShape({});
  sim::TAnswerShape gone;
  gone.vanish = true;
  reg_.QueueShape(gone);
  TKeptSend sent = SendPluRangeKeepingState(table, 3, 37, kComma, key, state_file, nullptr, {});
  EXPECT_NE(sent.transfer.result, 0);
  EXPECT_EQ(sent.transfer.blocks_written, 2);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 0}, {'r', 4}, {'w', 0}, {'w', 1}, {'w', 2}}));
  ASSERT_TRUE(reg_.Vanished());

  Reconnect();
  // The stored block 1 is register block 1, the last write acknowledged. Register block 2 comes
  // next, as the third of the five blocks 0..4.
  const TResumePoint point = JudgeResumePoint(LoadPluSendState(state_file), table, key);
  ASSERT_EQ(point.verdict, TResumeVerdict::kReady);
  EXPECT_EQ(point.state.block, 1);
  EXPECT_EQ(point.BlockNumber(), 3);
  EXPECT_EQ(point.BlockCount(), 5);
  std::vector<int> steps;
  // The range 1..1 passed here is not used; the send follows the state's 3..37.
  sent = SendPluRangeKeepingState(table, 1, 1, kComma, key, state_file, &point,
                                  [&](int done, int total) { steps.push_back(done * 10 + total); });
  ASSERT_EQ(sent.transfer.result, 0);
  EXPECT_EQ(sent.transfer.blocks_written, 3);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 4}, {'w', 2}, {'w', 3}, {'w', 4}}))
      << "the state's range; the block read before the cut is read again, the written ones not";
  // Steps are encoded as done * 10 + total: the reread of block 4, then the writes of blocks 2, 3
  // and 4, four out of four.
  EXPECT_EQ(steps, (std::vector<int>{14, 24, 34, 44}));
  for (int n = 1; n <= 40; ++n) {
    // PLUs 1, 2 and 38..40 keep their old records, so the reread blocks went back unchanged.
    EXPECT_EQ(Stored(n), n >= 3 && n <= 37 ? NewRecord(table, n) : Wire(OldRecord(n))) << n;
  }
  EXPECT_FALSE(std::filesystem::exists(state_file)) << "removed once the send completed";
}

TEST_F(TableProcedures, AStateWithEveryBlockAcknowledgedOnlyGoesAway) {
  const TGridTable table = NewRows(16);
  const TRegisterKey key{u"1", kModelDefault};
  const std::filesystem::path state_file = dir / "t.resume";
  // The fields are the DKP, model, first and last PLU, the digest of rows 1..16, and block 1.
  // Block 1 is the last of blocks 0 and 1, so the resume has nothing left to write.
  SavePluSendState(state_file, {key.dkp, key.model, 1, 16, TableRangeDigest(table, 1, 16), 1});
  const TResumePoint point = JudgeResumePoint(LoadPluSendState(state_file), table, key);
  ASSERT_EQ(point.verdict, TResumeVerdict::kReady);
  const TKeptSend sent = SendPluRangeKeepingState(table, 1, 16, kComma, key, state_file, &point, {});
  EXPECT_EQ(sent.transfer.result, 0);
  // Not even a read is sent.
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(state_file));
}

TEST_F(TableProcedures, ResumeIsRefusedForAnotherRegisterOrAChangedTable) {
  const TGridTable table = NewRows(100);
  const TRegisterKey key{u"0000000000123456", kModelDefault};
  const std::filesystem::path path = dir / "plu.txt.resume";
  // Range 9..100 covers register blocks 1..12, with block 4 acknowledged.
  SavePluSendState(path, {key.dkp, key.model, 9, 100, TableRangeDigest(table, 9, 100), 4});
  const TPluSendStateFile found = LoadPluSendState(path);

  // Row 8 lies outside the digested range 9..100, and row 100 lies inside it.
  TGridTable outside = table, inside = table;
  outside.SetCell(8, kPluPriceCol, u"9,99");
  inside.SetCell(100, kPluPriceCol, u"9,99");
  struct Case {
    const char* legend;
    TGridTable table;
    TRegisterKey key;
    TResumeVerdict verdict;
  };
  const Case cases[] = {
      {"the same table and register", table, key, TResumeVerdict::kReady},
      {"a row outside the range changed", outside, key, TResumeVerdict::kReady},
      {"a row of the range changed", inside, key, TResumeVerdict::kTableChanged},
      {"another DKP", table, {u"0000000000654321", kModelDefault}, TResumeVerdict::kOtherRegister},
      {"another model", table, {key.dkp, kModelOrv}, TResumeVerdict::kOtherRegister},
      {"a table too short for the range", TGridTable(50, kPluColumns), key, TResumeVerdict::kTableChanged},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JudgeResumePoint(found, c.table, c.key).verdict, c.verdict) << c.legend;
  // After block 4, register block 5 comes next. The range starts at block 1, so it is also the
  // send's fifth block.
  EXPECT_EQ(JudgeResumePoint(found, table, key).BlockNumber(), 5)
      << "block 5 of the send is register block 5";

  EXPECT_EQ(JudgeResumePoint(LoadPluSendState(dir / "none"), table, key).verdict, TResumeVerdict::kNoState);
  // Leaves only a first line in the state file, which loads as unreadable.
  std::ofstream(path, std::ios::binary) << "ORVX PLU SEND 9\r\n";
  EXPECT_EQ(JudgeResumePoint(LoadPluSendState(path), table, key).verdict, TResumeVerdict::kUnreadable);
}

TEST_F(TableProcedures, VerifyListsTheRecordsTheRegisterAltered) {
  // The register keeps PLU 5's price one hundredth higher and PLU 12's
  // department 4 instead of 2.
  Model([](TRegisterModel& m) {
    auto plain = m.Handler(59);
    // The plain handler still answers. After each write, the model raises byte 26 of PLU 5 and
    // sets byte 27 of PLU 12 to 4.
    m.Handle(59, [plain](TRegisterModel& mm, const std::string& d) {
      const sim::TAnswer answer = plain(mm, d);
      if (d[0] == '1') {
        mm.State().plu[4][26] = static_cast<uint8_t>(mm.State().plu[4][26] + 1);
        mm.State().plu[11][27] = 4;
      }
      return answer;
    });
  });
  const TGridTable table = NewRows(12);  // rows 13..16 empty
  // Range 1..16 covers blocks 0 and 1 whole, so they are written without being read.
  ASSERT_EQ(SendPluRange(table, 1, 16, kComma, {}).result, 0);
  reg_.ClearRequests();
  std::vector<int> steps;
  TVerification check = VerifyPluRange(table, 1, 16, kComma, [&](int done, int) { steps.push_back(done); });
  EXPECT_EQ(check.result, 0);
  EXPECT_EQ(check.differences, (std::vector<TRecordDifference>{{5, {kPluPriceCol}}, {12, {kPluDeptCol}}}));
  // Verification only reads, with one request and one step per block.
  EXPECT_EQ(PluRequests(), (Requests{{'r', 0}, {'r', 1}}));
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));

  // PLUs 5 and 12 lie outside 6..11.
  check = VerifyPluRange(table, 6, 11, kComma, {});
  EXPECT_TRUE(check.differences.empty()) << "PLUs outside the range are not compared";
}

TEST_F(TableProcedures, VerifyOfDepartmentsListsTheAlteredOnes) {
  TGridTable table(kDepartmentRows, kDepartmentColumns);
  table.SetCell(3, kDeptNameCol, u"Mäso");
  table.SetCell(3, kDeptTaxCol, u"2");
  table.SetCell(3, kDeptUnitPriceCol, u"4,20");
  ASSERT_EQ(SendDepartments(table, kComma).result, 0);
  EXPECT_TRUE(VerifyDepartments(table, kComma).differences.empty());

  Model([](TRegisterModel& m) {
    // Index 2 is row 3, where byte 0 lies in the name. Index 7 is row 8, whose tax index at byte
    // 18 was sent as 1 for an empty row, so 2 differs.
    m.State().departments[2][0] = 'N';
    m.State().departments[7][18] = 2;
  });
  const TVerification check = VerifyDepartments(table, kComma);
  EXPECT_EQ(check.result, 0);
  EXPECT_EQ(check.differences, (std::vector<TRecordDifference>{{3, {kDeptNameCol}}, {8, {kDeptTaxCol}}}));
}

}  // namespace
}  // namespace orvx
