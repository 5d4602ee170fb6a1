// The simulated register's PLU table and departments, stored as the very
// 32-byte records that arrive, so what is written reads back byte for byte.
// A write is checked whole before anything is stored.
#include <algorithm>

#include "sim/command_rules.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

constexpr size_t kRecordsPerBlock = 8;
constexpr uint8_t kUnset = 0xFF;  // a '0' digit in the text record

// A record of nothing but 0xFF bytes is an empty slot: it skips every check and is stored as sent.
bool EmptySlot(const uint8_t* r) {
  return std::all_of(r, r + kRecordSize, [](uint8_t b) { return b == 0xFF; });
}

bool IsBcd(const uint8_t* r, size_t bytes) {
  return std::all_of(r, r + bytes, [](uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; });
}

const uint8_t* Bytes(const std::string& d, size_t offset) {
  return reinterpret_cast<const uint8_t*>(d.data()) + offset;
}

// The data is a mode byte followed by eight records. Mode '0' answers the stored departments
// concatenated in table order, and '1' checks and then overwrites all eight. Both modes must be 1
// + 8 * kRecordSize bytes long, so a read carries a full block too.
TAnswer Departments(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (d.size() != 1 + kRecordsPerBlock * kRecordSize) return TAnswer::Error(kErrDataLength);
  if (d[0] == '0') {
    std::string a;
    for (const auto& r : s.departments) a.append(r.begin(), r.end());
    return TAnswer::Ok(a);
  }
  if (d[0] != '1') return TAnswer::Error(kErrBadData);
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    const uint8_t* r = Bytes(d, 1 + i * kRecordSize);
    if (EmptySlot(r)) continue;
    // Byte 18 is the tax index and must be 0 to 4 or unset; byte 19 must be 0 or 1.
    if (r[18] > 4 && r[18] != kUnset) return TAnswer::Error(kErrTaxRate);
    if (r[19] > 1) return TAnswer::Error(kErrBadData);
  }
  // Reached only once every record has passed, so a refused write leaves the table as it was.
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    std::copy_n(Bytes(d, 1 + i * kRecordSize), kRecordSize, s.departments[i].begin());
  }
  return TAnswer::Ok();
}

TAnswer PluBlock(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (d.size() != 3 + kRecordsPerBlock * kRecordSize) return TAnswer::Error(kErrDataLength);
  // The block number is big-endian: bytes 0x01 0x02 give block 258, which holds records 2064 to
  // 2071.
  const size_t block = static_cast<size_t>(static_cast<uint8_t>(d[1]) << 8 | static_cast<uint8_t>(d[2]));
  const size_t first = block * kRecordsPerBlock;
  // A block past the table's end answers 'not found' on a read but 'space full' on a write.
  const bool fits = first + kRecordsPerBlock <= s.plu.size();
  if (d[0] == '0') {
    if (!fits) return TAnswer::Error(kErrPluNotFound);
    // The answer begins with the request's mode byte and block number.
    std::string a = d.substr(0, 3);
    for (size_t i = 0; i < kRecordsPerBlock; ++i) a.append(s.plu[first + i].begin(), s.plu[first + i].end());
    return TAnswer::Ok(a);
  }
  if (d[0] != '1') return TAnswer::Error(kErrBadData);
  if (!fits) return TAnswer::Error(kErrPluSpaceFull);
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    const uint8_t* r = Bytes(d, 3 + i * kRecordSize);
    if (EmptySlot(r)) continue;
    if (!IsBcd(r, 7)) return TAnswer::Error(kErrBarcode);
    if (r[27] >= kDepartmentCount && r[27] != kUnset) return TAnswer::Error(kErrNoDepartment);
  }
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    std::copy_n(Bytes(d, 3 + i * kRecordSize), kRecordSize, s.plu[first + i].begin());
  }
  return TAnswer::Ok();
}

}  // namespace

void RegisterBlockCommands(TRegisterModel& model) {
  model.Handle(49, Departments);
  model.Handle(59, PluBlock);
}

}  // namespace orvx::sim
