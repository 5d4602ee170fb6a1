// A raw journal dump holds its records as a length group, the data and one
// page code per 512 bytes. Checking the codes costs about as much as writing
// the record out, so on a mapped dump a worker thread checks records ahead
// while the caller's thread writes them; the caller still sees every record
// in order, on its own thread, and nothing else of the worker.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "online/common/files.h"
#include "online/journal/page_ecc.h"
#include "online/journal/zeltoencode.h"

namespace online {

// A page whose single flipped bit was flipped back.
struct TMendedPage {
  size_t Index;  // within its record
  std::array<uint8_t, kPageSize> Bytes;
};

// One record as its check left it.
struct TCheckedRecord {
  // The data as stored: a view of the mapped dump, or of the scan's own
  // buffer until the next record is asked for.
  std::span<const uint8_t> Data;
  std::vector<TMendedPage> Mended;  // in page order
  int32_t Uncorrectable = 0;        // pages left as stored
};

class TRawJournalScan {
 public:
  // Records of `in` from `start`. With `ahead` and a mapped source they are
  // checked on a worker thread, a bounded distance ahead of Next.
  TRawJournalScan(TSourceFile& in, uint64_t start, bool ahead);
  ~TRawJournalScan();  // stops the worker
  TRawJournalScan(const TRawJournalScan&) = delete;
  TRawJournalScan& operator=(const TRawJournalScan&) = delete;

  // The next record; false after the last.
  bool Next(TCheckedRecord& record);
  // Once Next returned false: true when the records ended where the dump
  // says (eight 0xFF bytes, a negative length, the end of the file), false
  // when the dump ends inside a record.
  bool Complete() const { return FEnd == TStep::kEnd; }

 private:
  enum class TStep { kRecord, kEnd, kCut };
  struct TBatch {
    std::vector<TCheckedRecord> Records;
    TStep Last = TStep::kRecord;  // kRecord: more batches follow
  };

  TStep Check(TCheckedRecord& record);
  void Work();
  void Produce();
  // Hands a batch to Next; false once the scan is being stopped.
  bool Hand(TBatch&& batch);
  bool Take();

  TSourceFile& FIn;
  TZeltoencode FEncoding;
  std::vector<uint8_t> FScratch;
  TStep FEnd = TStep::kRecord;

  // Shared with the worker, under FLock.
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TBatch> FReady;
  bool FStopping = false;
  bool FWorkerGone = false;

  // The caller's side.
  TBatch FCurrent;
  size_t FNext = 0;
  std::thread FWorker;
};

}  // namespace online
