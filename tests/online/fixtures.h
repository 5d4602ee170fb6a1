// Builders of the files the converters read: raw journal dumps with chosen
// bit flips, signed plain journals, header-signed and block-signed journals,
// fiscal-memory dumps and 203-byte record files. Each is built from its parts
// so a test can state the exact output it expects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

using orvx::testing::TempDir;

// A length or ECC group: two copies of a 3-byte value; the first copy is the
// one picked unless `second` is set, in which case bytes 0..3 hold an odd
// number of one bits and a wrong first copy.
Bytes Group(uint32_t value24, bool second = false);
uint32_t Ecc24(const uint8_t* page);  // PageEcc as e0 << 16 | e1 << 8 | e2

// One record of a raw dump. `flips` are bit numbers (byte * 8 + bit) flipped
// in the stored data after the ECC was computed.
struct RawRecord {
  RawRecord(Bytes d, std::vector<size_t> f = {}, bool second = false)
      : data(std::move(d)), flips(std::move(f)), second_copy(second) {}
  Bytes data;
  std::vector<size_t> flips;
  bool second_copy = false;
};
// Records from offset `start`, ended by eight 0xFF bytes when `terminate`;
// bytes 20..39 of the file are `header` when start >= 40.
Bytes RawDump(const std::vector<RawRecord>& records, uint64_t start = 0, const Bytes& header = {},
              bool terminate = true);
// The plain journal EccConvert writes for these records (data as given, i.e.
// with the flips undone).
Bytes PlainJournal(const Bytes& header20, const std::vector<Bytes>& records, bool mark = false);

// A signed plain record: 22 bytes of record head, 32-byte lines, then the
// signature over record + 0x9F padding + header.
Bytes SignedPlainRecord(const Bytes& header20, const std::vector<std::string>& lines, size_t extra = 0);

// Header-signed journal: line width `width`, header block H, records of raw
// line bytes (markers included) each signed with its length field.
Bytes HeaderSignedJournal(int width, const Bytes& header20, const std::vector<Bytes>& records);
// A line of `width` bytes: the text, zero-filled.
Bytes Line(const std::string& text, int width);

// Block-signed dump: content (should begin FF FF FF FF) in 4096-byte blocks
// each followed by its signature with the default salt.
Bytes BlockSigned(const Bytes& content);

Bytes Header20();

// --- fiscal memory ---
constexpr size_t kDumpSize = 263680;
Bytes ErasedDump();
void Put(Bytes& dump, size_t at, const Bytes& bytes);
Bytes Bcd(std::initializer_list<int> values);
Bytes Number(int64_t units, size_t length);  // kind 2; throws for values the field cannot hold
Bytes Text(const std::string& text, size_t length);
Bytes TaxRecord(std::initializer_list<int64_t> rates, std::initializer_list<int> when);
Bytes DailyReport(int di, std::initializer_list<int> when, int64_t last_fs, int64_t last_rf,
                  std::initializer_list<int64_t> sales, std::initializer_list<int64_t> refunds, int tax_set);
Bytes ServiceRecord(int type, std::initializer_list<int> first, std::initializer_list<int> second);
Bytes ResetRecord(int type, std::initializer_list<int> when);

// One 203-byte text record: the 25 fields as given, zero-filled to size.
Bytes TextRecord(const std::vector<std::string>& fields);

}  // namespace fixtures
