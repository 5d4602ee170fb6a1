#include "online/journal/ecc_control.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <vector>

#include "online/common/callback_slots.h"
#include "online/common/files.h"
#include "online/journal/journal_signature.h"
#include "online/journal/page_ecc.h"
#include "online/journal/raw_dump_reader.h"
#include "platform/settings.h"

namespace online {
namespace {

constexpr size_t kBlockSize = 4096;
constexpr uint8_t kPad = 0x9F;

// After each record or block: the count, and a percentage that stays below
// 100 until the conversion ends.
void ConversionProgress(int32_t n) {
  ReportCount(n);
  ReportPercent(100, std::min(n, 99));
}

// Reports the end of a conversion on every way out of it.
struct TProgressEnd {
  ~TProgressEnd() { ReportPercent(100, 100); }
};

bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// A length field: 8 characters, blanks around up to 8 hexadecimal digits.
bool ParseLengthField(const uint8_t* field, int64_t& value) {
  size_t b = 0, e = 8;
  while (b < e && field[b] <= ' ') ++b;
  while (e > b && field[e - 1] <= ' ') --e;
  if (b == e) return false;
  value = 0;
  for (size_t i = b; i < e; ++i) {
    const uint8_t c = field[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    value = value * 16 + digit;
  }
  return true;
}

// The next record's length field of a signed journal: kEnd at the end of the
// file or at a length below the field's own 8 bytes, kBroken when the field is
// cut off or not a number; otherwise `body` is the record's length after it.
// `field` keeps the field's bytes, which some signatures cover.
enum class TNextRecord { kRecord, kEnd, kBroken };

TNextRecord ReadRecordLength(TSourceFile& in, uint8_t (&field)[8], int64_t& length, int64_t& body) {
  const size_t got = in.Read(field, 8);
  if (got == 0) return TNextRecord::kEnd;
  if (got < 8 || !ParseLengthField(field, length)) return TNextRecord::kBroken;
  body = length - 8;
  return body < 0 ? TNextRecord::kEnd : TNextRecord::kRecord;
}

bool FirstFourBytes(const std::filesystem::path& file, uint8_t* out) {
  TSourceFile in;
  return in.Open(file) && in.Read(out, 4) == 4;
}

// Reads r record bytes and the 8-byte signature behind them into `record`
// (r bytes, then `slack` zero bytes) and `stored`. False on a short file.
bool ReadSignedRecord(TSourceFile& in, int64_t r, size_t slack, std::vector<uint8_t>& record, uint8_t* stored) {
  if (static_cast<uint64_t>(r) > TECCControl::kMaxRecord || in.Remaining() < static_cast<uint64_t>(r) + 8)
    return false;
  record.assign(static_cast<size_t>(r) + slack, 0);
  return in.Read(record.data(), static_cast<size_t>(r)) == static_cast<size_t>(r) && in.Read(stored, 8) == 8;
}

void AddPadding(TJournalSigner& signer, int64_t r) {
  static const uint8_t pad[3] = {kPad, kPad, kPad};
  signer.Add(std::span<const uint8_t>(pad, static_cast<size_t>((4 - r % 4) % 4)));
}

// How a conversion ended, as its target shows it.
enum class TOutcome {
  kUntouched,  // the source could not be opened or the target written: the target is as it was
  kPartial,    // the target holds what was converted before a failure, possibly nothing
  kComplete,
};

// Opens the source, creates the target (none when its name is empty: the
// conversion only checks), runs `convert(source, target or null)` and commits
// what it wrote whatever its result.
template <class TConvert>
TOutcome ConvertFile(const std::filesystem::path& source, TSourceAccess access,
                     const std::filesystem::path& target, TConvert&& convert) {
  TSourceFile in;
  if (!in.Open(source, access)) return TOutcome::kUntouched;
  TTargetFile out;
  const bool writing = !target.empty();
  if (writing && !out.Create(target)) return TOutcome::kUntouched;
  const bool ok = convert(in, writing ? &out : nullptr);
  // Committed whatever happened: the target holds this run's output, possibly none.
  if (writing && !out.Commit()) return TOutcome::kUntouched;
  return ok ? TOutcome::kComplete : TOutcome::kPartial;
}

// A header-signed record's non-blank lines of `width` bytes, single or voted
// from three copies, up to its end mark or its length r.
void WriteRecordLines(const TZeltoencode& encoding, std::span<const uint8_t> record, size_t r, size_t width,
                      TTargetFile& out) {
  bool triple = false;
  size_t pos = 0;
  while (pos < r) {
    const uint8_t mark = record[pos];
    if (mark == 4) break;
    if (mark == 8) {  // 08 08 08: single lines follow
      triple = false;
      pos += 3;
      continue;
    }
    if (mark == 7) {  // 07 07 07: each line follows in three copies
      triple = true;
      pos += 3;
    }
    std::string line;
    if (triple) {
      line = MajorityText(record.subspan(pos, width), record.subspan(pos + width, width),
                          record.subspan(pos + 2 * width, width));
      pos += 3 * width;
    } else {
      size_t at = pos;
      line = encoding.DecodeText(record, at, width);
      pos += width;
    }
    if (!IsBlank(line)) out.WriteLine(line);
  }
}

// The records of a raw dump as a plain journal, one gathered write per
// chunk, with their progress. False when the dump ends inside a record or a
// write fails.
bool WritePlainRecords(TRawDumpReader& reader, TTargetFile& out, int32_t units) {
  int64_t k = 0;
  while (const TPlainChunk* chunk = reader.Next()) {
    if (!out.WriteGathered(chunk->Records)) return false;
    for (const int32_t uncorrectable : chunk->Uncorrectable) {
      ++k;
      const auto notice = static_cast<int32_t>(std::min<int64_t>(k - 1, INT32_MAX));
      for (int32_t i = 0; i < uncorrectable; ++i) ReportCount(notice);
      // Short records can outnumber the 512-byte units; progress never passes its total.
      ReportPercent(units, static_cast<int32_t>(std::min<int64_t>(k, units)));
    }
  }
  return reader.Complete();
}

TOutcome RawDumpToPlain(const std::filesystem::path& source, const std::filesystem::path& target,
                        uint64_t start, bool map) {
  ReportPercent(0, 0);
  const TSourceAccess access = map ? TSourceAccess::Mapped : TSourceAccess::Stream;
  return ConvertFile(source, access, target, [&](TSourceFile& in, TTargetFile* out) {
    uint8_t header[24] = {};
    if (out == nullptr || !in.Seek(20) || in.Read(header, sizeof header) < 20) return false;
    static const uint8_t zero[4] = {};
    out->Write(zero, 4);
    out->Write(header, 20);
    const int32_t units = static_cast<int32_t>(std::min<uint64_t>((in.Size() + 511) / 512, INT32_MAX));
    // A worker reads and checks the next records while this thread writes.
    TRawDumpReader reader(in, start, true);
    const bool complete = WritePlainRecords(reader, *out, units);
    ReportPercent(units, units);
    return complete;
  });
}

}  // namespace

std::string MajorityText(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<const uint8_t> c) {
  const size_t n = std::min({a.size(), b.size(), c.size()});
  std::vector<uint8_t> voted(n);
  for (size_t i = 0; i < n; ++i) voted[i] = static_cast<uint8_t>((a[i] & b[i]) | (a[i] & c[i]) | (b[i] & c[i]));
  TZeltoencode codec;
  size_t pos = 0;
  return codec.DecodeText(voted, pos, n);
}

bool TECCControl::EccConvert(const path& source, const path& target, uint64_t start) {
  return RawDumpToPlain(source, target, start, MapSources) == TOutcome::kComplete;
}

bool TECCControl::CheckBlocks(const path& source, const path& target) {
  uint8_t first[4];
  {
    TSourceFile probe;
    if (!probe.Open(source)) {
      ReportPercent(100, 100);
      return false;
    }
    if (probe.Read(first, 4) != 4 || !std::all_of(first, first + 4, [](uint8_t b) { return b == 0xFF; })) {
      probe.Close();
      return JournalToText(source, target);
    }
  }
  TProgressEnd end;
  // A malformed salt fails the call (the export catches it) before the target is touched.
  const std::string salt = orvx::settings::JournalBlockSalt().Required();
  return ConvertFile(source, TSourceAccess::Stream, target, [&](TSourceFile& in, TTargetFile* out) {
    if (out == nullptr) return false;
    std::vector<uint8_t> block(kBlockSize);
    for (int32_t n = 1;; ++n) {
      const size_t got = in.Read(block.data(), kBlockSize);
      if (got == 0) return true;
      uint8_t stored[8];
      if (got < kBlockSize || in.Read(stored, 8) < 8) return false;
      TJournalSigner signer;
      signer.Add(block);
      signer.Add(salt);
      if (!signer.Matches(stored)) return false;
      out->Write(block.data(), kBlockSize);
      ConversionProgress(n);
    }
  }) == TOutcome::kComplete;
}

bool TECCControl::SignedJournalToText(const path& source, const path& target) {
  ReportPercent(100, 0);
  TProgressEnd end;
  return ConvertFile(source, TSourceAccess::Stream, target, [&](TSourceFile& in, TTargetFile* out) {
    uint8_t skipped[4];
    uint8_t header[20];
    if (in.Read(skipped, 4) != 4 || in.Read(header, 20) != 20) return false;
    std::vector<uint8_t> record;
    for (int32_t n = 1;; ++n) {
      uint8_t field[8];
      int64_t c = 0, r = 0;
      const TNextRecord next = ReadRecordLength(in, field, c, r);
      if (next != TNextRecord::kRecord) return next == TNextRecord::kEnd;
      uint8_t stored[8];
      if (!ReadSignedRecord(in, r, 0, record, stored)) return false;
      TJournalSigner signer;
      signer.Add(std::span<const uint8_t>(record.data(), static_cast<size_t>(r)));
      AddPadding(signer, r);
      signer.Add(header);
      if (!signer.Matches(stored)) return false;
      if (out != nullptr) {
        // Lines of 32 characters from record byte 22; (c - 30) div 32 of them fit.
        const int64_t lines = (c - 30) / 32;
        for (int64_t i = 0; i < lines; ++i) {
          size_t pos = 22 + static_cast<size_t>(i) * 32;
          out->WriteLine(FEncoding.DecodeText(record, pos, 32));
        }
      }
      ConversionProgress(n);
    }
  }) == TOutcome::kComplete;
}

bool TECCControl::JournalToText(const path& source, const path& target) {
  TProgressEnd end;
  return ConvertFile(source, TSourceAccess::Stream, target, [&](TSourceFile& in, TTargetFile* out) {
    uint8_t header[64];
    uint8_t stored[8];
    if (in.Read(header, 64) != 64 || in.Read(stored, 8) != 8) return false;
    const std::span<const uint8_t> block(header + 6, 20);
    {
      TJournalSigner signer;
      signer.Add(header);
      signer.Add(block);
      if (!signer.Matches(stored)) return false;
    }
    // Line width: two decimal digits. A width of 0 would never move through a record.
    if (header[4] < '0' || header[4] > '9' || header[5] < '0' || header[5] > '9') return false;
    const size_t width = static_cast<size_t>((header[4] - '0') * 10 + (header[5] - '0'));
    if (width == 0) return false;

    std::vector<uint8_t> record;
    for (int32_t n = 1;; ++n) {
      uint8_t field[8];
      int64_t length = 0, r = 0;
      const TNextRecord next = ReadRecordLength(in, field, length, r);
      if (next != TNextRecord::kRecord) return next == TNextRecord::kEnd;
      // Zero slack behind the record: a line or marker cut off by its end reads zeros.
      if (!ReadSignedRecord(in, r, 3 * width + 3, record, stored)) return false;
      TJournalSigner signer;
      signer.Add(std::span<const uint8_t>(record.data(), static_cast<size_t>(r)));
      AddPadding(signer, r);
      signer.Add(block);
      signer.Add(std::span<const uint8_t>(field, 8));
      if (!signer.Matches(stored)) return false;
      if (out != nullptr) WriteRecordLines(FEncoding, record, static_cast<size_t>(r), width, *out);
      ConversionProgress(n);
    }
  }) == TOutcome::kComplete;
}

bool TECCControl::CheckSignature(const path& source, const path& target) {
  uint8_t first[4];
  if (FirstFourBytes(source, first) && std::memcmp(first, kPlainMark, 4) == 0)
    return SignedJournalToText(source, target);
  path plain = source;
  plain += "~tmp";
  // A dump that ends inside a record still gives the text of the records before it.
  const TOutcome raw = RawDumpToPlain(source, plain, kJournalStart, MapSources);
  const bool ok =
      raw != TOutcome::kUntouched && SignedJournalToText(plain, target) && raw == TOutcome::kComplete;
  std::error_code ec;
  std::filesystem::remove(plain, ec);  // a file that cannot be removed is no reason to fail
  return ok;
}

bool TECCControl::CheckBlockSignedJournal(const path& source, const path& target, const path& blocks) {
  uint8_t first[4];
  if (!FirstFourBytes(source, first) || !std::all_of(first, first + 4, [](uint8_t b) { return b == 0xFF; }))
    return JournalToText(source, target);
  if (CheckBlocks(source, blocks)) return CheckSignature(blocks, target);
  // The run ends before any text: none of an earlier run may stay in the target.
  TTargetFile out;
  if (!target.empty() && out.Create(target)) out.Commit();
  return false;
}

}  // namespace online
