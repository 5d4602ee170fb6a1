// The simulated register's service side: its passwords, service settings and
// the terminal clock, memory dumps a block at a time, printouts of the
// fiscal memory and the journal, printer odds and ends. The register has no
// GPRS or IOSA module fitted; their commands get "Nepovolená funkcia".
#include <algorithm>

#include "sim/command_rules.h"
#include "sim/fiscal_memory.h"
#include "sim/journal_stream.h"
#include "sim/register_clock.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

constexpr size_t kDumpBlock = 256;
constexpr size_t kBlockNumberWidth = 4;
constexpr int kZReportReceipt = 9999;
constexpr int kMaxFeedLines = 9;

// Copies exactly n bytes, zero bytes included, so binary PLU records pass through whole rather
// than stopping at the first zero.
std::string Bytes(const uint8_t* data, size_t n) {
  return std::string(reinterpret_cast<const char*>(data), n);
}

// --- passwords and service settings ---

TAnswer TerminalReset(TRegisterModel& m, const std::string&) {
  // Drops any open receipt without printing or journaling it, logs the clerk out and leaves owner
  // mode; the receipt number is not advanced, so the next receipt reuses it.
  auto& s = m.State();
  if (auto e = RequireService(s)) return *e;
  s.receipt = {};
  s.clerk = 0;
  s.owner_mode = false;
  ++s.reset_count;
  return TAnswer::Ok();
}

// Passwords are padded with blanks to their width; an empty one is refused.
TAnswer SetPassword(const std::string& d, size_t width, std::string& password) {
  if (auto e = RequireLength(d, width)) return *e;
  std::string p = d;
  // Trailing blanks are cut off, so "AB  " at width 4 stores "AB"; with all blanks,
  // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased.
  p.erase(p.find_last_not_of(' ') + 1);
  if (p.empty()) return TAnswer::Error(kErrBadData);
  password = p;
  return TAnswer::Ok();
}

TAnswer SetServicePassword(TRegisterModel& m, const std::string& d) {
  if (auto e = RequireService(m.State())) return *e;
  return SetPassword(d, 8, m.State().service_password);
}

TAnswer SetOwnerPassword(TRegisterModel& m, const std::string& d) {
  // The owner password is four characters and needs programming mode with no Z report due; the
  // service password above is eight and needs service mode.
  if (auto e = First({RequireProgramming(m.State()), RequireNoZReportDue(m.State())})) return *e;
  return SetPassword(d, 4, m.State().pmode_password);
}

// 12 sets the JIB before fiscalization; 13 must repeat it.
TAnswer SetJib(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireService(s), RequireLength(d, 13)})) return *e;
  // Once fiscal, the JIB is fixed; a new value clears the confirmation, so 13 has to be sent again
  // after every 12.
  if (s.fiscal) return TAnswer::Error(kErrFiscalMode);
  s.jib = d;
  s.jib_confirmed = false;
  return TAnswer::Ok();
}

TAnswer ConfirmJib(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireService(s), RequireLength(d, 13)})) return *e;
  // The empty check refuses 13 before any 12, even when the data would match an empty JIB.
  if (s.jib.empty() || d != s.jib) return TAnswer::Error(kErrBadData);
  s.jib_confirmed = true;
  return TAnswer::Ok();
}

// 19: the date of the next service visit, ddmmyyyy.
TAnswer SetNextService(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = RequireService(s)) return *e;
  TCivilTime c{};
  // The date is parsed only to validate it; the stored value is the text as sent.
  if (!ParseDdMmYyyy(d, c)) return TAnswer::Error(kErrDateSet);
  s.next_service = d;
  return TAnswer::Ok();
}

TAnswer SetMaintainDay(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  int64_t day = 0;
  if (auto e = First({RequireService(s), RequireLength(d, 2)})) return *e;
  // Any day 1 to 31 is accepted, whatever the month.
  if (!ParseDigits(d, day) || day < 1 || day > 31) return TAnswer::Error(kErrBadData);
  s.maintain_day = static_cast<int>(day);
  return TAnswer::Ok();
}

TAnswer SetDecimals(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s), RequireLength(d, 1)})) return *e;
  if (d[0] < '0' || d[0] > '3') return TAnswer::Error(kErrBadData);
  s.price_decimals = d[0] - '0';
  return TAnswer::Ok();
}

// --- the terminal clock (20 sets, 21 without data reads): ddmmyyyyhhnnss ---

TAnswer SetTerminalTime(TRegisterModel& m, const std::string& d) {
  TCivilTime c{};
  if (d.size() != 14 || !ParseDdMmYyyy(d.substr(0, 8), c) || !ParseHhMmSs(d.substr(8), c)) {
    return TAnswer::Error(kErrDateSet);
  }
  // Only the offset from the host's local clock is kept, so the terminal clock runs on with the
  // host: setting it one hour ahead stores 3600.
  m.State().terminal_offset_s = CivilToSeconds(c) - HostLocalSeconds();
  return TAnswer::Ok();
}

TAnswer ReadTerminalTime(TRegisterModel& m, const std::string&) {
  const TCivilTime c = SecondsToCivil(HostLocalSeconds() + m.State().terminal_offset_s);
  return TAnswer::Ok(FormatCivil(kDigitsDdMmYyyy, c) + FormatCivil(kDigitsHhMmSs, c));
}

// --- dumps: a 4-digit block number, 256 bytes ---

bool IsBlockNumber(const std::string& d) {
  return d.size() == kBlockNumberWidth && AllDigits(d);
}

TAnswer DumpBlock(const std::string& memory, const std::string& d) {
  if (!IsBlockNumber(d)) return TAnswer::Error(kErrBadData);
  // Four digits allow blocks 0000 to 9999; block 0003 starts at byte 768.
  const size_t at = static_cast<size_t>(std::stoul(d)) * kDumpBlock;
  // Bytes past the end of the memory read as 0xFF: the last partial block is padded with them, and
  // a block wholly beyond the end is all 0xFF.
  std::string block(kDumpBlock, '\xFF');
  if (at < memory.size())
    block.replace(0, std::min(kDumpBlock, memory.size() - at), memory.substr(at, kDumpBlock));
  return TAnswer::Ok(block);
}

// The PLU table as the register's memory holds it.
std::string PluMemory(const TRegisterState& s) {
  std::string memory;
  for (const auto& r : s.plu) memory += Bytes(r.data(), r.size());
  return memory;
}

// --- printouts of the fiscal memory and the journal ---

std::vector<const TJournalDocument*> Selected(const TRegisterState& s, char kind, const std::string& range) {
  // Callers pass 'A' with two yyyymmdd dates, or 'R' with a Z number and receipt number from and
  // to, four digits each: 16 digits either way.
  std::vector<const TJournalDocument*> docs;
  SelectDocuments(s.journal, 'A', kind, range, '0', docs);
  return docs;
}

// Fiscal-memory reports: the Z reports of the range, one line each.
TAnswer MemoryReport(TRegisterModel& m, char kind, const std::string& range) {
  auto& s = m.State();
  std::vector<TJournalLine> lines = {{"FISKALNA PAMAT", true}};
  for (const auto* doc : Selected(s, kind, range)) {
    // Only Z-report documents become lines; a range holding none still prints the heading and
    // answers OK, unlike JournalPrintout.
    if (doc->receipt_no == kZReportReceipt) {
      lines.push_back(
          {"Z " + ZeroPad(doc->z_number, 4) + "  " + FormatCivil(kDigitsDdMmYyyy, SecondsToCivil(doc->time)),
           false});
    }
  }
  PrintDocument(s, lines, false);
  return TAnswer::Ok();
}

// 21 with data: Z numbers from and to, 4 digits each.
TAnswer MemoryReportByZ(TRegisterModel& m, const std::string& d) {
  if (!AllDigits(d) || d.size() != 8) return TAnswer::Error(kErrBadData);
  // "00030007" becomes Z 3 receipt 0000 up to Z 7 receipt 9999, so every document of those Z
  // periods is selected.
  return MemoryReport(m, 'R', d.substr(0, 4) + "0000" + d.substr(4) + ZeroPad(kZReportReceipt, 4));
}

// 65: dates from and to, ddmmyy each.
TAnswer MemoryReportByDate(TRegisterModel& m, const std::string& d) {
  TCivilTime from{}, to{};
  // Each ddmmyy is widened to ddmm20yy, so a two-digit year always lands in the 2000s.
  if (d.size() != 12 || !ParseDdMmYyyy(d.substr(0, 4) + "20" + d.substr(4, 2), from) ||
      !ParseDdMmYyyy(d.substr(6, 4) + "20" + d.substr(10, 2), to)) {
    return TAnswer::Error(kErrDateSet);
  }
  // The dates are rewritten as yyyymmdd so the range has the same 16-digit form that 47 sends
  // directly.
  return MemoryReport(m, 'A', FormatCivil(kDigitsYyyyMmDd, from) + FormatCivil(kDigitsYyyyMmDd, to));
}

// Journal summaries (44 by dates, 45 by Z numbers) count the documents;
// journal copies (47 by dates, 48 and 43 by Z period and receipt) print them.
TAnswer JournalPrintout(TRegisterModel& m, char kind, const std::string& range, bool copies) {
  auto& s = m.State();
  if (range.size() != 16 || !AllDigits(range)) return TAnswer::Error(kErrBadData);
  const auto docs = Selected(s, kind, range);
  // An empty selection is an error here, not an empty printout.
  if (docs.empty()) return TAnswer::Error(kErrJournalNotFound);
  std::vector<TJournalLine> lines = {{copies ? "EJ KOPIE DOKLADOV" : "EJ SUHRN", true}};
  if (copies) {
    // Copies are the selected documents' own lines, one after another, under a single heading.
    for (const auto* doc : docs) lines.insert(lines.end(), doc->lines.begin(), doc->lines.end());
  } else {
    lines.push_back({"DOKLADOV: " + std::to_string(docs.size()), false});
  }
  PrintDocument(s, lines, false);
  return TAnswer::Ok();
}

// --- reports the register answers ---

// 68: the cash in the drawer and how often it opened.
TAnswer DrawerFigures(TRegisterModel& m, const std::string&) {
  const auto& s = m.State();
  // The opening count is taken modulo 10000 to fit four digits: 12345 openings answer 2345.
  return TAnswer::Ok(AmountField(s.drawer_cash) + ZeroPad(s.drawer_openings % 10000, 4));
}

// 69: how many PLUs are programmed.
TAnswer PluCount(TRegisterModel& m, const std::string&) {
  const auto& s = m.State();
  const auto used = std::count_if(s.plu.begin(), s.plu.end(), [](const TWireRecord& r) {
    // A record counts as programmed when any byte differs from 0xFF; an all-0xFF record is empty.
    return std::any_of(r.begin(), r.end(), [](uint8_t b) { return b != 0xFF; });
  });
  return TAnswer::Ok(ZeroPad(used, 5));
}

TAnswer PaperFeed(TRegisterModel& m, const std::string& d) {
  if (d.size() != 1 || d[0] < '1' || d[0] > '0' + kMaxFeedLines) return TAnswer::Error(kErrBadData);
  // Blank full-width lines go straight onto the paper, not through PrintDocument.
  for (int i = 0; i < d[0] - '0'; ++i) m.State().paper.push_back(std::string(kLineWidth, ' '));
  return TAnswer::Ok();
}

TAnswer PrintLines(TRegisterModel& m, std::vector<TJournalLine> lines) {
  PrintDocument(m.State(), std::move(lines), false);
  return TAnswer::Ok();
}

}  // namespace

void RegisterServiceCommands(TRegisterModel& model) {
  model.Handle(5, TerminalReset);
  model.Handle(11, SetServicePassword);
  model.Handle(52, SetOwnerPassword);
  model.Handle(12, SetJib);
  model.Handle(13, ConfirmJib);
  model.Handle(19, SetNextService);
  model.Handle(93, SetMaintainDay);
  model.Handle(61, SetDecimals);
  model.Handle(20, SetTerminalTime);
  model.Handle(21, [](TRegisterModel& m, const std::string& d) {
    // Command 21 serves two purposes: no data reads the terminal clock, while any data asks for a
    // fiscal-memory report by Z numbers.
    return d.empty() ? ReadTerminalTime(m, d) : MemoryReportByZ(m, d);
  });
  model.Handle(65, MemoryReportByDate);
  model.Handle(26, [](TRegisterModel& m, const std::string&) {
    // Discards an open receipt without printing it and clears the last error.
    m.State().receipt = {};
    m.State().last_error = 0;
    return TAnswer::Ok();
  });
  model.Handle(27, [](TRegisterModel& m, const std::string& d) {
    const auto& loader = m.State().loader;
    // The loader image is dumped once one is present; before that, the boot area is.
    return DumpBlock(loader.image.empty() ? loader.boot_area : loader.image, d);
  });
  // Code 28 also carries the buyer's tax number among the sale commands; this dump is registered
  // with IsBlockNumber as its test.
  ShareCode(model, 28, IsBlockNumber, [](TRegisterModel& m, const std::string& d) {
    return DumpBlock(FiscalMemoryImage(m.State()), d);
  });
  model.Handle(44, [](TRegisterModel& m, const std::string& d) {
    // Four-digit data dumps the PLU memory; any other data is a journal summary by dates.
    return IsBlockNumber(d) ? DumpBlock(PluMemory(m.State()), d) : JournalPrintout(m, 'A', d, false);
  });
  model.Handle(45, [](TRegisterModel& m, const std::string& d) {
    if (d.size() != 8) return TAnswer::Error(kErrBadData);
    // Eight digits of Z from and to widen to receipts 0000 through 9999; non-digit data is refused
    // later by JournalPrintout.
    return JournalPrintout(m, 'R', d.substr(0, 4) + "0000" + d.substr(4) + "9999", false);
  });
  model.Handle(47, [](TRegisterModel& m, const std::string& d) { return JournalPrintout(m, 'A', d, true); });
  model.Handle(48, [](TRegisterModel& m, const std::string& d) { return JournalPrintout(m, 'R', d, true); });
  ShareCode(
      model, 43, [](const std::string& d) { return !d.empty(); },
      [](TRegisterModel& m, const std::string& d) { return JournalPrintout(m, 'R', d + d, true); });
  model.Handle(68, DrawerFigures);
  model.Handle(69, PluCount);
  model.Handle(82, PaperFeed);
  model.Handle(
      87, [](TRegisterModel&, const std::string&) { return TAnswer::Ok("00"); });  // paper in, cover shut
  model.Handle(60, [](TRegisterModel& m, const std::string&) {
    return PrintLines(m, {{"PLU SPRAVA", true}});
  });
  model.Handle(62, [](TRegisterModel& m, const std::string&) {
    return PrintLines(m, {{"KONIEC SPRAVY", false}});
  });
  model.Handle(94, [](TRegisterModel& m, const std::string&) {
    return PrintLines(m, {{"TEST TLACIARNE", true}, {"0123456789ABCDEFGHIJKLMNOPQRSTUV", false}});
  });
  ShareCode(
      model, 86, [](const std::string& d) { return !d.empty(); },
      [](TRegisterModel&, const std::string&) { return TAnswer::Error(kErrUnknownCommand); });
}

}  // namespace orvx::sim
