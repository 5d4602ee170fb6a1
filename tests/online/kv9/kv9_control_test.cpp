// The Controller's catalogue exchange against the simulated register over a
// real pseudo-terminal: the kinds of answer (answered, error, damaged then
// good, silence with resends, escaped bytes, split and late answers), the
// command log and what it keeps out, closing, and port names. Waits are short
// and bracket the rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "online/api/exports.h"
#include "online/kv9/catalogue.h"
#include "online/kv9/kv9_frame.h"
#include "platform/clock.h"
#include "sim/framed_protocol.h"
#include "tests/online/kv9/controller_fixture.h"

namespace online {
namespace {

using fixtures::Bytes;
using orvx::sim::TAnswerShape;

// The test names these Ids after the two-digit codes the register receives. Run and Execute take
// the Id, while Commands() and the log show the code: Id 99 goes out as code 96.
constexpr int32_t kLastUpdateId = 99;         // code 96: answers "O0" and the date
constexpr int32_t kServiceLoginId = 35;       // code 01
constexpr int32_t kOwnerLoginId = 62;         // code 51
constexpr int32_t kClerkPasswordId = 36;      // code 50
constexpr int32_t kUploadDepartmentsId = 98;  // code 49
constexpr int32_t kJournalId = 97;            // code 95
const std::string kLastUpdateAnswer = "O001012026";

// An answer shape with the fields `set` sets.
template <typename F>
TAnswerShape Shaped(F set) {
  TAnswerShape shape;
  set(shape);
  return shape;
}

class ControllerTest : public testing::TControllerFixture {
 protected:
  void SetUp() override {
    TControllerFixture::SetUp();
    // A port that does not open stops each test here, before any exchange.
    ASSERT_TRUE(OpenController());
    // Every test logs to commands.log in the program directory unless it sets another name;
    // LogText reads that file.
    api::Setlogfilename(C(), Log().string().c_str());
  }

  std::filesystem::path Log() const { return program_dir_ / "commands.log"; }
  // A log that was never created reads as empty, so a test that expects nothing logged needs no
  // existence check.
  std::string LogText() const { return std::filesystem::exists(Log()) ? fixtures::ReadText(Log()) : ""; }
  int32_t Run(int32_t id, const std::string& data = {}) {
    // The string's chars are passed on as bytes unchanged, so zero bytes and 0xC0 reach Execute as
    // they are.
    return C().Execute(id, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  }
  std::string AnswerText() { return std::string(C().Answer.begin(), C().Answer.end()); }
  static std::string Hex(const Bytes& bytes) {
    std::string out;
    // The hex lines are joined with no separator, the form that the log's Send: entries are
    // compared against.
    for (const auto& line : TSerialChannel::HexLines(bytes.data(), bytes.size(), 0)) out += line;
    return out;
  }
  // The request frame the Controller sends as its `seq`th.
  static Bytes Request(uint8_t seq, const std::string& payload) {
    // This builds the exact wire frame, so comparing the log against it also checks the escaping
    // and the checksum.
    return kv9_frame::BuildRequest(seq, Bytes(payload.begin(), payload.end()));
  }
};

TEST_F(ControllerTest, AnAnswerCompletesTheExchangeAndIsLogged) {
  ASSERT_EQ(Run(kLastUpdateId), 1);
  EXPECT_EQ(AnswerText(), kLastUpdateAnswer);
  ASSERT_EQ(Commands(), (std::vector<int>{96}));
  // A fresh Controller numbers its first request 1.
  EXPECT_EQ(reg_.Requests().front().packet_no, 1);
  // The log has three lines: Send: with the frame in hex, Receive: with the answer's length
  // followed by its text, and Re: with the result.
  EXPECT_EQ(LogText(),
            "Send:" + Hex(Request(1, "96")) + "\r\nReceive:10" + kLastUpdateAnswer + "\r\nRe:1\r\n");

  // An error answer is an answer too.
  ASSERT_EQ(Run(kServiceLoginId, "00000000"), 1);
  // Execute still returns 1, because an error answer is a complete frame.
  EXPECT_EQ(AnswerText(), "E029");
}

TEST_F(ControllerTest, EveryCatalogueCommandIsAnswered) {
  // A null name turns the log off for this loop over every catalogue row.
  api::Setlogfilename(C(), nullptr);
  for (int32_t row = 0; row < kCatalogueCount; ++row) {
    const int32_t id = CatalogueRow(row)->Id;
    ASSERT_EQ(Run(id), 1) << id;
    if (id == TKV9Control::kRecoveryId) continue;  // any byte answers it, and nothing is kept
    // The PLU block's answer keeps the frame from its second identifier byte on, so the status
    // letter sits at index 1, not 0.
    const char status = id == TKV9Control::kPluBlockId ? C().Answer.at(1) : C().Answer.at(0);
    EXPECT_TRUE(status == 'O' || status == 'E') << id;
  }
  // There is exactly one request per row, so no row needed a resend.
  EXPECT_EQ(reg_.Requests().size(), static_cast<size_t>(kCatalogueCount));
}

TEST_F(ControllerTest, SequenceNumbersRunFromOneToNinetyNine) {
  // Starting from 98, the next two requests take 99 and then wrap to 1.
  C().Seq = 98;
  ASSERT_EQ(Run(kLastUpdateId), 1);
  ASSERT_EQ(Run(kLastUpdateId), 1);
  const auto requests = reg_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].packet_no, 99);
  EXPECT_EQ(requests[1].packet_no, 1);
}

TEST_F(ControllerTest, AGoodAnswerAfterADamagedOnePasses) {
  struct Case {
    const char* legend;
    TAnswerShape damaged;
  } cases[] = {
      {"bad checksum", Shaped([](TAnswerShape& s) { s.bad_checksum = true; })},
      {"wrong identifier", Shaped([](TAnswerShape& s) { s.wrong_identifier = true; })},
      {"undefined escape pair", Shaped([](TAnswerShape& s) {
         s.raw = true;
         // DB followed by 41 is not one of the escape pairs the frame tests define, so the whole
         // frame is refused.
         s.raw_bytes = {0xC0, 0x01, 0xAA, 0x55, 0x4F, 0x30, 0xDB, 0x41, 0x00, 0xC0};
       })},
  };
  for (const auto& c : cases) {
    // Each case starts with no log, so the search below sees only this exchange.
    std::filesystem::remove(Log());
    reg_.ClearRequests();
    // The queued shape covers one answer only; the resend gets the register's default, good
    // answer.
    reg_.QueueShape(c.damaged);
    ASSERT_EQ(Run(kLastUpdateId), 1) << c.legend;
    EXPECT_EQ(AnswerText(), kLastUpdateAnswer) << c.legend;
    const auto requests = reg_.Requests();
    ASSERT_EQ(requests.size(), 2u) << c.legend;
    EXPECT_EQ(requests[0].raw, requests[1].raw) << c.legend;  // the identical frame again
    const std::string log = LogText();
    // The refused frame is logged as Receive:0, then the good answer follows, then Retry:1 for the
    // one resend, then Re:1.
    EXPECT_NE(log.find("\r\nReceive:0\r\nReceive:10" + kLastUpdateAnswer + "\r\nRetry:1\r\nRe:1\r\n"),
              std::string::npos)
        << c.legend << "\n"
        << log;
  }
}

TEST_F(ControllerTest, SilenceGetsRetriesResendsEachWaitedOutThenMinusOne) {
  struct Case {
    int32_t retries;
    size_t sends;
  } cases[] = {{0, 1}, {2, 3}};
  for (const auto& c : cases) {
    std::filesystem::remove(Log());
    reg_.ClearRequests();
    reg_.SetDefaultShape(Shaped([](TAnswerShape& s) { s.silent = true; }));
    // A timeout of 150 gives 150/100+1 = 2 steps of 100 ms, so each send takes at least 200 ms;
    // the 500 ms margin bounds the slack.
    api::Config(C(), 150, c.retries, 9600, PortName().c_str());
    const int64_t start = orvx::TickMs();
    EXPECT_EQ(Run(kLastUpdateId), -1);
    const int64_t took = orvx::TickMs() - start;
    // Each send waits Timeout / 100 + 1 steps of 100 ms.
    EXPECT_GE(took, static_cast<int64_t>(c.sends) * 200);
    EXPECT_LT(took, static_cast<int64_t>(c.sends) * 200 + 500);
    // A failed exchange leaves no earlier answer behind.
    EXPECT_TRUE(C().Answer.empty());
    EXPECT_EQ(SeenAtLeast(c.sends, [&] { return reg_.Requests(); }).size(), c.sends);
    // Resends repeat the frame with the same sequence number. So only one Send line appears,
    // followed by one numbered Retry line per resend.
    std::string expected = "Send:" + Hex(Request(C().Seq, "96")) + "\r\n";
    for (size_t n = 1; n < c.sends; ++n) expected += "Retry:" + std::to_string(n) + "\r\n";
    EXPECT_EQ(LogText(), expected + "Re:-1\r\n");
  }
}

TEST_F(ControllerTest, LateSplitAndRenumberedAnswersAreTakenAsTheyCome) {
  struct Case {
    const char* legend;
    TAnswerShape shape;
    size_t sends;
  } cases[] = {
      {"split across reads", Shaped([](TAnswerShape& s) {
         s.chunk_size = 3;
         // A 3-byte chunk every 15 ms makes the answer arrive over several reads.
         s.chunk_delay_ms = 15;
       }),
       1},
      {"another sequence byte", Shaped([](TAnswerShape& s) { s.wrong_packet_no = true; }), 1},
      {"after the first wait", Shaped([](TAnswerShape& s) { s.delay_ms = 350; }), 2},
  };
  // The same timeout of 200 and two retries apply to every case below.
  api::Config(C(), 200, 2, 9600, PortName().c_str());
  for (const auto& c : cases) {
    reg_.ClearRequests();
    reg_.QueueShape(c.shape);
    ASSERT_EQ(Run(kLastUpdateId), 1) << c.legend;
    EXPECT_EQ(AnswerText(), kLastUpdateAnswer) << c.legend;
    // The register takes in the resend once it has sent the late answer.
    EXPECT_EQ(SeenAtLeast(c.sends, [&] { return reg_.Requests(); }).size(), c.sends) << c.legend;
    if (c.sends > 1) orvx::SleepMs(100);  // the answer to the resend comes and goes
  }
}

TEST_F(ControllerTest, EscapedBytesTravelBothWays) {
  const std::string name =
      "A\xC0\xDB"
      "B";
  // The first department's name holds C0 and DB, so the register's answer must escape both.
  Model([&](auto& m) { std::copy(name.begin(), name.end(), m.State().departments[0].begin()); });
  // The request data holds 256 C0 bytes, each escaped on the wire; the register must see them
  // unescaped.
  const std::string read = "0" + std::string(256, '\xC0');
  ASSERT_EQ(Run(kUploadDepartmentsId, read), 1);
  EXPECT_EQ(reg_.Requests().back().data, read);
  EXPECT_EQ(AnswerText().substr(0, 6), "O0" + name);
  // The answer is 2 status bytes plus 256 data bytes, so each escape pair was undone into one
  // byte.
  EXPECT_EQ(C().Answer.size(), 2u + 256u);
}

TEST_F(ControllerTest, TheGenericPluBlockKeepsItsAnswerAsReceived) {
  // A PLU record full of C0 forces escapes into the answer frame.
  Model([](auto& m) { m.State().plu[0].fill(0xC0); });
  const std::string read = std::string("0") + '\0' + '\0' + std::string(256, '\0');
  // The model's own answer to code 59 is the reference; it is framed with the sequence number the
  // Controller used.
  const auto answer = Model([&](auto& m) { return m.Execute(59, read); });
  ASSERT_EQ(Run(TKV9Control::kPluBlockId, read), 1);
  const Bytes frame = orvx::sim::BuildAnswerFrame(C().Seq, answer);
  EXPECT_EQ(C().Answer, Bytes(frame.begin() + 3, frame.end() - 1));  // escapes and checksum still in
}

TEST_F(ControllerTest, AnyByteAnswersRecovery) {
  reg_.QueueShape(Shaped([](TAnswerShape& s) {
    s.raw = true;
    // The register sends a single byte and no frame.
    s.raw_bytes = {0x55};
  }));
  ASSERT_EQ(Run(TKV9Control::kRecoveryId), 1);
  EXPECT_TRUE(C().Answer.empty());
}

TEST_F(ControllerTest, PasswordsNeverReachTheLog) {
  // Each of these Ids carries a password in its request data.
  for (int32_t id : {35, 36, 37, 62, 68, 76}) {
    std::filesystem::remove(Log());
    // This is the sequence number the coming request will take, used to rebuild its frame head.
    const uint8_t seq = kv9_frame::NextSequence(C().Seq);
    const std::string secret = "91827364";
    ASSERT_EQ(Run(id, secret), 1) << id;
    const std::string log = LogText();
    EXPECT_EQ(log.find(secret), std::string::npos) << id << "\n" << log;
    // The log must not show the secret in hex form either; these are its first four chars as the
    // hex dump writes them.
    EXPECT_EQ(log.find("39 31 38 32"), std::string::npos) << id << "\n" << log;
    const Bytes request = Request(seq, "00");
    // Only the first four frame bytes are compared: start delimiter, sequence and identifier.
    // Everything after them is masked.
    const Bytes head(request.begin(), request.begin() + 4);
    EXPECT_EQ(log.rfind("Send:" + Hex(head), 0), 0u) << id;
    // Masked parts show as ***, on the sent data and on the received text alike; the received
    // length is still logged.
    EXPECT_NE(log.find("***\r\nReceive:4***\r\nRe:1\r\n"), std::string::npos) << id << "\n" << log;
  }
  // The clerks' passwords in a read answer stay out as well.
  ASSERT_EQ(Run(kOwnerLoginId, "6827"), 1);
  // The clerk passwords come back in the answer, and the Controller's Answer keeps them. The log
  // shows only the length 54 and ***.
  ASSERT_EQ(Run(kClerkPasswordId, "01" + std::string(13, ' ')), 1);
  EXPECT_EQ(AnswerText().substr(0, 8), "O0739POK");
  EXPECT_EQ(LogText().find("739POK"), std::string::npos);
  EXPECT_NE(LogText().find("Receive:54***"), std::string::npos);
}

TEST_F(ControllerTest, ALogThatCannotBeWrittenNeverFailsTheExchange) {
  // The log's directory does not exist; the exchange still succeeds, and the directory is not
  // created.
  api::Setlogfilename(C(), (program_dir_ / "missing" / "commands.log").string().c_str());
  EXPECT_EQ(Run(kLastUpdateId), 1);
  // A directory in the log's place; a device that is always full.
  std::filesystem::create_directory(program_dir_ / "taken");
  api::Setlogfilename(C(), (program_dir_ / "taken").string().c_str());
  EXPECT_EQ(Run(kLastUpdateId), 1);
  // /dev/full accepts opens but fails every write.
  if (std::filesystem::exists("/dev/full")) {
    api::Setlogfilename(C(), "/dev/full");
    EXPECT_EQ(Run(kLastUpdateId), 1);
    EXPECT_EQ(AnswerText(), kLastUpdateAnswer);
  }
  api::Setlogfilename(C(), "   ");
  EXPECT_EQ(Run(kLastUpdateId), 1);
  api::Setlogfilename(C(), nullptr);
  EXPECT_EQ(Run(kLastUpdateId), 1);
  // Neither the blank name nor the null name fell back to the default log path.
  EXPECT_FALSE(std::filesystem::exists(Log()));
  EXPECT_FALSE(std::filesystem::exists(program_dir_ / "missing"));
}

TEST_F(ControllerTest, OutReceivesTheAnswerAndForTheJournalBlockAMark) {
  // Filling the buffer with 0xEE shows which bytes Execute wrote.
  uint8_t out[1100];
  std::fill(std::begin(out), std::end(out), 0xEE);
  const std::string request = "AA020000101209912310";
  ASSERT_EQ(api::Execute(C(), kJournalId, static_cast<int32_t>(request.size()),
                         reinterpret_cast<const uint8_t*>(request.data()), out),
            1);
  const size_t n = C().Answer.size();
  ASSERT_GT(n, 2u);
  EXPECT_EQ(Bytes(out, out + n), C().Answer);
  // For the journal block, a C0 follows the answer as an end mark, and no byte past it is touched.
  EXPECT_EQ(out[n], 0xC0);
  EXPECT_EQ(out[n + 1], 0xEE);

  std::fill(std::begin(out), std::end(out), 0xEE);
  ASSERT_EQ(api::Execute(C(), kLastUpdateId, 0, nullptr, out), 1);
  EXPECT_EQ(std::string(out, out + 10), kLastUpdateAnswer);
  // Other Ids write the answer alone, with no mark after it.
  EXPECT_EQ(out[10], 0xEE);
}

TEST_F(ControllerTest, UnknownIdsAndAClosedPortGiveMinusTwoAndLeaveOutAlone) {
  uint8_t out[16];
  std::fill(std::begin(out), std::end(out), 0xEE);
  // A null out buffer is accepted for a valid exchange.
  ASSERT_EQ(api::Execute(C(), kLastUpdateId, 0, nullptr, nullptr), 1);
  EXPECT_EQ(api::Execute(C(), 85, 0, nullptr, out), -2);  // 85 is a code, not an Id
  EXPECT_EQ(api::Execute(C(), 0, 0, nullptr, out), -2);
  // Data one byte over the request bound is refused before anything is sent.
  const std::string too_long(kv9_frame::kMaxRequestData + 1, 'x');
  EXPECT_EQ(api::Execute(C(), kLastUpdateId, static_cast<int32_t>(too_long.size()),
                         reinterpret_cast<const uint8_t*>(too_long.data()), out),
            -2);
  api::Close(C());
  EXPECT_FALSE(api::Active(C()));
  EXPECT_EQ(api::Execute(C(), kLastUpdateId, 0, nullptr, out), -2);
  // None of the refused calls wrote into out.
  EXPECT_EQ(Bytes(std::begin(out), std::end(out)), Bytes(16, 0xEE));
  // Only the one accepted exchange reached the register.
  EXPECT_EQ(Commands(), (std::vector<int>{96}));
}

TEST_F(ControllerTest, CloseTwiceIsHarmlessAndPausesEachTime) {
  for (int i = 0; i < 2; ++i) {
    const int64_t start = orvx::TickMs();
    api::Close(C());
    // Each close waits at least the fixture's close pause, even when the port is already closed.
    EXPECT_GE(orvx::TickMs() - start, testing::kTestTiming.close_pause_ms);
    EXPECT_FALSE(api::Active(C()));
  }
  // Open works again after two closes.
  api::Open(C());
  EXPECT_EQ(Run(kLastUpdateId), 1);
}

TEST_F(ControllerTest, PortsAreNamedAsUsersNameThem) {
  struct Case {
    std::string name;
    int32_t speed;
    bool opens;
  } cases[] = {
      {PortName(), 9600, true},
      {"com" + std::to_string(kPort), 19200, true},
      {reg_.DevicePath(), 115200, true},
      {"COM255", 9600, false},  // no such device here
      {"LPT1", 9600, false},
      {PortName(), 0, false},  // never configured
      // The system's serial layer has no 14400 bit/s: the port stays closed.
      {PortName(), 14400, false},
  };
  // The environment variable points COM255 at a path that does not exist, so that case cannot
  // open.
  setenv("ORVX_COM255", (program_dir_ / "no-such-device").c_str(), 1);
  for (const auto& c : cases) {
    api::Close(C());
    api::Config(C(), 200, 0, c.speed, c.name.c_str());
    api::Open(C());
    EXPECT_EQ(api::Active(C()), c.opens) << c.name << " " << c.speed;
    if (c.opens) {
      EXPECT_EQ(Run(kLastUpdateId), 1) << c.name;
    }
  }
  unsetenv("ORVX_COM255");
  EXPECT_TRUE(messages_.empty());  // a port that does not open is not announced
}

TEST_F(ControllerTest, OpeningAnOpenPortKeepsItAndTakesTheNewSpeed) {
  api::Config(C(), 200, 0, 19200, "COM255");
  api::Open(C());
  EXPECT_TRUE(api::Active(C()));  // the name applies after a close
  EXPECT_EQ(Run(kLastUpdateId), 1);
  // The serial layer refuses 14400, so reopening at that speed closes the port that was open.
  api::Config(C(), 200, 0, 14400, PortName().c_str());
  api::Open(C());
  EXPECT_FALSE(api::Active(C()));
  // Both the Controller and the port itself report the port closed.
  EXPECT_FALSE(C().Port.IsOpen());
}

}  // namespace
}  // namespace online
