// What the PLU transfers cost beyond what the line imposes, as ratios
// measured in one run against the simulated register paced at 9600 bit/s:
// a send of PLUs 1..400 (50 blocks) and a read of the same 50 blocks, each
// against its limit - every request and answer byte at 960 bytes per second
// plus the link's fixed pause before each request (goal <= 1.05 for both).
// It also times the load and the save of a full 5000-row table file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_paths.h"
#include "sim/simulated_register.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"

namespace {

using namespace orvx;

constexpr int kPort = 9;
constexpr int kPlus = 400;
constexpr int kBlocks = kPlus / 8;
constexpr double kLineBytesPerSecond = 9600 / 10.0;
constexpr char16_t kComma = u',';

// A table whose rows 1..rows hold a PLU in every column.
TGridTable FilledTable(int rows) {
  TGridTable table(rows, kPluColumns);
  for (int r = 1; r <= rows; ++r) {
    table.SetCell(r, kPluEanCol, ZeroPadded(8588000000000LL + r, 13));
    table.SetCell(r, kPluNameCol, u"Tovar č. " + ZeroPadded(r, 4));
    table.SetCell(r, kPluPriceCol, ZeroPadded(r % 1000, 1) + u",90");
    table.SetCell(r, kPluDeptCol, ZeroPadded(r % 8 + 1, 1));
    table.SetCell(r, kPluStockCol, ZeroPadded(r, 1) + u",500");
  }
  return table;
}

struct TFigures {
  bool ok = false;
  double wall_ms = 0, limit_ms = 0;
};

// Times `transfer` (50 exchanges) and sets its limit from the bytes the
// register took in and sent out meanwhile.
template <typename Transfer>
TFigures Measure(sim::TSimulatedRegister& reg, Transfer&& transfer) {
  const auto before = reg.LineBytes();
  const int64_t t0 = TickUs();
  TFigures f;
  f.ok = transfer() == 0;
  f.wall_ms = (TickUs() - t0) / 1e3;
  const auto after = reg.LineBytes();
  const double wire_s =
      static_cast<double>(after.in - before.in + after.out - before.out) / kLineBytesPerSecond;
  f.limit_ms = wire_s * 1e3 + kBlocks * static_cast<double>(Link.Timing().send_pause_ms);
  return f;
}

double MilliSecondsOf(const std::function<void()>& work) {
  const int64_t t0 = TickUs();
  work();
  return (TickUs() - t0) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const TGridTable full = FilledTable(MaxPluCount(kModelOrv));
  const auto file = dir / "orvx_plu_bench.txt";
  const double save_ms = MilliSecondsOf([&] { SaveGridToFile(full, kPluNameCol, file); });
  TGridTable loaded(MaxPluCount(kModelOrv), kPluColumns);
  const double load_ms = MilliSecondsOf([&] { LoadGridFromFile(loaded, file); });
  std::filesystem::remove(file);
  if (!(loaded == full)) {
    std::fprintf(stderr, "the loaded table differs from the saved one\n");
    return 1;
  }
  std::printf("5000-row table file: save %.1f ms, load %.1f ms\n", save_ms, load_ms);
  std::fflush(stdout);

  sim::TSimulatedRegister reg;
  if (!reg.Start()) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", reg.LastError().c_str());
    return 1;
  }
  reg.SetLinePacing(true);
  SetComPortDevice(kPort, reg.DevicePath());
  if (OpenLink(kPort) != 0) {
    std::fprintf(stderr, "cannot open the link: %s\n", LastErrorText.c_str());
    return 1;
  }
  const TGridTable table = FilledTable(MaxPluCount(kModelDefault));
  const TFigures send = Measure(reg, [&] { return SendPluRange(table, 1, kPlus, kComma, {}).result; });
  std::vector<TPlu> plus;
  const TFigures read = Measure(reg, [&] { return ReadPluBlocks(0, kBlocks, plus, {}).result; });
  CloseLink();
  reg.Stop();
  if (!send.ok || !read.ok || plus.size() != kPlus) {
    std::fprintf(stderr, "a transfer failed\n");
    return 1;
  }
  std::printf(
      "plu send ratio %.4f (%.0f ms against a limit of %.0f ms, %d blocks at 9600 bit/s; goal <= 1.05)\n",
      send.wall_ms / send.limit_ms, send.wall_ms, send.limit_ms, kBlocks);
  std::printf(
      "plu read ratio %.4f (%.0f ms against a limit of %.0f ms, %d blocks at 9600 bit/s; goal <= 1.05)\n",
      read.wall_ms / read.limit_ms, read.wall_ms, read.limit_ms, kBlocks);
  return 0;
}
