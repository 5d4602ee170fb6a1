/*
 * Translates department blocks between the library's sent layout, the stored record and the layout
 * the library reads, and checks and stores PLU blocks. Each write checks all eight records of a
 * block before storing any. An all-zero record is the sender's filler and is stored as an all-0xFF
 * empty slot, which reads back as all 0xFF.
 */
#include "sim/block_tables.h"

#include <algorithm>

namespace orvx::sim {
namespace {

constexpr size_t kRecords = 8;
// Stored department record: name 18, tax index, single-item flag, unit and
// limit price, 0xFF filler.
constexpr size_t kStoredNameSize = 18, kStoredTaxAt = 18, kStoredUnitAt = 20, kStoredLimitAt = 24,
                 kStoredFillerAt = 28;
// The library's department record: name 16, tax index, Amount1, Amount2.
constexpr size_t kSentNameSize = 16, kSentTaxAt = 16, kSentAmount1At = 17, kSentAmount2At = 21;
// What it reads: name 18, tax index, Amount1, Amount2.
constexpr size_t kReadTaxAt = 18, kReadAmount1At = 19, kReadAmount2At = 23;
constexpr uint8_t kUnset = 0xFF;

const uint8_t* Record(const TBlockData& data, size_t i) {
  return data.data() + i * kRecordSize;
}

bool AllOf(const uint8_t* r, uint8_t value) {
  return std::all_of(r, r + kRecordSize, [value](uint8_t b) { return b == value; });
}

TWireRecord EmptySlot() {
  TWireRecord r;
  r.fill(kUnset);
  return r;
}

bool IsBcd(const uint8_t* r, size_t bytes) {
  return std::all_of(r, r + bytes, [](uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; });
}

// Bytes 16 and 17 of the name field and byte 19 stay zero from r{}. The amounts land at 20 and 24,
// and bytes from 28 on are 0xFF.
TWireRecord StoredDepartment(const uint8_t* sent) {
  if (AllOf(sent, 0)) return EmptySlot();
  TWireRecord r{};
  std::copy_n(sent, kSentNameSize, r.begin());
  r[kStoredTaxAt] = sent[kSentTaxAt];
  std::copy_n(sent + kSentAmount1At, 4, r.begin() + kStoredUnitAt);
  std::copy_n(sent + kSentAmount2At, 4, r.begin() + kStoredLimitAt);
  std::fill(r.begin() + kStoredFillerAt, r.end(), kUnset);
  return r;
}

}  // namespace

bool WriteDepartmentBlock(TRegisterState& s, uint16_t number, const TBlockData& data) {
  if (number != 0) return false;  // eight departments: one block
  for (size_t i = 0; i < kRecords; ++i) {
    const uint8_t tax = Record(data, i)[kSentTaxAt];
    // All-zero filler skips the check; any other record needs a tax index of 0 to 4 or 0xFF.
    if (!AllOf(Record(data, i), 0) && tax > 4 && tax != kUnset) return false;
  }
  for (size_t i = 0; i < kRecords; ++i) s.departments[i] = StoredDepartment(Record(data, i));
  return true;
}

bool WritePluBlock(TRegisterState& s, uint16_t number, const TBlockData& data) {
  // Block 3 covers records 24 to 31; a block that would run past the table is refused.
  const size_t first = size_t{number} * kRecords;
  if (first + kRecords > s.plu.size()) return false;
  for (size_t i = 0; i < kRecords; ++i) {
    const uint8_t* r = Record(data, i);
    // All-zero and all-0xFF records both end as empty slots, so they skip the checks.
    if (AllOf(r, 0) || AllOf(r, kUnset)) continue;
    if (!IsBcd(r, 7) || (r[27] >= kDepartmentCount && r[27] != kUnset)) return false;
  }
  for (size_t i = 0; i < kRecords; ++i) {
    const uint8_t* r = Record(data, i);
    if (AllOf(r, 0)) {
      s.plu[first + i] = EmptySlot();
    } else {
      std::copy_n(r, kRecordSize, s.plu[first + i].begin());
    }
  }
  return true;
}

TBlockData ReadDepartmentBlock(const TRegisterState& s) {
  TBlockData data{};
  for (size_t i = 0; i < kRecords; ++i) {
    const TWireRecord& stored = s.departments[i];
    uint8_t* out = data.data() + i * kRecordSize;
    // A read record holds the name in bytes 0 to 17, the tax index at 18 and the amounts at 19 and
    // 23; bytes from 27 on stay zero.
    if (std::all_of(stored.begin(), stored.end(), [](uint8_t b) { return b == kUnset; })) {
      std::fill(out, out + kRecordSize, kUnset);
      continue;
    }
    std::copy_n(stored.begin(), kStoredNameSize, out);
    out[kReadTaxAt] = stored[kStoredTaxAt];
    std::copy_n(stored.begin() + kStoredUnitAt, 4, out + kReadAmount1At);
    std::copy_n(stored.begin() + kStoredLimitAt, 4, out + kReadAmount2At);
  }
  return data;
}

}  // namespace orvx::sim
