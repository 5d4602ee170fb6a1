// The register fixture as the library sees it: the register is "COM42" by
// name, the library's messages are captured, and the files it writes into
// the host program's directory (DEBUG.LOG) land in a temporary directory.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "online/common/library_messages.h"
#include "platform/clock.h"
#include "tests/online/fixtures.h"
#include "tests/support/register_fixture.h"

namespace online::testing {

class TLibraryFixture : public orvx::testing::TRegisterFixture {
 protected:
  TLibraryFixture() : TRegisterFixture(orvx::sim::TModelKind::kDefault, orvx::testing::TLinkAtStart::kClosed) {}

  void SetUp() override {
    TRegisterFixture::SetUp();
    setenv("ORVX_PROGRAM_DIR", program_dir_.path().c_str(), 1);
    previous_sink_ = SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    SetMessageSink(previous_sink_);
    unsetenv("ORVX_PROGRAM_DIR");
    TRegisterFixture::TearDown();
  }

  static std::string PortName() { return "COM" + std::to_string(kPort); }
  std::filesystem::path DebugLog() const { return program_dir_ / "DEBUG.LOG"; }
  // Frames of the block transport that reached the register.
  std::vector<orvx::sim::TBlockTraffic> Frames() const { return reg_.BlockTraffic(); }

  // What `read` gives once it holds at least `count` items (at most a second
  // later): when an operation ends without an answer to its last bytes, the
  // register's thread may still be taking them in.
  template <typename F>
  static auto SeenAtLeast(size_t count, F read) {
    for (int64_t start = orvx::TickMs(); read().size() < count && orvx::TickMs() - start < 1000;) {
      orvx::SleepMs(2);
    }
    return read();
  }

  fixtures::TempDir program_dir_;
  std::vector<std::string> messages_;

 private:
  TMessageSink previous_sink_;
};

}  // namespace online::testing
