/*
 * Builds the byte images that the converter tests feed in and expect back, plus file helpers that
 * throw std::runtime_error when I/O fails. Raw dumps interleave 8-byte groups, each holding a
 * length or ECC value twice, with record data whose chosen bits are flipped after the ECC is
 * computed. The signed builders run TJournalSigner over record bytes, padding and a header or
 * salt. The fiscal-memory builders compose records from big-endian Number fields, BCD dates and
 * zero-filled text, all of fixed size, so tests can place them with Put at exact offsets.
 */
#include "tests/online/fixtures.h"

#include <bit>
#include <fstream>
#include <stdexcept>

#include "online/journal/journal_signature.h"
#include "online/journal/page_ecc.h"
#include "platform/settings.h"

namespace fixtures {

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // trunc replaces earlier contents, and because the stream state is checked after the write, both
  // a failed open and a failed write throw.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  // Reads to end of file, keeping every byte including CR and LF because the stream is binary.
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

std::string ReadText(const std::filesystem::path& path) {
  const Bytes b = ReadFile(path);
  return std::string(b.begin(), b.end());
}

Bytes Group(uint32_t value24, bool second) {
  // Bytes 1..3 hold the value big-endian, and any bits above the low 24 are dropped.
  const uint8_t v[3] = {static_cast<uint8_t>(value24 >> 16), static_cast<uint8_t>(value24 >> 8),
                        static_cast<uint8_t>(value24)};
  auto ones = [&](const uint8_t* p) { return std::popcount(unsigned{p[0]}) + std::popcount(unsigned{p[1]}) +
                                             std::popcount(unsigned{p[2]}); };
  Bytes g(8);
  if (!second) {
    g[1] = v[0], g[2] = v[1], g[3] = v[2];
    // The total number of one bits in bytes 0..3 comes out even.
    g[0] = static_cast<uint8_t>(ones(v) % 2);  // even: first copy
    g[5] = 0xEE, g[6] = 0xEE, g[7] = 0xEE;     // garbage in the copy not used
  } else {
    // The XOR spoils the first copy's top byte, and bytes 5..7 carry the real value.
    g[1] = static_cast<uint8_t>(v[0] ^ 0x5A), g[2] = v[1], g[3] = v[2];
    // 1 minus the parity makes the total number of one bits in bytes 0..3 odd whichever parity the
    // spoiled copy has.
    g[0] = static_cast<uint8_t>(1 - ones(&g[1]) % 2);  // odd: second copy
    g[5] = v[0], g[6] = v[1], g[7] = v[2];
  }
  // Byte 4 is zero in both forms.
  g[4] = 0x00;
  return g;
}

uint32_t Ecc24(const uint8_t* page) {
  const auto e = online::PageEcc(page);
  return uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2];
}

Bytes RawDump(const std::vector<RawRecord>& records, uint64_t start, const Bytes& header, bool terminate) {
  Bytes out(start, 0);
  // The header is copied to bytes 20 onward of the zero prefix, so a 20-byte header needs start of
  // at least 40.
  if (!header.empty()) std::copy(header.begin(), header.end(), out.begin() + 20);
  for (const auto& r : records) {
    const size_t d = r.data.size();
    const Bytes g = Group(static_cast<uint32_t>(d), r.second_copy);
    out.insert(out.end(), g.begin(), g.end());
    // One ECC group is written per started 512-byte page. For example, 1000 data bytes give (1000
    // + 511) / 512 = 2 pages, and the second page's ECC covers 488 data bytes and 24 zeros.
    const size_t pages = (d + 511) / 512;
    Bytes padded(pages * 512, 0);
    std::copy(r.data.begin(), r.data.end(), padded.begin());
    // The ECC comes from the unflipped padded copy while the flipped, unpadded bytes are what gets
    // stored, so stored data and ECC disagree exactly at the listed bits. A bit listed twice flips
    // back.
    Bytes stored = r.data;
    for (size_t bit : r.flips) stored[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    out.insert(out.end(), stored.begin(), stored.end());
    for (size_t p = 0; p < pages; ++p) {
      const Bytes eg = Group(Ecc24(padded.data() + p * 512));
      out.insert(out.end(), eg.begin(), eg.end());
    }
  }
  // When terminate is set, eight 0xFF bytes end the dump.
  if (terminate) out.insert(out.end(), 8, 0xFF);
  return out;
}

Bytes PlainJournal(const Bytes& header20, const std::vector<Bytes>& records, bool mark) {
  Bytes out = mark ? Bytes{0x12, 0x34, 0x56, 0x78} : Bytes(4, 0);
  out.insert(out.end(), header20.begin(), header20.end());
  for (const auto& r : records) {
    char digits[16];
    // Each record is preceded by its length as eight uppercase hex digits, for example 300 bytes
    // gives 0000012C. Only those eight characters are copied, not the terminating NUL.
    std::snprintf(digits, sizeof digits, "%08zX", r.size());
    out.insert(out.end(), digits, digits + 8);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

namespace {

Bytes Sign(const Bytes& record, const Bytes& tail, const Bytes& more = {}) {
  online::TJournalSigner s;
  s.Add(record);
  // The padding brings the record to a multiple of 4. For example, a 22-byte record gets two 0x9F
  // bytes and a 24-byte record gets none.
  Bytes pad((4 - record.size() % 4) % 4, 0x9F);
  s.Add(pad);
  // The signer is fed in this order: record, padding, tail, then the optional more bytes.
  s.Add(tail);
  s.Add(more);
  return ToBytes(s.Text());
}

}  // namespace

Bytes SignedPlainRecord(const Bytes& header20, const std::vector<std::string>& lines, size_t extra) {
  Bytes record(22);
  // The 22-byte head is the letters a through v.
  for (size_t i = 0; i < 22; ++i) record[i] = static_cast<uint8_t>('a' + i);
  for (const auto& line : lines) {
    Bytes l = Line(line, 32);
    record.insert(record.end(), l.begin(), l.end());
  }
  // The extra 'x' bytes come after the lines and are covered by the signature.
  record.insert(record.end(), extra, 'x');
  const Bytes sig = Sign(record, header20);
  record.insert(record.end(), sig.begin(), sig.end());
  return record;
}

Bytes Line(const std::string& text, int width) {
  Bytes l(static_cast<size_t>(width), 0);
  // Text longer than width is cut to width, and shorter text is followed by zeros.
  std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), l.size()), l.begin());
  return l;
}

Bytes Header20() {
  Bytes h(20);
  // A fixed, repeatable pattern of 0x30, 0x37, 0x3E and so on.
  for (size_t i = 0; i < 20; ++i) h[i] = static_cast<uint8_t>(0x30 + 7 * i);
  return h;
}

Bytes HeaderSignedJournal(int width, const Bytes& header20, const std::vector<Bytes>& records) {
  Bytes header(64, ' ');
  // Bytes 4..5 hold the width as two decimal digits, so 32 gives '3' '2' and the width must be
  // 0..99.
  header[4] = static_cast<uint8_t>('0' + width / 10);
  header[5] = static_cast<uint8_t>('0' + width % 10);
  std::copy(header20.begin(), header20.end(), header.begin() + 6);
  Bytes out = header;
  const Bytes hs = Sign(header, header20);
  out.insert(out.end(), hs.begin(), hs.end());
  for (const auto& r : records) {
    char field[16];
    // The length counts the record plus this 8-byte field, written as a blank, six right-aligned
    // hex digits and a blank. For example, a 40-byte record gives 48, shown as hex 30. The field
    // is also signed after the header.
    std::snprintf(field, sizeof field, " %6zX ", r.size() + 8);  // blanks around the digits
    const Bytes f(field, field + 8);
    out.insert(out.end(), f.begin(), f.end());
    out.insert(out.end(), r.begin(), r.end());
    const Bytes sig = Sign(r, header20, f);
    out.insert(out.end(), sig.begin(), sig.end());
  }
  return out;
}

Bytes BlockSigned(const Bytes& content) {
  // Every block is signed with this same salt.
  const Bytes salt = ToBytes(orvx::settings::JournalBlockSalt().Required());
  Bytes out;
  // Blocks are 4096 bytes and the last may be shorter. For example, 5000 bytes give blocks of 4096
  // and 904, each followed by its own signature.
  for (size_t at = 0; at < content.size(); at += 4096) {
    const Bytes block(content.begin() + static_cast<std::ptrdiff_t>(at),
                      content.begin() + static_cast<std::ptrdiff_t>(std::min(at + 4096, content.size())));
    online::TJournalSigner s;
    s.Add(block);
    s.Add(salt);
    out.insert(out.end(), block.begin(), block.end());
    const Bytes sig = ToBytes(s.Text());
    out.insert(out.end(), sig.begin(), sig.end());
  }
  return out;
}

// All 0xFF; the converter test shows that such a dump yields no lines.
Bytes ErasedDump() { return Bytes(kDumpSize, 0xFF); }

void Put(Bytes& dump, size_t at, const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), dump.begin() + at); }

Bytes Bcd(std::initializer_list<int> values) {
  Bytes out;
  // Two decimal digits per byte with the tens in the high nibble, so 24 becomes 0x24 and each
  // value must be 0..99.
  for (int v : values) out.push_back(static_cast<uint8_t>((v / 10) << 4 | (v % 10)));
  return out;
}

Bytes Number(int64_t units, size_t length) {
  // A negative value is stored as -units - 1 and must have the top bit set. With length 2,
  // 0..32767 store as themselves, -32769 stores as 80 00 and -65536 as FF FF, while -1 through
  // -32768 throw.
  uint64_t n = units >= 0 ? static_cast<uint64_t>(units) : static_cast<uint64_t>(-units - 1);
  // Negative values exist only with the top bit set: -(N + 1) for N >= 2^(8 length - 1).
  const uint64_t top = uint64_t{1} << (8 * length - 1);
  // The second test bounds n to the field width, and it is skipped for length 8 because 2 * top
  // would overflow there.
  if ((units < 0) != ((n & top) != 0) || (length < 8 && n >= 2 * top)) throw std::logic_error("not representable");
  Bytes out(length);
  // The least significant byte goes last, i.e. big-endian.
  for (size_t i = length; i-- > 0; n >>= 8) out[i] = static_cast<uint8_t>(n);
  return out;
}

Bytes Text(const std::string& text, size_t length) { return Line(text, static_cast<int>(length)); }

namespace {
void Append(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
}  // namespace

Bytes TaxRecord(std::initializer_list<int64_t> rates, std::initializer_list<int> when) {
  Bytes out;
  // Each rate takes 2 bytes, so with five rates and a five-value date the record is 10 + 2 + 5 + 2
  // = 19 bytes.
  for (int64_t r : rates) Append(out, Number(r, 2));
  Append(out, {0x00, 0x00});
  Append(out, Bcd(when));
  Append(out, {0x00, 0x00});
  return out;
}

Bytes DailyReport(int di, std::initializer_list<int> when, int64_t last_fs, int64_t last_rf,
                  std::initializer_list<int64_t> sales, std::initializer_list<int64_t> refunds, int tax_set) {
  // The SEA, SEP, SRA and SRP values are constants, so every report carries the same counters.
  // With a five-value date, five sales and five refunds the report is 121 bytes.
  Bytes out = Number(di, 2);
  Append(out, Bcd(when));
  Append(out, Number(last_fs, 4));
  Append(out, Number(last_rf, 4));
  Append(out, Number(11, 4));     // SEA first
  Append(out, Number(123456, 5));  // SEP 1,234.56
  Append(out, Number(12, 4));     // SEA second
  Append(out, Number(3, 2));      // SRA first
  Append(out, Number(250, 5));    // SRP 2.50
  Append(out, Number(4, 4));      // SRA second
  for (int64_t s : sales) Append(out, Number(s, 6));
  for (int64_t r : refunds) Append(out, Number(r, 6));
  Append(out, {0, 0, 0});
  Append(out, Number(tax_set, 1));
  Append(out, Text("not shown", 16));
  Append(out, {0, 0});
  return out;
}

Bytes ServiceRecord(int type, std::initializer_list<int> first, std::initializer_list<int> second) {
  // The leading 7 here and 9 in ResetRecord are fixed 2-byte values. With five-value dates a
  // service record is 15 bytes and a reset record 10.
  Bytes out = Number(7, 2);
  Append(out, Number(type, 1));
  Append(out, Bcd(first));
  Append(out, Bcd(second));
  Append(out, {0, 0});
  return out;
}

Bytes ResetRecord(int type, std::initializer_list<int> when) {
  Bytes out = Number(9, 2);
  Append(out, Number(type, 1));
  Append(out, Bcd(when));
  Append(out, {0, 0});
  return out;
}

Bytes TextRecord(const std::vector<std::string>& fields) {
  // These widths sum to 203. Missing fields become all zeros and longer text is cut.
  static const size_t sizes[] = {10, 10, 4, 6, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                 10, 10, 10, 10, 10, 4, 4, 4, 6, 4, 8, 3};
  Bytes out;
  for (size_t i = 0; i < 25; ++i) Append(out, Text(i < fields.size() ? fields[i] : "", sizes[i]));
  if (out.size() != 203) throw std::logic_error("record size");
  return out;
}

}  // namespace fixtures
