// The exports against the simulated register, loaded and called the way a
// foreign program does: by name, with plain C types only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "online/online.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/shared_library.h"
#include "tests/online/fixtures.h"
#include "tests/support/register_fixture.h"

namespace {

// Each call of OnTransfer appends one entry of (total, current, status); a test clears the list
// before the transfer it checks.
std::vector<std::vector<int32_t>> g_transfers;
// The library calls this through a plain function pointer, so it must use the ONLINE_CALL
// convention and plain C types.
void ONLINE_CALL OnTransfer(int32_t total, int32_t current, int32_t status) {
  g_transfers.push_back({total, current, status});
}

class AbiOnRegister : public orvx::testing::TRegisterFixture {
 protected:
  AbiOnRegister() : TRegisterFixture(orvx::sim::TModelKind::kDefault, orvx::testing::TLinkAtStart::kClosed) {}

  // Runs once per suite. The program directory and the C locale are set before the library is
  // opened. Both objects live on the heap so they last across every test; the library is deleted
  // before its home directory is removed.
  static void SetUpTestSuite() {
    home_ = new fixtures::TempDir;
    orvx::SetEnvironmentValue("ORVX_PROGRAM_DIR", home_->path().string());
    orvx::SetEnvironmentValue("LC_ALL", "C");
    library_ = new orvx::TSharedLibrary;
    ASSERT_TRUE(library_->Open(ONLINE_LIBRARY)) << library_->LastError();
  }
  static void TearDownTestSuite() {
    delete library_;
    delete home_;
    orvx::RemoveEnvironmentValue("ORVX_PROGRAM_DIR");
  }
  void SetUp() override {
    ASSERT_TRUE(library_->IsOpen());
    TRegisterFixture::SetUp();
    const std::string port = "COM" + std::to_string(kPort);
    // Every test starts configured for port COM<kPort>, the name under which the register fixture
    // is reached.
    Get<void(ONLINE_CALL*)(int32_t, int32_t, int32_t, const char*)>("__Config")(300, 1, 9600, port.c_str());
  }
  void TearDown() override {
    // The link is closed through the export before the fixture stops the register.
    Get<void(ONLINE_CALL*)()>("__Close")();
    TRegisterFixture::TearDown();
  }

  template <class F>
  static F Get(const char* name) {
    // A missing export fails the test with its name but is still returned, as a null pointer cast
    // to F.
    void* f = library_->Find(name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
  }
  static void Open() { Get<void(ONLINE_CALL*)()>("__Open")(); }
  // Only a result of exactly 1 counts as active.
  static bool Active() { return Get<TOnlineBool(ONLINE_CALL*)()>("__Active")() == 1; }
  static int32_t Execute(int32_t id, const std::string& data, uint8_t* out) {
    return Get<int32_t(ONLINE_CALL*)(int32_t, int32_t, const uint8_t*, uint8_t*)>("__Execute")(
        id, static_cast<int32_t>(data.size()), reinterpret_cast<const uint8_t*>(data.data()), out);
  }

  static inline orvx::TSharedLibrary* library_ = nullptr;
  static inline fixtures::TempDir* home_ = nullptr;
  fixtures::TempDir dir;
};

TEST_F(AbiOnRegister, ExecuteWritesTheAnswerIntoTheCallersBuffer) {
  uint8_t out[1100];
  // 0xEE marks every byte the call has not written, so the checks can see where the answer ends.
  std::fill(std::begin(out), std::end(out), 0xEE);
  EXPECT_EQ(Execute(99, "", out), -2);  // before __Open
  EXPECT_EQ(out[0], 0xEE);
  Open();
  ASSERT_TRUE(Active());
  ASSERT_EQ(Execute(99, "", out), 1);
  EXPECT_EQ(std::string(out, out + 10), "O001012026");
  EXPECT_EQ(out[10], 0xEE);

  // The journal block's answer is marked with a C0 behind it.
  const std::string request = "AA020000101209912310";
  const auto answer = Model([&](orvx::sim::TRegisterModel& m) {
    // Running the request on a copy gives the expected answer while leaving the register that
    // serves the library untouched.
    orvx::sim::TRegisterModel copy = m;  // the real one answers the request itself
    return copy.Execute(95, request);
  });
  const std::string expected = "O0" + answer.data;
  ASSERT_EQ(Execute(97, request, out), 1);
  EXPECT_EQ(std::string(out, out + expected.size()), expected);
  // The answer is followed by a single 0xC0 and nothing more.
  EXPECT_EQ(out[expected.size()], 0xC0);
  EXPECT_EQ(out[expected.size() + 1], 0xEE);
}

TEST_F(AbiOnRegister, TheLogKeepsPasswordsOutAndCloseClosesTwice) {
  const std::string log = (dir / "commands.log").string();
  Get<void(ONLINE_CALL*)(const char*)>("__Setlogfilename")(log.c_str());
  Open();
  uint8_t out[64];
  ASSERT_EQ(Execute(35, "47150926", out), 1);
  // The empty name stops logging before the file is read.
  Get<void(ONLINE_CALL*)(const char*)>("__Setlogfilename")("");
  const std::string text = fixtures::ReadText(dir / "commands.log");
  EXPECT_EQ(text.find("47150926"), std::string::npos) << text;
  // The password is replaced by asterisks, both where it was sent and in the answer lines.
  EXPECT_NE(text.find("***\r\nReceive:2***\r\nRe:1\r\n"), std::string::npos) << text;

  auto close = Get<void(ONLINE_CALL*)()>("__Close");
  // A second close of an already closed link also takes at least 500 ms and leaves it inactive.
  for (int i = 0; i < 2; ++i) {
    const int64_t start = orvx::TickMs();
    close();
    EXPECT_GE(orvx::TickMs() - start, 500);
    EXPECT_FALSE(Active());
  }
}

TEST_F(AbiOnRegister, TransfersReportThroughTheCallersFunctions) {
  auto state = Get<int32_t(ONLINE_CALL*)()>("__GetECRState");
  // The state is -1 before the link is opened and 1 after.
  EXPECT_EQ(state(), -1);
  Open();
  EXPECT_EQ(state(), 1);
  EXPECT_TRUE(Active());

  fixtures::WriteFile(dir / "plu.txt", fixtures::ToBytes("1\t123\tBREAD\t1.20\t1\t0\r\n"));
  g_transfers.clear();
  const std::string plu = (dir / "plu.txt").string();
  EXPECT_EQ(Get<int32_t(ONLINE_CALL*)(const char*, TTransferProc)>("__DownLoadPLU")(plu.c_str(), OnTransfer),
            0);
  // A one-row file gives exactly one progress report: total 1, current 1, status 1.
  EXPECT_EQ(g_transfers, (std::vector<std::vector<int32_t>>{{1, 1, 1}}));
  const auto record = Model([](orvx::sim::TRegisterModel& m) { return m.State().plu[0]; });
  // The name lies at bytes 7 to 11 of the first PLU record the register stored.
  EXPECT_EQ(std::string(record.begin() + 7, record.begin() + 12), "BREAD");
  EXPECT_TRUE(Active());
}

}  // namespace
