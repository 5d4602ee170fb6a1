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

// A plain journal's record length: eight uppercase hexadecimal digits, as
// HexDigits(d, 4) writes them, without building strings per record.
std::array<char, 8> LengthDigits(uint32_t d) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<char, 8> digits;
  for (int i = 7; i >= 0; --i, d >>= 4) digits[static_cast<size_t>(i)] = kHex[d & 15];
  return digits;
}

void AddPadding(TJournalSigner& signer, int64_t r) {
  static const uint8_t pad[3] = {kPad, kPad, kPad};
  signer.Add(std::span<const uint8_t>(pad, static_cast<size_t>((4 - r % 4) % 4)));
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
  ReportPercent(0, 0);
  TSourceFile in;
  TTargetFile out;
  uint8_t header[24] = {};
  if (!in.Open(source, MapSources ? TSourceAccess::Mapped : TSourceAccess::Stream) || !in.Seek(20) ||
      in.Read(header, sizeof header) < 20)
    return false;
  if (!out.Create(target)) return false;
  static const uint8_t zero[4] = {};
  out.Write(zero, 4);
  out.Write(header, 20);

  // Clean stretches of a mapped source go out from the mapping itself.
  const bool kept = in.IsMapped();
  const auto emit = [&](const uint8_t* p, size_t n) { kept ? out.WriteKept(p, n) : out.Write(p, n); };
  const int32_t units = static_cast<int32_t>(std::min<uint64_t>((in.Size() + 511) / 512, INT32_MAX));
  in.Seek(start);
  std::vector<uint8_t> scratch;  // the record when the source is not mapped
  uint8_t page[kPageSize];
  bool complete = true;
  // Every record takes at least its 8-byte length group, so the end of the
  // file bounds the loop however short the records are.
  for (int64_t k = 1;; ++k) {
    uint8_t length_group[8];
    const size_t got = in.Read(length_group, 8);
    if (got == 0) break;
    if (got < 8) {
      complete = false;
      break;
    }
    if (std::all_of(length_group, length_group + 8, [](uint8_t b) { return b == 0xFF; })) break;
    const TPageEcc picked = PickCopy(length_group);
    size_t pos = 0;
    const int64_t d = FEncoding.DecodeUnits(picked, pos, 3);
    if (d < 0) break;
    // Three bytes: below 2^23, so the sums below cannot overflow.
    const size_t size = static_cast<size_t>(d);
    const size_t pages = (size + kPageSize - 1) / kPageSize;
    if (in.Remaining() < size + 8 * pages) {
      complete = false;  // the dump ends inside this record
      break;
    }
    // The record's data, then its page ECC groups.
    const std::span<const uint8_t> record = in.View(size + 8 * pages, scratch);
    if (record.size() != size + 8 * pages) {
      complete = false;
      break;
    }
    const uint8_t* data = record.data();
    const uint8_t* groups = data + size;
    out.Write(LengthDigits(static_cast<uint32_t>(d)).data(), 8);
    size_t emitted = 0;  // data bytes handed to the target so far
    for (size_t p = 0; p < pages; ++p) {
      const size_t at = p * kPageSize;
      const size_t n = std::min(kPageSize, size - at);
      // A short last page is checked with zeros behind it.
      const uint8_t* checked = data + at;
      if (n < kPageSize) {
        std::memcpy(page, data + at, n);
        std::memset(page + n, 0, kPageSize - n);
        checked = page;
      }
      const TPageEcc computed = PageEcc(checked);
      const TPageEcc stored = PickCopy(groups + 8 * p);
      if (computed == stored) continue;
      if (checked != page) std::memcpy(page, checked, kPageSize);
      const TPageRepair repair = CorrectPage(page, stored, computed);
      if (repair == prUncorrectable) ReportCount(static_cast<int32_t>(std::min<int64_t>(k - 1, INT32_MAX)));
      if (repair != prCorrected) continue;
      // The mended page replaces its stretch of the source.
      if (at > emitted) emit(data + emitted, at - emitted);
      out.Write(page, n);
      emitted = at + n;
    }
    if (size > emitted) emit(data + emitted, size - emitted);
    // Short records can outnumber the 512-byte units; progress never passes its total.
    ReportPercent(units, static_cast<int32_t>(std::min<int64_t>(k, units)));
  }
  ReportPercent(units, units);
  return out.Commit() && complete;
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
  TSourceFile in;
  TTargetFile out;
  if (!in.Open(source) || !out.Create(target)) return false;
  const std::string salt = orvx::settings::JournalBlockSalt();
  std::vector<uint8_t> block(kBlockSize);
  bool ok = true;
  for (int32_t n = 1;; ++n) {
    const size_t got = in.Read(block.data(), kBlockSize);
    if (got == 0) break;
    uint8_t stored[8];
    if (got < kBlockSize || in.Read(stored, 8) < 8) {
      ok = false;
      break;
    }
    TJournalSigner signer;
    signer.Add(block);
    signer.Add(salt);
    if (!signer.Matches(stored)) {
      ok = false;
      break;
    }
    out.Write(block.data(), kBlockSize);
    ConversionProgress(n);
  }
  return out.Commit() && ok;
}

bool TECCControl::SignedJournalToText(const path& source, const path& target) {
  ReportPercent(100, 0);
  TProgressEnd end;
  TSourceFile in;
  if (!in.Open(source)) return false;
  TTargetFile out;
  const bool writing = !target.empty();
  if (writing && !out.Create(target)) return false;
  uint8_t skipped[4];
  uint8_t header[20];
  if (in.Read(skipped, 4) != 4 || in.Read(header, 20) != 20) return false;

  bool ok = true;
  std::vector<uint8_t> record;
  for (int32_t n = 1;; ++n) {
    uint8_t field[8];
    int64_t c = 0, r = 0;
    const TNextRecord next = ReadRecordLength(in, field, c, r);
    if (next != TNextRecord::kRecord) {
      ok = next == TNextRecord::kEnd;
      break;
    }
    uint8_t stored[8];
    if (!ReadSignedRecord(in, r, 0, record, stored)) {
      ok = false;
      break;
    }
    TJournalSigner signer;
    signer.Add(std::span<const uint8_t>(record.data(), static_cast<size_t>(r)));
    AddPadding(signer, r);
    signer.Add(header);
    if (!signer.Matches(stored)) {
      ok = false;
      break;
    }
    if (writing) {
      // Lines of 32 characters from record byte 22; (c - 30) div 32 of them fit.
      const int64_t lines = (c - 30) / 32;
      for (int64_t i = 0; i < lines; ++i) {
        size_t pos = 22 + static_cast<size_t>(i) * 32;
        out.WriteLine(FEncoding.DecodeText(record, pos, 32));
      }
    }
    ConversionProgress(n);
  }
  if (writing && !out.Commit()) return false;
  return ok;
}

bool TECCControl::JournalToText(const path& source, const path& target) {
  TProgressEnd end;
  TSourceFile in;
  if (!in.Open(source)) return false;
  TTargetFile out;
  const bool writing = !target.empty();
  if (writing && !out.Create(target)) return false;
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

  bool ok = true;
  std::vector<uint8_t> record;
  for (int32_t n = 1;; ++n) {
    uint8_t field[8];
    int64_t length = 0, r = 0;
    const TNextRecord next = ReadRecordLength(in, field, length, r);
    if (next != TNextRecord::kRecord) {
      ok = next == TNextRecord::kEnd;
      break;
    }
    // Zero slack behind the record: a line or marker cut off by its end reads zeros.
    if (!ReadSignedRecord(in, r, 3 * width + 3, record, stored)) {
      ok = false;
      break;
    }
    TJournalSigner signer;
    signer.Add(std::span<const uint8_t>(record.data(), static_cast<size_t>(r)));
    AddPadding(signer, r);
    signer.Add(block);
    signer.Add(std::span<const uint8_t>(field, 8));
    if (!signer.Matches(stored)) {
      ok = false;
      break;
    }
    if (writing) {
      const std::span<const uint8_t> bytes(record);
      bool triple = false;
      size_t pos = 0;
      while (pos < static_cast<size_t>(r)) {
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
          line = MajorityText(bytes.subspan(pos, width), bytes.subspan(pos + width, width),
                              bytes.subspan(pos + 2 * width, width));
          pos += 3 * width;
        } else {
          size_t at = pos;
          line = FEncoding.DecodeText(bytes, at, width);
          pos += width;
        }
        if (!IsBlank(line)) out.WriteLine(line);
      }
    }
    ConversionProgress(n);
  }
  if (writing && !out.Commit()) return false;
  return ok;
}

bool TECCControl::CheckSignature(const path& source, const path& target) {
  uint8_t first[4];
  if (FirstFourBytes(source, first) && std::memcmp(first, kPlainMark, 4) == 0)
    return SignedJournalToText(source, target);
  path plain = source;
  plain += "~tmp";
  const bool ok = EccConvert(source, plain, kJournalStart) && SignedJournalToText(plain, target);
  std::error_code ec;
  std::filesystem::remove(plain, ec);  // a file that cannot be removed is no reason to fail
  return ok;
}

bool TECCControl::CheckBlockSignedJournal(const path& source, const path& target, const path& blocks) {
  uint8_t first[4];
  if (FirstFourBytes(source, first) && std::all_of(first, first + 4, [](uint8_t b) { return b == 0xFF; }))
    return CheckBlocks(source, blocks) && CheckSignature(blocks, target);
  return JournalToText(source, target);
}

}  // namespace online
