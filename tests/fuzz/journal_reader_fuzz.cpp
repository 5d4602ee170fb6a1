// The journal download's reader fed blocks from the input, checked against a
// second reader written here as plainly as the record layout reads: byte by
// byte from the stream, no queue. Both must give the same lines, or fail with
// the same code.
//
// Byte 0: bit 0 the model, bit 1 whether error 107 at a record start ends the
// journal, bits 2..7 the block request that fails (0: none; an even number
// fails with 107, an odd one with -5). Byte 1: the block size, 1 + 3 * byte,
// so blocks beyond the 512 bytes accepted come too. The rest is the stream,
// its last block marked as the register marks it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tarvex/commands/journal_reader.h"
#include "tarvex/link/result_codes.h"

namespace {

using namespace orvx;

constexpr int32_t kNotFound = 107;
constexpr int32_t kNoAnswer = -5;
constexpr int32_t kShort = -3;

struct TInput {
  uint8_t model = 0;
  bool not_found_ends = false;
  int fail_at = 0;
  int32_t fail_code = 0;
  size_t block = 0;
  const uint8_t* stream = nullptr;
  size_t length = 0;
};

// What a download gave: its lines, or the code it failed with.
struct TOutcome {
  std::vector<std::u16string> lines;
  bool not_found = false;
  int32_t failure = 0;
  bool operator==(const TOutcome&) const = default;
};

// The register's side: block after block of the stream, the last one marked
// by a negative count, and the chosen request failing.
class TBlocks {
 public:
  explicit TBlocks(const TInput& in) : in_(in) {}
  int32_t Next(int32_t& count, uint8_t* answer) {
    if (++requests_ == in_.fail_at) return in_.fail_code;
    const size_t n = std::min(in_.block, in_.length - sent_);
    std::memcpy(answer, in_.stream + sent_, n);
    sent_ += n;
    count = static_cast<int32_t>(n) * (sent_ == in_.length ? -1 : 1);
    return 0;
  }

 private:
  const TInput& in_;
  size_t sent_ = 0;
  int requests_ = 0;
};

TOutcome ReadWithProgram(const TInput& in) {
  TBlocks blocks(in);
  auto source = [&](const char*, const char*, const char*, int32_t& count, uint8_t* answer, const char*,
                    const char*) { return blocks.Next(count, answer); };
  TJournalData journal(TJournalRequest{}, source);
  TJournalReadOptions options;
  options.model = in.model;
  options.not_found_ends = in.not_found_ends;
  TOutcome out;
  try {
    TJournalLines read = ReadJournalLines(journal, options);
    out.lines = std::move(read.lines);
    out.not_found = read.not_found;
  } catch (const EFMZelto& e) {
    out.failure = e.Err();
  }
  return out;
}

struct TFailed {
  int32_t code;
};

// The second reader. A read of n bytes requests one more block when fewer
// than n have arrived and not been read; it fails on the request's error, or
// with -3 when still fewer than n are there.
class TSimpleReader {
 public:
  explicit TSimpleReader(const TInput& in) : in_(in), blocks_(in) {}

  TOutcome Read() {
    TOutcome out;
    try {
      ReadRecords(out);
    } catch (const TFailed& f) {
      out = {};
      out.failure = f.code;
    }
    return out;
  }

 private:
  void ReadRecords(TOutcome& out) {
    for (;;) {
      std::vector<uint8_t> first;
      const int32_t e = Take(1, first);
      if (e == kNotFound && in_.not_found_ends) {
        out.not_found = true;
        return;
      }
      if (e != 0) throw TFailed{e};
      if (first.empty() || (first[0] != 0x01 && first[0] != 0x81)) return;
      if (!ReadRecord(out.lines)) return;
      if (!out.lines.empty() && !Blank(out.lines.back())) out.lines.insert(out.lines.end(), 2, u16(32, u' '));
    }
  }

  using u16 = std::u16string;

  bool ReadRecord(std::vector<u16>& lines) {
    const std::vector<uint8_t> length = Exactly(3);
    int64_t left = length[0] << 16 | length[1] << 8 | length[2];
    if (length[0] & 0x80) left = (int64_t{1} << 24) - left;
    if (left < 1) return false;
    for (const size_t part : in_.model == 1 ? std::vector<size_t>{16} : std::vector<size_t>{48, 18}) {
      Exactly(part);
      left -= static_cast<int64_t>(part);
    }
    int height = 1;
    while (left - 32 - 32 >= 0) {
      std::vector<uint8_t> line = Exactly(3);
      left -= 3;
      if (line == std::vector<uint8_t>(3, 0x07)) {
        height = 3;
      } else if (line == std::vector<uint8_t>(3, 0x08)) {
        height = 1;
      } else if (line == std::vector<uint8_t>(3, 0x04)) {
        break;
      } else {
        const std::vector<uint8_t> rest = Exactly(static_cast<size_t>(32 * height - 3));
        left -= 32 * height - 3;
        line.insert(line.end(), rest.begin(), rest.begin() + 29);
        lines.push_back(Text(line));
      }
    }
    while (left > 0) {
      const int64_t n = std::min<int64_t>(left, 512);
      Exactly(static_cast<size_t>(n));
      left -= n;
    }
    return true;
  }

  static u16 Text(const std::vector<uint8_t>& line) {
    u16 text;
    for (const uint8_t b : line) text += b < 0x20 || b == 0xFF ? u' ' : AnsiCharToWide(b);
    return text;
  }

  static bool Blank(const u16& line) {
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c <= u' '; });
  }

  std::vector<uint8_t> Exactly(size_t n) {
    std::vector<uint8_t> bytes;
    if (const int32_t e = Take(n, bytes); e != 0) throw TFailed{e};
    if (bytes.size() != n) throw TFailed{kShort};
    return bytes;
  }

  int32_t Take(size_t n, std::vector<uint8_t>& bytes) {
    if (n > arrived_ - read_) Request();
    if (error_ != 0) return error_;
    while (bytes.size() < n && read_ < arrived_) bytes.push_back(in_.stream[read_++]);
    return 0;
  }

  void Request() {
    if (ended_) return;
    int32_t count = 0;
    std::vector<uint8_t> answer(1024);
    error_ = blocks_.Next(count, answer.data());
    if (error_ != 0) return;
    ended_ = count < 1;
    const size_t n = static_cast<size_t>(count < 0 ? -count : count);
    if (n > 512) error_ = kShort;  // a block larger than the reader takes
    else arrived_ += n;
  }

  const TInput& in_;
  TBlocks blocks_;
  size_t arrived_ = 0;
  size_t read_ = 0;
  bool ended_ = false;
  int32_t error_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TInput in;
  in.model = data[0] & 1;
  in.not_found_ends = (data[0] & 2) != 0;
  in.fail_at = data[0] >> 2;
  in.fail_code = in.fail_at % 2 == 0 ? kNotFound : kNoAnswer;
  in.block = 1 + 3 * size_t{data[1]};
  in.stream = data + 2;
  in.length = size - 2;
  const TOutcome program = ReadWithProgram(in);
  for (const auto& line : program.lines) {
    if (line.size() != kJournalLineWidth) std::abort();
  }
  if (!(program == TSimpleReader(in).Read())) std::abort();
  return 0;
}
