// The STX/ETX link against the simulated register over a real
// pseudo-terminal: streams collected into files with their progress calls,
// damaged and oversized frames refused, silence before and during a stream,
// a line that goes away, and the debug trace. Waits are short.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "online/common/callback_slots.h"
#include "online/transports/eth_fp_comm.h"
#include "platform/clock.h"
#include "sim/text_uploads.h"
#include "tests/online/library_fixture.h"

namespace online {
namespace {

using orvx::sim::TTextFaults;

// A global because the progress slot takes a plain function with no context; SetUp clears it for
// each test.
std::vector<std::pair<int32_t, int32_t>> g_progress;

// Records (current, total) in the order the callback passes them.
void ONLINE_CALL RecordProgress(int32_t current, int32_t total) { g_progress.emplace_back(current, total); }

// The first three journal documents: two receipts and the first Z report.
const std::string kThreeDocuments = "S0001000100029999" "3";

class TextLinkTest : public testing::TLibraryFixture {
 protected:
  void SetUp() override {
    TLibraryFixture::SetUp();
    g_progress.clear();
    CallbackSlots().Progress = RecordProgress;
    link.CommName = PortName();
    link.RetryInterval = 300;
    // The link is opened once per test; tests that need quicker timing lower RetryInterval
    // afterwards.
    ASSERT_TRUE(link.Open());
  }
  void TearDown() override {
    // Closed before the progress slot is emptied, so no progress call can reach a null slot while
    // closing.
    link.Close();
    CallbackSlots().Progress = nullptr;
    TLibraryFixture::TearDown();
  }

  // What the register streams for a request, frame by frame.
  std::vector<std::string> Expected(const std::string& request) {
    // Taken from the same model state the simulated register streams from, so the expectation
    // follows whatever state a test sets.
    return Model([&](auto& m) { return orvx::sim::UploadTexts(m.State(), request); });
  }
  static std::string Joined(const std::vector<std::string>& texts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += texts[i];
    return out;
  }
  bool Request(const std::string& text, bool clear = true) {
    // clear is passed through: true starts the file afresh, false appends the new data to what is
    // already there.
    return link.SendRequest(File(), TEthFpComm::BuildTextFrame(text), clear);
  }
  std::filesystem::path File() const { return program_dir_ / "upload.txt"; }
  // The PC's ACKs and NAKs once the register has seen `count` of them.
  std::string Controls(size_t count) const {
    // The register's thread may still be taking in the last ACK or NAK when the request returns,
    // so this waits for at least count of them.
    return SeenAtLeast(count, [&] { return reg_.TextControls(); });
  }

  TEthFpComm link;
};

TEST_F(TextLinkTest, DataFramesAreCollectedIntoTheFileWithAProgressCallEach) {
  const auto texts = Expected(kThreeDocuments);
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_TRUE(Request(kThreeDocuments));
  EXPECT_EQ(fixtures::ReadText(File()), Joined(texts, 3));
  EXPECT_EQ(link.FrameCount(), 3);
  // One call per data frame with current counting frames and total fixed at 4096, then a closing
  // call with current equal to total.
  EXPECT_EQ(g_progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 4096}, {2, 4096}, {3, 4096}, {4096, 4096}}));
  EXPECT_EQ(reg_.TextRequests(), (std::vector<std::string>{kThreeDocuments}));
  // One ACK per data frame and one more for the end frame.
  EXPECT_EQ(Controls(4), "AAAA");  // three data frames and the end frame
}

TEST_F(TextLinkTest, AFrameWithoutClearIsAppendedToTheDataBefore) {
  ASSERT_TRUE(Request("QORA"));
  ASSERT_TRUE(Request("Z000001000001", false));
  EXPECT_EQ(fixtures::ReadText(File()), Joined(Expected("QORA"), 1) + Joined(Expected("Z000001000001"), 1));
  // FrameCount covers only the latest request, which streamed a single frame.
  EXPECT_EQ(link.FrameCount(), 1);
}

TEST_F(TextLinkTest, DamagedAndOversizedFramesAreRefusedAndStoredOnceWhenSentAgain) {
  const auto texts = Expected(kThreeDocuments);
  for (const bool oversized : {false, true}) {
    TTextFaults faults;
    (oversized ? faults.oversized_frame : faults.bad_checksum_frame) = 2;
    reg_.SetTextFaults(faults);
    // Controls accumulate over both passes, so each pass looks only at what it added.
    const size_t before = reg_.TextControls().size();
    ASSERT_TRUE(Request(kThreeDocuments)) << oversized;
    EXPECT_EQ(fixtures::ReadText(File()), Joined(texts, 3)) << oversized;
    // Frame 2 is refused once with a NAK and accepted when sent again, which the file confirms by
    // holding every text exactly once.
    EXPECT_EQ(Controls(before + 5).substr(before), "ANAAA") << oversized;
  }
}

TEST_F(TextLinkTest, SilenceInTheMiddleGetsRetryCountNaksAndKeepsWhatCame) {
  TTextFaults faults;
  faults.silent_from_frame = 2;
  reg_.SetTextFaults(faults);
  link.SetRetryCount(3);
  link.RetryInterval = 60;
  EXPECT_FALSE(Request(kThreeDocuments));
  // One ACK for frame 1, then one NAK per retry while the register stays silent.
  EXPECT_EQ(Controls(4), "ANNN");
  // A request that has already produced data is not sent again.
  EXPECT_EQ(reg_.TextRequests().size(), 1u);  // data had started: no second request
  EXPECT_EQ(fixtures::ReadText(File()), Joined(Expected(kThreeDocuments), 1));
}

TEST_F(TextLinkTest, ALostFrameIsAskedForAgain) {
  TTextFaults faults;
  faults.drop_frame = 2;
  reg_.SetTextFaults(faults);
  link.RetryInterval = 60;
  ASSERT_TRUE(Request(kThreeDocuments));
  // The lost frame is noticed after RetryInterval and asked for with a NAK; the resent copy
  // completes the stream.
  EXPECT_EQ(Controls(5), "ANAAA");
  EXPECT_EQ(fixtures::ReadText(File()), Joined(Expected(kThreeDocuments), 3));
}

TEST_F(TextLinkTest, AnUnansweredRequestIsSentRetryCountTimesAndAnEmptyFileWritten) {
  for (const bool refuse : {false, true}) {
    TTextFaults faults;
    (refuse ? faults.refuse : faults.silent) = true;
    reg_.SetTextFaults(faults);
    // Written beforehand to show that a failed request empties the file rather than leaving its
    // old contents.
    fixtures::WriteFile(File(), fixtures::ToBytes("old"));
    const size_t before = reg_.TextRequests().size();
    link.RetryInterval = 40;
    const int64_t start = orvx::TickMs();
    EXPECT_FALSE(Request("QORA")) << refuse;
    // At least five full waits of 40 ms, one per unanswered send.
    EXPECT_GE(orvx::TickMs() - start, 5 * 40);
    // Five requests reach the register whether it refuses or stays silent.
    EXPECT_EQ(SeenAtLeast(before + 5, [&] { return reg_.TextRequests(); }).size() - before, 5u) << refuse;
    EXPECT_EQ(fixtures::ReadText(File()), "") << refuse;
  }
}

TEST_F(TextLinkTest, WithRetryCountZeroNothingIsSentOrWritten) {
  link.SetRetryCount(0);
  EXPECT_FALSE(Request("QORA"));
  // With zero retries not even a first request goes out, and the file is never created.
  EXPECT_TRUE(reg_.TextRequests().empty());
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(TextLinkTest, ALineThatGoesAwayEndsTheStreamAtOnceAndKeepsWhatCame) {
  TTextFaults faults;
  faults.vanish_at_frame = 2;
  reg_.SetTextFaults(faults);
  link.RetryInterval = 2000;
  const int64_t start = orvx::TickMs();
  EXPECT_FALSE(Request(kThreeDocuments));
  // RetryInterval is 2000, so ending sooner shows the stream stops on the vanished line, not by
  // waiting.
  EXPECT_LT(orvx::TickMs() - start, 2000);
  EXPECT_EQ(fixtures::ReadText(File()), Joined(Expected(kThreeDocuments), 1));
}

TEST_F(TextLinkTest, CloseRewritesTheDebugTraceEvenWhenNeverOpened) {
  ASSERT_TRUE(Request("QORA"));
  link.Close();
  const std::string log = fixtures::ReadText(DebugLog());
  // The trace starts with the written request as hex bytes, each followed by a blank; received
  // data and the single ACK 06 follow on their own lines.
  EXPECT_EQ(log.rfind("Write:02 51 4F 52 41 03 ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nReceive:02 4F 52 56 58 "), std::string::npos);
  EXPECT_NE(log.find("\r\nWrite:06 \r\n"), std::string::npos);

  TEthFpComm never_opened;
  // Close on a link that was never opened still rewrites DEBUG.LOG, emptying the trace the first
  // link left.
  never_opened.Close();
  EXPECT_EQ(fixtures::ReadText(DebugLog()), "");
}

}  // namespace
}  // namespace online
