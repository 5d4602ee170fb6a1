#include "online/journal/raw_dump_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "online/journal/page_ecc.h"

namespace online {
namespace {

// A chunk stays in the processor's cache from its reading to its writing;
// a record longer than that gets a chunk of its own size.
constexpr size_t kChunkSize = 1 << 20;
// Chunks in use at once: one being filled, some ready, one being written.
constexpr size_t kChunks = 4;

bool IsErased(const uint8_t* group) {
  return std::all_of(group, group + 8, [](uint8_t b) { return b == 0xFF; });
}

// The data length a record's length group gives; -1 when the group ends the records.
int64_t RecordLength(const TZeltoencode& encoding, const uint8_t* group) {
  if (IsErased(group)) return -1;
  const TPageEcc picked = PickCopy(group);
  size_t pos = 0;
  const int64_t d = encoding.DecodeUnits(picked, pos, 3);
  return d < 0 ? -1 : d;
}

// The bytes a record of `size` data bytes takes in the dump: its length
// group, the data and a code group per page. Sizes have three bytes: no overflow.
size_t RawRecordSize(size_t size) {
  return 8 + size + 8 * ((size + kPageSize - 1) / kPageSize);
}

// Checks one page of n bytes (a short last page with zeros behind it)
// against its code group, and flips a single wrong bit back in place.
TPageRepair CheckPage(uint8_t* page, size_t n, const uint8_t* group) {
  std::array<uint8_t, kPageSize> padded;
  uint8_t* checked = page;
  if (n < kPageSize) {
    std::memcpy(padded.data(), page, n);
    std::memset(padded.data() + n, 0, kPageSize - n);
    checked = padded.data();
  }
  const TPageEcc computed = PageEcc(checked);
  const TPageEcc code = PickCopy(group);
  if (computed == code) return prClean;
  const TPageRepair repair = CorrectPage(checked, code, computed);
  if (repair == prCorrected && checked != page) std::memcpy(page, checked, n);
  return repair;
}

// A plain journal's record length: eight uppercase hexadecimal digits, as
// HexDigits(d, 4) writes them.
void WriteLengthDigits(uint32_t d, uint8_t* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i, d >>= 4) out[i] = static_cast<uint8_t>(kHex[d & 15]);
}

}  // namespace

TRawDumpReader::TRawDumpReader(TSourceFile& in, uint64_t start, bool ahead) : FIn(in) {
  FIn.Seek(start);
  if (!ahead) return;
  try {
    FWorker = std::thread(&TRawDumpReader::Work, this);
  } catch (const std::system_error&) {
    // No thread to be had: the chunks are read as they are asked for.
  }
}

TRawDumpReader::~TRawDumpReader() {
  if (!FWorker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FChanged.notify_all();
  FWorker.join();
}

TRawDumpReader::TStep TRawDumpReader::ConvertRecord(TPlainChunk& chunk, size_t& at, bool file_ends) {
  uint8_t* const record = chunk.Buffer.data() + at;
  const size_t available = chunk.Filled - at;
  if (available < 8) {
    if (!file_ends) return TStep::kUnfinished;
    return available == 0 ? TStep::kEnd : TStep::kCut;
  }
  const int64_t d = RecordLength(FEncoding, record);
  if (d < 0) return TStep::kEnd;
  const size_t size = static_cast<size_t>(d);
  const size_t whole = RawRecordSize(size);
  if (available < whole) return file_ends ? TStep::kCut : TStep::kUnfinished;
  uint8_t* const data = record + 8;
  const uint8_t* const groups = data + size;
  int32_t uncorrectable = 0;
  for (size_t p = 0; p * kPageSize < size; ++p) {
    const size_t n = std::min(kPageSize, size - p * kPageSize);
    if (CheckPage(data + p * kPageSize, n, groups + 8 * p) == prUncorrectable) ++uncorrectable;
  }
  // The length group has been read: its place takes the length digits.
  WriteLengthDigits(static_cast<uint32_t>(size), record);
  chunk.Records.emplace_back(record, 8 + size);
  chunk.Uncorrectable.push_back(uncorrectable);
  at += whole;
  return TStep::kRecord;
}

TRawDumpReader::TStep TRawDumpReader::Fill(TPlainChunk& chunk, TPlainChunk& from) {
  const size_t carried = from.Filled - from.Unfinished;
  // Room for the unfinished record whole, however long its length says it is.
  size_t capacity = kChunkSize;
  if (carried >= 8) {
    const int64_t d = RecordLength(FEncoding, from.Buffer.data() + from.Unfinished);
    if (d >= 0) capacity = std::max(capacity, RawRecordSize(static_cast<size_t>(d)));
  }
  if (chunk.Buffer.size() < capacity) chunk.Buffer.resize(capacity);
  if (carried != 0) std::memmove(chunk.Buffer.data(), from.Buffer.data() + from.Unfinished, carried);
  chunk.Buffer.resize(capacity);  // grown for a long record, it reads ordinary blocks again
  chunk.Records.clear();
  chunk.Uncorrectable.clear();
  chunk.Filled = carried + FIn.Read(chunk.Buffer.data() + carried, chunk.Buffer.size() - carried);
  // A short read is the end of the file, or all of it that can be read.
  const bool file_ends = chunk.Filled < chunk.Buffer.size() || FIn.Remaining() == 0;
  size_t at = 0;
  TStep step;
  while ((step = ConvertRecord(chunk, at, file_ends)) == TStep::kRecord) {
  }
  chunk.Unfinished = at;
  return step;
}

void TRawDumpReader::Work() {
  try {
    Produce();
  } catch (...) {
    // Gone without its last chunk: Next takes the dump as cut there.
  }
  std::lock_guard<std::mutex> lock(FLock);
  FWorkerGone = true;
  FChanged.notify_all();
}

void TRawDumpReader::Produce() {
  std::unique_ptr<TPlainChunk> chunk = FreeChunk();
  if (chunk == nullptr) return;
  TStep step = Fill(*chunk, *chunk);
  // The next chunk takes over the unfinished record before this one goes.
  while (step == TStep::kUnfinished) {
    std::unique_ptr<TPlainChunk> next = FreeChunk();
    if (next == nullptr) return;
    const TStep next_step = Fill(*next, *chunk);
    Hand({std::move(chunk), step});
    chunk = std::move(next);
    step = next_step;
  }
  Hand({std::move(chunk), step});
}

std::unique_ptr<TPlainChunk> TRawDumpReader::FreeChunk() {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [&] { return FStopping || !FFree.empty() || FChunks < kChunks; });
  if (FStopping) return nullptr;
  if (FFree.empty()) {
    ++FChunks;
    return std::make_unique<TPlainChunk>();
  }
  std::unique_ptr<TPlainChunk> chunk = std::move(FFree.back());
  FFree.pop_back();
  return chunk;
}

void TRawDumpReader::Hand(TFilled&& filled) {
  std::lock_guard<std::mutex> lock(FLock);
  FReady.push_back(std::move(filled));
  FChanged.notify_all();
}

bool TRawDumpReader::Take() {
  std::unique_lock<std::mutex> lock(FLock);
  // The caller is done with the chunk it had.
  if (FCurrent.Chunk != nullptr) {
    FFree.push_back(std::move(FCurrent.Chunk));
    FChanged.notify_all();
  }
  FChanged.wait(lock, [&] { return !FReady.empty() || FWorkerGone; });
  if (FReady.empty()) return false;
  FCurrent = std::move(FReady.front());
  FReady.pop_front();
  return true;
}

const TPlainChunk* TRawDumpReader::Next() {
  if (FEnd != TStep::kUnfinished) return nullptr;
  if (FCurrent.Chunk != nullptr && FCurrent.Step != TStep::kUnfinished) {  // the last one was given
    FEnd = FCurrent.Step;
    return nullptr;
  }
  if (!FWorker.joinable()) {
    if (FCurrent.Chunk == nullptr) FCurrent.Chunk = std::make_unique<TPlainChunk>();
    FCurrent.Step = Fill(*FCurrent.Chunk, *FCurrent.Chunk);
    return FCurrent.Chunk.get();
  }
  if (!Take()) {
    FEnd = TStep::kCut;
    return nullptr;
  }
  return FCurrent.Chunk.get();
}

}  // namespace online
