// A Controller of the test's own on the library fixture's register: the
// waits of the transfers shortened, nothing else changed. It goes before
// the fixture's program directory does, as its last close writes there.
#pragma once

#include <optional>

#include "online/api/exports.h"
#include "online/kv9/kv9_control.h"
#include "tests/online/library_fixture.h"

namespace online::testing {

inline const TKV9Timing kTestTiming = [] {
  TKV9Timing t;
  t.close_pause_ms = 30;
  t.receipt_pause_ms = 10;
  t.text_link_wait_ms = 300;
  t.bus = {60, 30, 50};
  t.programmer = {{60, 30, 50}, 300, 10};
  return t;
}();

class TControllerFixture : public TLibraryFixture {
 protected:
  void SetUp() override {
    TLibraryFixture::SetUp();
    controller_.emplace(program_dir_.path(), TTransferMessages{}, kTestTiming);
  }
  void TearDown() override {
    controller_.reset();
    TLibraryFixture::TearDown();
  }

  TKV9Control& C() { return *controller_; }
  // Configured as the desktop program configures the library, with a short
  // answer wait, and opened; whether the port opened.
  bool OpenController() {
    api::Config(C(), 200, 2, 9600, PortName().c_str());
    api::Open(C());
    return api::Active(C());
  }

 private:
  std::optional<TKV9Control> controller_;
};

}  // namespace online::testing
