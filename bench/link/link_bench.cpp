// How much the link costs beyond what the register and the protocol impose:
//  (a) CPU time of the calling thread over wall time, for exchanges whose
//      answer comes 200 ms after the request - waiting must not spin;
//  (b) an exchange's own time beyond the fixed 100 ms pause when the
//      answer comes at once.
// Runs against the simulated register on a pseudo-terminal; prints figures.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/host_paths.h"
#include "sim/simulated_register.h"
#include "tarvex/link/zelto.h"

namespace {

constexpr int kPort = 211;

}  // namespace

int main() {
  using namespace orvx;
  sim::TSimulatedRegister reg;
  if (!reg.Start()) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", reg.LastError().c_str());
    return 1;
  }
  SetComPortDevice(kPort, reg.DevicePath());
  TZelto link;
  link.SetPortNumber(kPort);
  link.Open();
  const uint8_t data[] = "bench";

  // (a) answers 200 ms late
  sim::TAnswerShape late;
  late.delay_ms = 200;
  reg.SetDefaultShape(late);
  constexpr int kSlow = 10;
  const int64_t cpu0 = ThreadCpuUs();
  const int64_t wall0 = TickUs();
  for (int i = 0; i < kSlow; ++i) {
    if (link.ExecCommand(96, data, 5, 12500) != 0) return 1;
  }
  const double cpu = (ThreadCpuUs() - cpu0) / 1e3;
  const double wall = (TickUs() - wall0) / 1e3;

  // (b) answers at once
  reg.SetDefaultShape({});
  constexpr int kFast = 40;
  std::vector<double> overhead;
  for (int i = 0; i < kFast; ++i) {
    const int64_t t0 = TickUs();
    if (link.ExecCommand(96, data, 5, 12500) != 0) return 1;
    overhead.push_back((TickUs() - t0) / 1e3 - link.Timing().send_pause_ms);
  }
  std::sort(overhead.begin(), overhead.end());
  const double median = overhead[overhead.size() / 2];

  std::printf("link (a) cpu/wall over %d exchanges answered after 200 ms: %.4f (goal < 0.02)\n", kSlow,
              cpu / wall);
  std::printf("link (b) exchange time beyond the 100 ms pause, immediate answer: median %.3f ms, max %.3f ms "
              "(goal: median < 2 ms)\n",
              median, overhead.back());
  return 0;
}
