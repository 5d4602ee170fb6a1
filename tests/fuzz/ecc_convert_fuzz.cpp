// Raw journal dumps: length groups, records and page codes from anywhere.
// The mapped source and the read path must agree on every byte they write
// and every notice they give, whatever the dump holds.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "online/common/callback_slots.h"
#include "online/journal/ecc_control.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

struct TRun {
  bool ok = false;
  std::string target;
  std::vector<int32_t> notices;  // counts, and percentages as total * 1000 + current, in order
};

std::vector<int32_t>* recording = nullptr;

void ONLINE_CALL RecordCount(int32_t value) { recording->push_back(value); }
void ONLINE_CALL RecordPercent(int32_t total, int32_t current) { recording->push_back(total * 1000 + current); }

TRun Convert(const std::filesystem::path& in, uint64_t start, bool mapped) {
  auto& files = fuzz::Files();
  const auto out = files.Output(mapped ? "mapped" : "read");
  std::filesystem::remove(out);
  online::TECCControl ecc;
  ecc.MapSources = mapped;
  TRun run;
  recording = &run.notices;
  online::CallbackSlots().Count = RecordCount;
  online::CallbackSlots().Percent = RecordPercent;
  run.ok = ecc.EccConvert(in, out, start);
  online::CallbackSlots() = {};
  std::ifstream file(out, std::ios::binary);
  run.target.assign(std::istreambuf_iterator<char>(file), {});
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto in = fuzz::Files().Input(data, size);
  for (const uint64_t start : {uint64_t{0}, uint64_t{40}}) {
    const TRun read = Convert(in, start, false);
    const TRun mapped = Convert(in, start, true);
    if (read.ok != mapped.ok || read.target != mapped.target || read.notices != mapped.notices) std::abort();
  }
  return 0;
}
