// A simulated register on a pseudo-terminal, reachable as COM<kPort> - where
// every integration test of the link, the command set, the CLI and the
// windows starts. The program's link is opened on it unless the test wants
// the port for itself. Error boxes are captured instead of printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_paths.h"
#include "sim/simulated_register.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/link/link.h"

namespace orvx::testing {

// Whether the fixture opens the program's link on the register.
enum class TLinkAtStart { kOpen, kClosed };

class TRegisterFixture : public ::testing::Test {
 protected:
  // The COM number the fixture claims through ORVX_COM<n>.
  static constexpr int kPort = 42;

  explicit TRegisterFixture(sim::TModelKind kind = sim::TModelKind::kDefault,
                            TLinkAtStart link = TLinkAtStart::kOpen)
      : reg_(kind), open_link_(link == TLinkAtStart::kOpen) {}

  void SetUp() override {
    ASSERT_TRUE(reg_.Start()) << reg_.LastError();
    SetComPortDevice(kPort, reg_.DevicePath());
    previous_reporter_ = SetDeviceErrorReporter(
        [this](int32_t code, const std::u16string& text) { shown_errors_.push_back({code, text}); });
    if (open_link_) {
      ASSERT_EQ(OpenLink(kPort), 0) << LastErrorText;
    }
  }

  void TearDown() override {
    if (open_link_) CloseLink();
    reg_.Stop();
    SetDeviceErrorReporter(previous_reporter_);
  }

  // Runs `f` on the register's model while it is held still.
  template <typename F>
  auto Model(F&& f) {
    return reg_.WithModel(std::forward<F>(f));
  }
  sim::TRegisterState State() {
    return reg_.WithModel([](sim::TRegisterModel& m) { return m.State(); });
  }
  // Command codes of the requests that reached the register.
  std::vector<int> Commands() const {
    std::vector<int> out;
    for (const auto& r : reg_.Requests()) out.push_back(r.cmd);
    return out;
  }

  struct TShownError {
    int32_t code;
    std::u16string text;
  };

  sim::TSimulatedRegister reg_;
  std::vector<TShownError> shown_errors_;

 private:
  bool open_link_;
  TDeviceErrorReporter previous_reporter_;
};

// Drops the link's pauses for a scope: tests of transfers of hundreds of
// blocks would otherwise spend 100 ms before each request doing nothing.
class TLinkPausesOff {
 public:
  TLinkPausesOff() : previous_(Link.Timing()) {
    TLinkTiming none = previous_;
    none.send_pause_ms = none.reopen_pause_ms = 0;
    Link.SetTiming(none);
  }
  ~TLinkPausesOff() { Link.SetTiming(previous_); }
  TLinkPausesOff(const TLinkPausesOff&) = delete;
  TLinkPausesOff& operator=(const TLinkPausesOff&) = delete;

 private:
  TLinkTiming previous_;
};

// The same on the ORV model.
class TOrvRegisterFixture : public TRegisterFixture {
 protected:
  TOrvRegisterFixture() : TRegisterFixture(sim::TModelKind::kOrv) {}
};

}  // namespace orvx::testing
