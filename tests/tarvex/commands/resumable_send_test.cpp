// A PLU send cut by a line that vanishes and resumed against the simulated
// register over a pseudo-terminal, the judgement of a state that no longer
// fits, and the read-back that finds a record the register altered.
#include "tarvex/commands/resumable_send.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tarvex/data/department_table.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/record_codecs.h"
#include "tests/support/register_fixture.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using sim::TRegisterModel;

// Decimal separator handed to every conversion, matching the "n,25" prices that Rows writes.
constexpr char16_t kComma = u',';

// Rows 1..count with a PLU each: EAN 1000 + n, name "Tovar n", price n,25.
TGridTable Rows(int count) {
  TGridTable table(MaxPluCount(kModelDefault), kPluColumns);
  for (int n = 1; n <= count; ++n) {
    table.SetCell(n, kPluEanCol, ZeroPadded(1000 + n, 1));
    table.SetCell(n, kPluNameCol, u"Tovar " + ZeroPadded(n, 1));
    table.SetCell(n, kPluPriceCol, ZeroPadded(n, 1) + u",25");
    table.SetCell(n, kPluDeptCol, u"3");
  }
  return table;
}

// Builds the wire record that row n of `table` should become on the register, through the same
// row, text and encoding steps the send uses, so Stored can be compared with it byte for byte. A
// failed encoding fails the test and leaves the record zeroed.
sim::TWireRecord Wire(const TGridTable& table, int n) {
  sim::TWireRecord r{};
  EXPECT_TRUE(EncodePluRecord(PluToRecordText(*RowToPlu(table, n, kComma)), r.data()));
  return r;
}

class ResumableSend : public testing::TRegisterFixture {
 protected:
  // PLU n lives at index n - 1 of the model's PLU array.
  sim::TWireRecord Stored(int n) {
    return Model([&](TRegisterModel& m) { return m.State().plu[static_cast<size_t>(n - 1)]; });
  }
  // Each PLU request: 'r' or 'w' and the block number.
  std::vector<std::pair<char, int>> PluRequests() const {
    std::vector<std::pair<char, int>> out;
    for (const auto& r : reg_.Requests()) {
      // Only command 59 carries PLU blocks. Data byte 0 being '1' marks a write, and bytes 1 and 2
      // give the block big-endian, so bytes 0x00 0x64 read as block 100.
      if (r.cmd != 59) continue;
      const auto* d = reinterpret_cast<const uint8_t*>(r.data.data());
      out.push_back({d[0] == '1' ? 'w' : 'r', d[1] << 8 | d[2]});
    }
    return out;
  }
  // The adapter plugged in again: a new line to the same register.
  void Reconnect() {
    // The link is closed before the simulator stops. The restarted simulator has a new device
    // path, which kPort must point at before OpenLink. Clearing the requests leaves only what the
    // resumed send asks for.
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

TEST_F(ResumableSend, CutByAVanishingLineGoesOnFromTheFirstBlockNotAcknowledged) {
  // A short wait for the answer that never comes.
  TLinkTiming timing = Link.Timing();
  // With a 300 ms cap, the write that the vanished line never answers fails quickly.
  timing.timeout_cap_ms = 300;
  Link.SetTiming(timing);
  // Every PLU 1..40 first holds row 40's record, so any slot the send must not touch can still be
  // recognised afterwards.
  const sim::TWireRecord old = Wire(Rows(40), 40);
  Model([&](TRegisterModel& m) {
    for (size_t i = 0; i < 40; ++i) m.State().plu[i] = old;
    m.State().dkp = "0000000000123456";
  });
  TRegisterKey key;
  // The DKP and model read here are what the state file is tied to; JudgeResumePoint compares them
  // later.
  ASSERT_EQ(ReadRegisterKey(key), 0);
  EXPECT_EQ(key.dkp, u"0000000000123456");
  EXPECT_EQ(key.model, kModelDefault);
  reg_.ClearRequests();

  // PLUs 3..37: blocks 0 and 4 in part. The line goes at the write of block 2.
  const TGridTable table = Rows(40);
  const std::filesystem::path state_file = dir / "plu.txt.resume";
  // Eight PLUs go per block, so 3..37 spans blocks 0..4, with block 0 (3..8) and block 4 (33..37)
  // only partly covered; those two are read first. Four plain answers serve r0, r4, w0 and w1, and
  // the fifth request, w2, gets the vanishing shape.
  for (int i = 0; i < 4; ++i) reg_.QueueShape({});
  sim::TAnswerShape gone;
  gone.vanish = true;
  reg_.QueueShape(gone);
  TKeptSend sent = SendPluRangeKeepingState(table, 3, 37, kComma, key, state_file, nullptr, {});
  EXPECT_NE(sent.transfer.result, 0);
  // Only w0 and w1 were acknowledged before the cut.
  EXPECT_EQ(sent.transfer.blocks_written, 2);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 0}, {'r', 4}, {'w', 0}, {'w', 1}, {'w', 2}}));
  ASSERT_TRUE(reg_.Vanished());

  Reconnect();
  // The saved block 1 is register block 1, the last write acknowledged. The next one, register
  // block 2, is the third of the send's five blocks 0..4.
  const TResumePoint point = JudgeResumePoint(LoadPluSendState(state_file), table, key);
  ASSERT_EQ(point.verdict, TResumeVerdict::kReady);
  EXPECT_EQ(point.state.block, 1);
  EXPECT_EQ(point.BlockNumber(), 3);
  EXPECT_EQ(point.BlockCount(), 5);
  std::vector<int> steps;
  // The range 1..1 given here is not used; the send follows the state's 3..37.
  sent = SendPluRangeKeepingState(table, 1, 1, kComma, key, state_file, &point,
                                  [&](int done, int total) { steps.push_back(done * 10 + total); });
  ASSERT_EQ(sent.transfer.result, 0);
  EXPECT_EQ(sent.transfer.blocks_written, 3);
  EXPECT_EQ(PluRequests(), (Requests{{'r', 4}, {'w', 2}, {'w', 3}, {'w', 4}}))
      << "the state's range; the block read before the cut is read again, the written ones not";
  // Each step is encoded as done * 10 + total: four steps out of four, covering the reread of
  // block 4 and the writes of blocks 2, 3 and 4.
  EXPECT_EQ(steps, (std::vector<int>{14, 24, 34, 44}));
  // PLUs 1, 2 and 38..40 must still hold the old record, which shows the reread partial blocks
  // went back unchanged.
  for (int n = 1; n <= 40; ++n) EXPECT_EQ(Stored(n), n >= 3 && n <= 37 ? Wire(table, n) : old) << n;
  EXPECT_FALSE(std::filesystem::exists(state_file)) << "removed once the send completed";
}

TEST_F(ResumableSend, AStateWithEveryBlockAcknowledgedOnlyGoesAway) {
  const TGridTable table = Rows(16);
  const TRegisterKey key{u"1", kModelDefault};
  const std::filesystem::path state_file = dir / "t.resume";
  // The fields are the DKP, model, first and last PLU, the digest of rows 1..16, and block 1.
  // Block 1 is the last of the range's blocks 0 and 1, so nothing is left to write.
  SavePluSendState(state_file, {key.dkp, key.model, 1, 16, TableRangeDigest(table, 1, 16), 1});
  const TResumePoint point = JudgeResumePoint(LoadPluSendState(state_file), table, key);
  ASSERT_EQ(point.verdict, TResumeVerdict::kReady);
  const TKeptSend sent = SendPluRangeKeepingState(table, 1, 16, kComma, key, state_file, &point, {});
  EXPECT_EQ(sent.transfer.result, 0);
  // Not even a read is sent.
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(state_file));
}

TEST(ResumePoint, RefusedForAnotherRegisterOrAChangedTable) {
  testing::TempDir dir;
  const TGridTable table = Rows(100);
  const TRegisterKey key{u"0000000000123456", kModelDefault};
  const std::filesystem::path path = dir / "plu.txt.resume";
  // Range 9..100 covers register blocks 1..12, and the state marks block 4 as acknowledged.
  SavePluSendState(path, {key.dkp, key.model, 9, 100, TableRangeDigest(table, 9, 100), 4});
  const TPluSendStateFile found = LoadPluSendState(path);

  // Row 8 lies outside the digested range 9..100 and row 100 inside it, so only the change to row
  // 100 alters the verdict.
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
  // After acknowledged block 4, register block 5 comes next. Because the range starts at block 1,
  // it is also the fifth block of the send.
  EXPECT_EQ(JudgeResumePoint(found, table, key).BlockNumber(), 5)
      << "block 5 of the send is register block 5";

  EXPECT_EQ(JudgeResumePoint(LoadPluSendState(dir / "none"), table, key).verdict, TResumeVerdict::kNoState);
  // Overwrites the state file with only a first line and nothing after it, which loads as
  // unreadable.
  std::ofstream(path, std::ios::binary) << "ORVX PLU SEND 9\r\n";
  EXPECT_EQ(JudgeResumePoint(LoadPluSendState(path), table, key).verdict, TResumeVerdict::kUnreadable);
}

TEST_F(ResumableSend, VerifyListsTheRecordsTheRegisterAltered) {
  // The register keeps PLU 5's price one hundredth higher and PLU 12's
  // department 4 instead of 3.
  Model([](TRegisterModel& m) {
    // The plain handler is kept and still answers each request. After every write (data byte 0 is
    // '1'), the model alters byte 26 of PLU 5 and sets byte 27 of PLU 12 to 4, so the register
    // holds something other than what was sent.
    auto plain = m.Handler(59);
    m.Handle(59, [plain](TRegisterModel& mm, const std::string& d) {
      const sim::TAnswer answer = plain(mm, d);
      if (d[0] == '1') {
        mm.State().plu[4][26] = static_cast<uint8_t>(mm.State().plu[4][26] + 1);
        mm.State().plu[11][27] = 4;
      }
      return answer;
    });
  });
  const TGridTable table = Rows(12);  // rows 13..16 empty
  // Rows 1..16 fill blocks 0 and 1 whole, so they are written without being read.
  ASSERT_EQ(SendPluRange(table, 1, 16, kComma, {}).result, 0);
  reg_.ClearRequests();
  std::vector<int> steps;
  TVerification check = VerifyPluRange(table, 1, 16, kComma, [&](int done, int) { steps.push_back(done); });
  EXPECT_EQ(check.result, 0);
  EXPECT_EQ(check.differences, (std::vector<TRecordDifference>{{5, {kPluPriceCol}}, {12, {kPluDeptCol}}}));
  // Verification only reads, with one request and one progress step per block.
  EXPECT_EQ(PluRequests(), (Requests{{'r', 0}, {'r', 1}}));
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));

  // PLUs 5 and 12 lie outside 6..11, so their alterations are not reported.
  check = VerifyPluRange(table, 6, 11, kComma, {});
  EXPECT_TRUE(check.differences.empty()) << "PLUs outside the range are not compared";
}

TEST_F(ResumableSend, VerifyOfDepartmentsListsTheAlteredOnes) {
  TGridTable table(kDepartmentRows, kDepartmentColumns);
  table.SetCell(3, kDeptNameCol, u"Mäso");
  table.SetCell(3, kDeptTaxCol, u"2");
  table.SetCell(3, kDeptUnitPriceCol, u"4,20");
  ASSERT_EQ(SendDepartments(table, kComma).result, 0);
  EXPECT_TRUE(VerifyDepartments(table, kComma).differences.empty());

  Model([](TRegisterModel& m) {
    // Index 2 is row 3, whose byte 0 lies in the name. Index 7 is row 8, whose byte 18 is the tax
    // index; an empty row is sent with index 1, so writing 2 makes it differ.
    m.State().departments[2][0] = 'N';
    m.State().departments[7][18] = 2;
  });
  const TVerification check = VerifyDepartments(table, kComma);
  EXPECT_EQ(check.result, 0);
  EXPECT_EQ(check.differences, (std::vector<TRecordDifference>{{3, {kDeptNameCol}}, {8, {kDeptTaxCol}}}));
}

}  // namespace
}  // namespace orvx
