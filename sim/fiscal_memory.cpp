#include "sim/fiscal_memory.h"

#include "platform/civil_date.h"

namespace orvx::sim {
namespace {

// Places in the memory. A dump puts two status blocks (512 bytes) in front,
// so these are the dump's offsets less 512.
constexpr size_t kDumpHead = 512;
constexpr size_t kReportsAt = 768 - kDumpHead, kReportSize = 121, kReportCount = 1850;
constexpr size_t kTaxesAt = 261376 - kDumpHead;
constexpr size_t kIdentificationAt = 262528 - kDumpHead;
constexpr int kZReportReceipt = 9999;
constexpr const char* kFiscalizationTitle = "FISKALIZACIA";

uint8_t Bcd(int v) {
  return static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10);
}

// yy mm dd hh nn [ss] as BCD.
std::string BcdTime(int64_t seconds, bool with_seconds) {
  const TCivilTime t = SecondsToCivil(seconds);
  std::string out = {static_cast<char>(Bcd(t.year % 100)), static_cast<char>(Bcd(t.month)),
                     static_cast<char>(Bcd(t.day)), static_cast<char>(Bcd(t.hour)),
                     static_cast<char>(Bcd(t.minute))};
  if (with_seconds) out += static_cast<char>(Bcd(t.second));
  return out;
}

// An unsigned big-endian number of `bytes` bytes.
std::string Number(uint64_t value, size_t bytes) {
  std::string out(bytes, '\0');
  for (size_t i = bytes; i-- > 0; value >>= 8) out[i] = static_cast<char>(value & 0xFF);
  return out;
}

// A text field: the text, zero-filled.
std::string TextField(const std::string& text, size_t size) {
  std::string out = text.substr(0, size);
  out.resize(size, '\0');
  return out;
}

// The daily report of the Z report `z`: its number, date and the last fiscal
// receipt number so far; the simulated register keeps no turnover.
std::string DailyReport(const TJournalDocument& z, int last_receipt) {
  std::string r = Number(static_cast<uint64_t>(z.z_number), 2) + BcdTime(z.time, false) +
                  Number(static_cast<uint64_t>(last_receipt), 4);
  r.resize(102, '\0');
  r += Number(1, 1);  // tax set: the first tax record
  r.resize(kReportSize, '\0');
  return r;
}

void Put(std::string& image, size_t at, const std::string& bytes) {
  image.replace(at, bytes.size(), bytes);
}

}  // namespace

std::string FiscalMemoryImage(const TRegisterState& s) {
  std::string image(kFiscalMemoryBlocks * kFiscalMemoryBlockSize, '\xFF');
  size_t reports = 0;
  int receipts = 0;
  const TJournalDocument* fiscalization = nullptr;
  for (const auto& doc : s.journal) {
    if (!doc.lines.empty() && doc.lines.front().text == kFiscalizationTitle) fiscalization = &doc;
    if (doc.receipt_no != kZReportReceipt) {
      if (doc.fiscal && !doc.training) ++receipts;
      continue;
    }
    if (reports == kReportCount) continue;
    Put(image, kReportsAt + reports++ * kReportSize, DailyReport(doc, receipts));
  }
  // The rates in force since the journal began.
  std::string tax;
  for (int rate : s.tax_rates) tax += Number(static_cast<uint64_t>(rate), 2);
  tax += std::string(2, '\0') + BcdTime(s.journal.empty() ? RegisterNow(s) : s.journal.front().time, false);
  Put(image, kTaxesAt, tax + std::string(2, '\0'));
  if (s.fiscal && fiscalization != nullptr) {
    std::string id = TextField(s.tax_id, 12);
    id.resize(29, '\0');
    id += BcdTime(fiscalization->time, true);
    id.resize(56, '\0');
    id += TextField(s.dkp, 13);
    id.resize(88, '\0');
    id += TextField(s.company_number, 8);  // the fiscal memory's identifier
    Put(image, kIdentificationAt, id);
  }
  return image;
}

}  // namespace orvx::sim
