// Thousands of exchanges of the command set against the simulated register,
// each answer shaped by a random fault of its fault injection: a run that long
// finds what single tests do not - an answer that leaks into the next
// exchange, a descriptor or buffer not given back. After each exchange the
// result must be the one the fault implies; at the end no descriptor may be
// left over and the resident memory may not have grown beyond 1 MiB since
// the first thousand exchanges.
//
//   soak [EXCHANGES] [SEED]      prints: soak: N exchanges, M mismatches, fd leak K, rss growth X KiB
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_paths.h"
#include "platform/process_stats.h"
#include "sim/simulated_register.h"
#include "tarvex/commands/block_commands.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/link/link.h"

namespace {

using namespace orvx;

constexpr int kPort = 213;
// Short waits, so thousands of silent answers take minutes: every answer
// within kTimeoutMs, the line quiet after kQuietUs without a byte, chatter
// far denser than that.
constexpr uint32_t kTimeoutMs = 80;
constexpr int64_t kQuietUs = 8'000;
constexpr int64_t kChatterUs = 250;
constexpr int kMemoryFrom = 1000;
constexpr int32_t kNoAnswer = -5;
constexpr int64_t kMemoryGrowthLimit = 1 << 20;

// One command function of the set, with the answer it leaves: a read's
// answer bytes, or the in/out text.
struct TCommand {
  const char* name;
  std::function<int32_t(std::string& answer)> run;
  bool answer_is_stable;  // the same whenever read (the clock is not)
};

std::string Bytes(const uint8_t* data, size_t n) { return std::string(reinterpret_cast<const char*>(data), n); }

// Runs `read` with a cleared answer buffer of the size reads are promised.
std::function<int32_t(std::string&)> Read(int32_t (*read)(uint8_t*)) {
  return [read](std::string& answer) {
    uint8_t buf[1016] = {};
    const int32_t r = read(buf);
    answer = Bytes(buf, sizeof buf);
    return r;
  };
}

// Runs an in/out function on a copy of `request`; what it leaves is the answer.
std::function<int32_t(std::string&)> InOut(int32_t (*transfer)(char*), std::string request) {
  return [transfer, request](std::string& answer) {
    std::vector<char> buf(1024, '\0');
    std::memcpy(buf.data(), request.data(), request.size());
    const int32_t r = transfer(buf.data());
    answer.assign(buf.data(), buf.size());
    return r;
  };
}

std::vector<TCommand> CommandSet() {
  return {
      {"hardware status", Read(ReadHardwareStatus), true},
      {"software status", Read(ReadSoftwareStatus), false},
      {"last update", Read(ReadLastUpdate), true},
      {"header", Read(ReadHeader), true},
      {"footer", Read(ReadFooter), true},
      {"tax rates", Read(ReadTaxRates), true},
      {"PLU block read", InOut([](char* t) { return TransferPluBlock(t); }, "00012" + std::string(408, '0')), true},
      {"departments read", InOut([](char* t) { return TransferDepartments(t); }, "0" + std::string(320, '0')),
       true},
      {"header line", [](std::string&) { return SetHeaderLine(2, "SOAK"); }, true},
      {"display text", [](std::string&) { return DisplayText(0, 1, "soak"); }, true},
      {"display clear", [](std::string&) { return DisplayControl(6); }, true},
      {"clear error", [](std::string&) { return ClearDeviceError(); }, true},
  };
}

enum class TFault {
  kNone, kChunks, kDelay, kNoiseBefore, kNoiseAfter,  // the answer still arrives
  kSilence, kTruncated, kChecksum, kPacketNumber, kIdentifier, kStatus, kChatter, kVanish,
};

struct TFaultKind {
  TFault fault;
  const char* name;
  int weight;
  int32_t result;  // 0: the result of a clean exchange
  bool sent;       // whether the request reaches the register
  // A line that hangs up is silence to the serial layer until a read fails:
  // the exchange ends as a failed port or as no answer in time.
  int32_t or_result = 0;
};

constexpr TFaultKind kFaults[] = {
    {TFault::kNone, "none", 25, 0, true},
    {TFault::kChunks, "chunks", 10, 0, true},
    {TFault::kDelay, "delay", 8, 0, true},
    {TFault::kNoiseBefore, "noise before", 8, 0, true},
    {TFault::kNoiseAfter, "noise after", 8, 0, true},
    {TFault::kSilence, "silence", 5, kNoAnswer, true},
    {TFault::kTruncated, "truncated", 5, kNoAnswer, true},
    {TFault::kChecksum, "checksum", 7, -6, true},
    {TFault::kPacketNumber, "packet number", 7, -7, true},
    {TFault::kIdentifier, "identifier", 5, -8, true},
    {TFault::kStatus, "status", 5, -9, true},
    {TFault::kChatter, "chatter", 4, -10, false},
    {TFault::kVanish, "line vanishes", 3, -1, true, kNoAnswer},
};

sim::TBytes Noise(std::mt19937& rng) {
  sim::TBytes noise(1 + rng() % 24);
  for (auto& b : noise) {
    b = static_cast<uint8_t>(rng());
    if (b == 0xC0) b = 0x55;  // a delimiter would open a frame of its own
  }
  return noise;
}

// The answer shape of `fault`; chatter is set on the register instead.
sim::TAnswerShape Shape(TFault fault, std::mt19937& rng) {
  sim::TAnswerShape s;
  switch (fault) {
    case TFault::kChunks:
      s.chunk_size = 16 + rng() % 48;
      s.chunk_delay_ms = 1;
      break;
    case TFault::kDelay: s.delay_ms = static_cast<int64_t>(rng() % (kTimeoutMs / 3)); break;
    case TFault::kNoiseBefore: s.before = Noise(rng); break;
    case TFault::kNoiseAfter: s.after = Noise(rng); break;
    case TFault::kSilence: s.silent = true; break;
    case TFault::kTruncated: s.truncate_to = 1 + rng() % 6; break;  // no answer frame is shorter than 8
    case TFault::kChecksum: s.bad_checksum = true; break;
    case TFault::kPacketNumber: s.wrong_packet_no = true; break;
    case TFault::kIdentifier: s.wrong_identifier = true; break;
    case TFault::kStatus: s.status = 'X'; break;
    case TFault::kVanish: s.vanish = true; break;
    case TFault::kNone:
    case TFault::kChatter: break;
  }
  return s;
}

const TFaultKind& PickFault(std::mt19937& rng) {
  int total = 0;
  for (const auto& f : kFaults) total += f.weight;
  int pick = static_cast<int>(rng() % static_cast<unsigned>(total));
  for (const auto& f : kFaults) {
    if (pick < f.weight) return f;
    pick -= f.weight;
  }
  return kFaults[0];
}

class TSoak {
 public:
  explicit TSoak(uint32_t seed) : rng_(seed) {}

  bool Start() {
    if (!reg_.Start()) {
      std::fprintf(stderr, "soak: no pseudo-terminal: %s\n", reg_.LastError().c_str());
      return false;
    }
    TLinkTiming timing;
    timing.send_pause_ms = timing.reopen_pause_ms = 0;
    timing.quiet_us = kQuietUs;
    timing.timeout_cap_ms = kTimeoutMs;
    Link.SetTiming(timing);
    return Reconnect();
  }

  // Each command once on a clean line: what every fault that lets the
  // answer through must give again. The register's own refusals (an error
  // number) are answers like any other; a failure of the link is not.
  bool TakeBaseline() {
    for (const auto& c : commands_) {
      std::string answer;
      baseline_.push_back({c.run(answer), answer});
      if (baseline_.back().result < 0) {
        std::fprintf(stderr, "soak: %s fails on a clean line: %d\n", c.name, baseline_.back().result);
        return false;
      }
    }
    reg_.ClearRequests();
    return true;
  }

  // One exchange under a random fault; false on a mismatch.
  bool Exchange(int n) {
    const size_t which = rng_() % commands_.size();
    const TCommand& command = commands_[which];
    const TFaultKind& fault = PickFault(rng_);
    const bool chatter = fault.fault == TFault::kChatter;
    if (chatter) {
      const uint64_t out = reg_.LineBytes().out;
      reg_.SetChatter(kChatterUs);
      while (reg_.LineBytes().out < out + 8) SleepMs(1);  // the noise has begun
      reg_.TakeLongestChatterGapUs();
    } else {
      reg_.QueueShape(Shape(fault.fault, rng_));
    }
    std::string answer;
    const int32_t result = command.run(answer);
    // A loaded host can hold the register's thread up for longer than the
    // link waits for a quiet line: the line was then quiet, and the link may
    // rightly have sent into it. The chattering register answers nothing.
    const bool fell_quiet = chatter && reg_.TakeLongestChatterGapUs() >= kQuietUs;
    reg_.SetChatter(0);
    const size_t reached = reg_.Requests().size();
    reg_.ClearRequests();
    if (fell_quiet) {
      ++chatter_stalls_;
      if (result == kNoAnswer && reached == 1) return true;
    }

    const TOutcome& clean = baseline_[which];
    const int32_t expected = fault.result == 0 ? clean.result : fault.result;
    const bool expected_result = result == expected || (fault.or_result != 0 && result == fault.or_result);
    bool ok = expected_result && reached == (fault.sent ? 1u : 0u);
    if (ok && fault.result == 0 && command.answer_is_stable) ok = answer == clean.answer;
    if (!ok) Report(n, command, fault, result, expected, reached, answer != clean.answer);
    if (fault.fault == TFault::kVanish && !ComeBack()) return false;
    return ok;
  }

  // Exchanges under chatter whose line fell quiet all the same.
  int ChatterStalls() const { return chatter_stalls_; }

  // The line back, as when the adapter is plugged in again.
  bool ComeBack() {
    CloseLink();
    reg_.Stop();
    if (!reg_.Start()) return false;
    return Reconnect();
  }

 private:
  struct TOutcome {
    int32_t result;
    std::string answer;
  };

  bool Reconnect() {
    SetComPortDevice(kPort, reg_.DevicePath());
    const int32_t r = OpenLink(kPort);
    if (r != 0) std::fprintf(stderr, "soak: the link does not open: %d %s\n", r, LastErrorText.c_str());
    return r == 0;
  }

  void Report(int n, const TCommand& c, const TFaultKind& f, int32_t result, int32_t expected, size_t reached,
              bool answer_differs) {
    if (++reported_ > 10) return;
    std::fprintf(stderr, "soak: exchange %d, %s under %s: result %d (expected %d), %zu requests reached%s\n", n,
                 c.name, f.name, result, expected, reached, answer_differs ? ", answer differs" : "");
  }

  std::mt19937 rng_;
  sim::TSimulatedRegister reg_;
  std::vector<TCommand> commands_ = CommandSet();
  std::vector<TOutcome> baseline_;
  int reported_ = 0;
  int chatter_stalls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int exchanges = argc > 1 ? std::atoi(argv[1]) : 10'000;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 14;
  if (exchanges < 1) {
    std::fprintf(stderr, "usage: soak [EXCHANGES] [SEED]\n");
    return 2;
  }
  std::fprintf(stderr, "soak: seed %u\n", seed);
  TSoak soak(seed);
  if (!soak.Start() || !soak.TakeBaseline()) return 1;
  const int fds_at_start = OpenDescriptorCount();
  int64_t memory_from = ResidentBytes();
  int mismatches = 0;
  for (int n = 1; n <= exchanges; ++n) {
    if (!soak.Exchange(n)) ++mismatches;
    if (n == std::min(kMemoryFrom, exchanges)) memory_from = ResidentBytes();
  }
  const int fd_leak = OpenDescriptorCount() - fds_at_start;
  const int64_t growth = ResidentBytes() - memory_from;
  CloseLink();
  if (soak.ChatterStalls() > 0) {
    std::fprintf(stderr, "soak: the chatter stalled in %d exchanges; the line was quiet then\n",
                 soak.ChatterStalls());
  }
  std::printf("soak: %d exchanges, %d mismatches, fd leak %d, rss growth %lld KiB\n", exchanges, mismatches,
              fd_leak, static_cast<long long>(growth / 1024));
  return mismatches == 0 && fd_leak == 0 && growth <= kMemoryGrowthLimit ? 0 : 1;
}
