// A raw journal dump holds its records as a length group, the data and one
// page code group per 512 bytes. TRawDumpReader reads it in chunks that stay
// in the processor's cache, checks and mends each record there and rewrites
// it in place into the plain journal's form (length digits, then the data),
// so the writer sends every chunk out in one gathered write. On request a
// worker thread reads and checks the next chunks while the caller writes;
// the caller still gets every chunk in order, on its own thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "online/common/files.h"
#include "online/journal/zeltoencode.h"

namespace online {

// Whole records of a raw dump, each in the plain journal's form.
struct TPlainChunk {
  std::vector<std::span<const uint8_t>> Records;  // each: eight length digits, then the mended data
  std::vector<int32_t> Uncorrectable;             // per record: pages left as they were stored

  // The reader's own: the bytes read, and where the record begins that did
  // not fit and goes on in the next chunk.
  std::vector<uint8_t> Buffer;
  size_t Filled = 0;
  size_t Unfinished = 0;
};

class TRawDumpReader {
 public:
  // Records of `in` from `start`. With `ahead` a worker thread reads and
  // checks up to a few chunks ahead of Next.
  TRawDumpReader(TSourceFile& in, uint64_t start, bool ahead);
  ~TRawDumpReader();  // stops the worker
  TRawDumpReader(const TRawDumpReader&) = delete;
  TRawDumpReader& operator=(const TRawDumpReader&) = delete;

  // The next chunk, valid until the next call; null after the last.
  const TPlainChunk* Next();
  // Once Next gave null: true when the records ended where the dump says
  // (eight 0xFF bytes, a negative length, the end of the file), false when
  // the dump ends inside a record.
  bool Complete() const { return FEnd == TStep::kEnd; }

 private:
  enum class TStep { kRecord, kUnfinished, kEnd, kCut };
  struct TFilled {
    std::unique_ptr<TPlainChunk> Chunk;
    TStep Step = TStep::kUnfinished;  // kUnfinished: more chunks follow
  };

  // Fills `chunk` behind the unfinished record that `from` left (`from` may
  // be the chunk itself) and turns its whole records into plain ones.
  TStep Fill(TPlainChunk& chunk, TPlainChunk& from);
  // The record at `at`: kRecord when it was whole and is converted (`at`
  // then moves past it), kUnfinished when it goes on behind the chunk,
  // otherwise where the records end.
  TStep ConvertRecord(TPlainChunk& chunk, size_t& at, bool file_ends);

  void Work();
  void Produce();
  // A chunk to fill, once one is free; null when the reader stops.
  std::unique_ptr<TPlainChunk> FreeChunk();
  void Hand(TFilled&& filled);
  bool Take();

  TSourceFile& FIn;
  TZeltoencode FEncoding;
  TStep FEnd = TStep::kUnfinished;

  // Shared with the worker, under FLock.
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TFilled> FReady;
  std::vector<std::unique_ptr<TPlainChunk>> FFree;
  size_t FChunks = 0;
  bool FStopping = false;
  bool FWorkerGone = false;

  // The caller's side: the chunk it has.
  TFilled FCurrent;
  std::thread FWorker;
};

}  // namespace online
