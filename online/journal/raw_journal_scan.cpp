#include "online/journal/raw_journal_scan.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace online {
namespace {

// The worker hands records over in batches, and stays at most kDepth batches
// ahead: far enough to keep both threads busy, near enough that what it read
// is still in the cache when it is written.
constexpr size_t kBatchRecords = 8192;
constexpr size_t kBatchBytes = 2 << 20;
constexpr size_t kDepth = 4;

}  // namespace

TRawJournalScan::TRawJournalScan(TSourceFile& in, uint64_t start, bool ahead) : FIn(in) {
  FIn.Seek(start);
  // Records of a file that is not mapped are views of one buffer: checked here.
  if (!ahead || !FIn.IsMapped()) return;
  try {
    FWorker = std::thread(&TRawJournalScan::Work, this);
  } catch (const std::system_error&) {
    // No thread to be had: the records are checked as they are asked for.
  }
}

TRawJournalScan::~TRawJournalScan() {
  if (!FWorker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FChanged.notify_all();
  FWorker.join();
}

TRawJournalScan::TStep TRawJournalScan::Check(TCheckedRecord& record) {
  record.Mended.clear();
  record.Uncorrectable = 0;
  // Every record takes at least its 8-byte length group, so the end of the
  // file ends the scan however short the records are.
  uint8_t length_group[8];
  const size_t got = FIn.Read(length_group, 8);
  if (got == 0) return TStep::kEnd;
  if (got < 8) return TStep::kCut;
  if (std::all_of(length_group, length_group + 8, [](uint8_t b) { return b == 0xFF; })) return TStep::kEnd;
  const TPageEcc picked = PickCopy(length_group);
  size_t pos = 0;
  const int64_t d = FEncoding.DecodeUnits(picked, pos, 3);
  if (d < 0) return TStep::kEnd;
  // Three bytes: below 2^23, so the sums below cannot overflow.
  const size_t size = static_cast<size_t>(d);
  const size_t pages = (size + kPageSize - 1) / kPageSize;
  if (FIn.Remaining() < size + 8 * pages) return TStep::kCut;
  // The record's data, then its page code groups.
  const std::span<const uint8_t> stored = FIn.View(size + 8 * pages, FScratch);
  if (stored.size() != size + 8 * pages) return TStep::kCut;
  record.Data = stored.first(size);
  const uint8_t* groups = stored.data() + size;
  for (size_t p = 0; p < pages; ++p) {
    const size_t at = p * kPageSize;
    const size_t n = std::min(kPageSize, size - at);
    std::array<uint8_t, kPageSize> page;
    const uint8_t* checked = stored.data() + at;
    if (n < kPageSize) {  // a short last page is checked with zeros behind it
      std::memcpy(page.data(), checked, n);
      std::memset(page.data() + n, 0, kPageSize - n);
      checked = page.data();
    }
    const TPageEcc computed = PageEcc(checked);
    const TPageEcc code = PickCopy(groups + 8 * p);
    if (computed == code) continue;
    if (checked != page.data()) std::memcpy(page.data(), checked, kPageSize);
    const TPageRepair repair = CorrectPage(page.data(), code, computed);
    if (repair == prUncorrectable) ++record.Uncorrectable;
    if (repair == prCorrected) record.Mended.push_back({p, page});
  }
  return TStep::kRecord;
}

void TRawJournalScan::Work() {
  try {
    Produce();
  } catch (...) {
    // Gone without a last batch: Next takes the dump as cut here.
  }
  std::lock_guard<std::mutex> lock(FLock);
  FWorkerGone = true;
  FChanged.notify_all();
}

void TRawJournalScan::Produce() {
  TBatch batch;
  size_t bytes = 0;
  for (;;) {
    TCheckedRecord record;
    const TStep step = Check(record);
    if (step == TStep::kRecord) {
      bytes += record.Data.size();
      batch.Records.push_back(std::move(record));
      if (batch.Records.size() < kBatchRecords && bytes < kBatchBytes) continue;
    }
    batch.Last = step;
    if (!Hand(std::move(batch)) || step != TStep::kRecord) return;
    batch = TBatch();
    bytes = 0;
  }
}

bool TRawJournalScan::Hand(TBatch&& batch) {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [&] { return FStopping || FReady.size() < kDepth; });
  if (FStopping) return false;
  FReady.push_back(std::move(batch));
  FChanged.notify_all();
  return true;
}

bool TRawJournalScan::Take() {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [&] { return !FReady.empty() || FWorkerGone; });
  if (FReady.empty()) return false;
  FCurrent = std::move(FReady.front());
  FReady.pop_front();
  FNext = 0;
  FChanged.notify_all();
  return true;
}

bool TRawJournalScan::Next(TCheckedRecord& record) {
  if (FEnd != TStep::kRecord) return false;
  if (!FWorker.joinable()) {
    FEnd = Check(record);
    return FEnd == TStep::kRecord;
  }
  while (FNext == FCurrent.Records.size()) {
    if (FCurrent.Last != TStep::kRecord) {
      FEnd = FCurrent.Last;
      return false;
    }
    if (!Take()) {
      FEnd = TStep::kCut;
      return false;
    }
  }
  record = std::move(FCurrent.Records[FNext++]);
  return true;
}

}  // namespace online
