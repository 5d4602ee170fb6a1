// A simulated register on a pseudo-terminal, reachable as COM<kPort>.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "sim/simulated_register.h"

namespace orvx {

class SimulatedRegisterTest : public ::testing::Test {
 protected:
  static constexpr int kPort = 201;

  void SetUp() override {
    ASSERT_TRUE(sim.Start()) << sim.LastError();
    setenv(("ORVX_COM" + std::to_string(kPort)).c_str(), sim.DevicePath().c_str(), 1);
  }
  void TearDown() override { sim.Stop(); }

  sim::TSimulatedRegister sim;
};

}  // namespace orvx
