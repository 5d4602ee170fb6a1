// What the library's transports cost beyond what the line and the protocol
// impose, as ratios measured in one run:
//  (a) a firmware download of a 256 KiB image into the simulated loader with
//      the line paced at 115200 bit/s, against the wire limit: every byte
//      sent and received at its line rate (11,520 bytes per second; the
//      wake-up and pulse bursts go at 4800 bit/s and the connection request
//      at the loader's 9600) plus the download's fixed waits (goal <= 1.05);
//  (b) how late a library wait ends after the answer's last byte arrived,
//      the median against the 100 ms poll step (goal <= 0.05);
//  (c) CPU time of the calling thread over wall time during (a) (goal <= 0.02).
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "online/programmer/u_programme.h"
#include "online/transports/lumo_ibus_comm.h"
#include "platform/clock.h"
#include "platform/pseudo_terminal.h"
#include "sim/simulated_register.h"

namespace {

constexpr size_t kImageSize = 256 * 1024;
constexpr size_t kFrameSize = 301;
constexpr size_t kBurstBytes = 3 * 64;  // two wake-up bursts and a pulse
constexpr double kBurstSpeed = 4800;
constexpr int kWakeRounds = 41;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct TDownloadFigures {
  bool complete = false;
  double wall_ms = 0, cpu_ms = 0, limit_ms = 0;
};

TDownloadFigures PacedDownload() {
  using namespace online;
  orvx::sim::TSimulatedRegister reg;
  TDownloadFigures out;
  if (!reg.Start()) return out;
  reg.SetLinePacing(true);
  const std::string boot = reg.WithModel([](auto& m) { return m.State().loader.boot_area; });
  const auto image = std::filesystem::temp_directory_path() / "orvx_transport_bench.bin";
  {
    std::string bytes = boot;
    for (size_t i = bytes.size(); i < kImageSize; ++i) bytes += static_cast<char>(i * 131 >> 3);
    std::ofstream(image, std::ios::binary) << bytes;
  }
  TUProgramme programmer;  // the real waits
  programmer.CommName = reg.DevicePath();
  programmer.BaudRate = tbr115200;
  programmer.RetryInterval = 500;
  programmer.Retrycount = 5;
  programmer.FileName = image;
  programmer.Onstatusevent = [&](TUProgramme&, const TUProgrammeEventAge& e) { out.complete = e.Status == 1; };

  const double cpu0 = ThreadCpuMs();
  const int64_t wall0 = orvx::TickUs();
  programmer.Open();
  programmer.Run();
  programmer.Close();
  out.wall_ms = (orvx::TickUs() - wall0) / 1e3;
  out.cpu_ms = ThreadCpuMs() - cpu0;
  std::filesystem::remove(image);

  // Bytes on the wire: ten bits each at the speed they went at.
  double wire_s = kBurstBytes * 10 / kBurstSpeed;
  for (const auto& f : reg.BlockTraffic()) wire_s += (kFrameSize + (f.reply != 0 ? 1 : 0)) * 10.0 / f.speed;
  const TProgrammerTiming waits;
  out.limit_ms = wire_s * 1e3 + waits.bus.wake_pause_ms + waits.page_pause_ms;
  return out;
}

// A peer that answers every block 20 ms after it came in, noting when its
// acknowledgement left; the library's wait should end right after.
double MedianWakeUpMs() {
  orvx::PseudoTerminal peer;
  if (!peer.Create()) return -1;
  online::TLumoIBusComm bus;
  bus.CommName = peer.DevicePath();
  bus.RetryInterval = 1000;
  bus.SetRetryCount(0);
  if (!bus.Open()) return -1;
  std::atomic<int64_t> answered_us{0};
  std::thread answerer([&] {
    for (int i = 0; i < kWakeRounds; ++i) {
      uint8_t buf[kFrameSize];
      size_t have = 0;
      while (have < kFrameSize) {
        size_t got = 0;
        if (!peer.Read(buf, kFrameSize - have, got, 2'000'000) || got == 0) return;
        have += got;
      }
      orvx::SleepMs(20);
      const uint8_t ack = 0x02;
      answered_us = orvx::TickUs();
      peer.Write(&ack, 1);
    }
  });
  std::vector<double> late_ms;
  for (int i = 0; i < kWakeRounds; ++i) {
    if (!bus.SendBlock(0x0F, static_cast<uint16_t>(16 + i))) break;
    late_ms.push_back((orvx::TickUs() - answered_us) / 1e3);
  }
  answerer.join();
  bus.Close();
  if (late_ms.size() != kWakeRounds) return -1;
  std::sort(late_ms.begin(), late_ms.end());
  return late_ms[late_ms.size() / 2];
}

}  // namespace

int main() {
  const double wake_ms = MedianWakeUpMs();
  if (wake_ms < 0) {
    std::fprintf(stderr, "wake-up measurement failed\n");
    return 1;
  }
  std::printf("library wake-up ratio %.4f (median %.3f ms after the answer's last byte over the %lld ms poll "
              "step; goal <= 0.05)\n",
              wake_ms / online::kPollStepMs, wake_ms, static_cast<long long>(online::kPollStepMs));
  std::fflush(stdout);

  const TDownloadFigures d = PacedDownload();
  if (!d.complete) {
    std::fprintf(stderr, "the paced download did not complete\n");
    return 1;
  }
  std::printf("firmware download ratio %.4f (%.0f ms against a wire limit of %.0f ms, 256 KiB at 115200 bit/s; "
              "goal <= 1.05)\n",
              d.wall_ms / d.limit_ms, d.wall_ms, d.limit_ms);
  std::printf("firmware download cpu/wall %.4f (calling thread; goal <= 0.02)\n", d.cpu_ms / d.wall_ms);
  return 0;
}
