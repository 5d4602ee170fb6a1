// The simulated register's reports, journal module switch, display and
// clock. Reports go to the paper roll and the journal; the clock refuses a
// date before the last document's day and a time more than an hour off.
#include <cstdlib>

#include "sim/command_rules.h"
#include "sim/register_clock.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

// The largest move SetTime accepts.
constexpr int64_t kTimeWindowS = 3600;

// Uses the register clock, not the host's.
std::string DateLine(const TRegisterState& s) {
  return FormatCivil("dd.MM.yyyy  HH:mm", SecondsToCivil(RegisterNow(s)));
}

// Lines A to D built from the first four rates, split into whole percent and hundredths: 2000
// gives "A DPH 20,00%" and 1000 gives "B DPH 10,00%". Turnover is always 0,00.
std::vector<TJournalLine> TaxLines(const TRegisterState& s) {
  std::vector<TJournalLine> lines;
  for (size_t i = 0; i < 4; ++i) {
    const int r = s.tax_rates[i];
    lines.push_back({std::string(1, static_cast<char>('A' + i)) + " DPH " + std::to_string(r / 100) + "," +
                         ZeroPad(r % 100, 2) + "%        0,00",
                     false});
  }
  return lines;
}

// A non-fiscal document with no mode or Z-report check. Only the paper and the journal change.
TAnswer XReport(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  std::vector<TJournalLine> lines = {{"X DENNA SPRAVA", true}, {DateLine(s), false}};
  for (auto& l : TaxLines(s)) lines.push_back(l);
  lines.push_back({"OBRAT               0,00", false});
  PrintDocument(s, lines, false);
  return TAnswer::Ok();
}

TAnswer ZReport(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  // Refused once the Z report count is used up, and then nothing is printed.
  if (s.z_report_free <= 0) return TAnswer::Error(kErrFiscalMemoryFull);
  const int z = s.z_report_number + 1;
  std::vector<TJournalLine> lines = {{"Z DENNA UZAVIERKA c." + std::to_string(z), true}, {DateLine(s), false}};
  for (auto& l : TaxLines(s)) lines.push_back(l);
  lines.push_back({"OBRAT               0,00", false});
  // PrintDocument numbers the document with s.receipt_no, so 9999 is swapped in around the call
  // and the running number restored afterwards.
  const int receipt = s.receipt_no;
  s.receipt_no = 9999;  // a Z report closes its period as its last document
  PrintDocument(s, lines, true);
  s.receipt_no = receipt;
  // Advanced only after printing, so the Z document still belongs to the period it closes: from Z
  // 2, the document gets z_number 3 and prints "c.3".
  s.z_report_number = z;
  --s.z_report_free;
  s.z_report_due = false;
  return TAnswer::Ok();
}

TAnswer ClerkReport(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  std::vector<TJournalLine> lines = {{"X SPRAVA POKLADNIKOV", true}, {DateLine(s), false}};
  for (int i = 0; i < kClerkCount; ++i) lines.push_back({s.clerk_names[i] + "          0,00", false});
  PrintDocument(s, lines, false);
  return TAnswer::Ok();
}

TAnswer DrawerReport(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  PrintDocument(s, {{"X DENNA SPRAVA ZASUVKY", true}, {DateLine(s), false}, {"HOTOVOST            0,00", false}},
                false);
  return TAnswer::Ok();
}

// The document count is taken before this document is added.
TAnswer JournalModuleInfo(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  PrintDocument(s,
                {{"EJ MODUL", true},
                 {std::string("STAV: ") + (s.journal_open ? "OTVORENY" : "UZAVRETY"), false},
                 {"DOKLADOV: " + std::to_string(s.journal.size()), false}},
                false);
  return TAnswer::Ok();
}

TAnswer JournalZInfo(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  PrintDocument(s, {{"EJ Z-INFO", true}, {"POSLEDNA Z: " + std::to_string(s.z_report_number), false}}, false);
  return TAnswer::Ok();
}

// Before fiscalization the module still holds the documents of the
// register's earlier life; it is started afresh only once they are erased.
TAnswer OpenJournal(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  // The code is compared with journal_open_code padded to four characters by Fit, so a shorter
  // stored code needs trailing spaces in the data.
  if (d != Fit(s.journal_open_code, 4)) return TAnswer::Error(kErrBadPassword);
  // A factory register is open and never erased, so command 40 answers 126 until command 42 erases
  // the journal and leaves it closed. After that, or once fiscal, a repeated open gets 116.
  if (s.journal_open) {
    return TAnswer::Error(!s.fiscal && !s.journal_erased ? kErrJournalNotErased : kErrJournalStarted);
  }
  s.journal_open = true;
  return TAnswer::Ok();
}

// Erasing leaves the module empty and stopped; a fiscal journal is never erased.
TAnswer EraseJournal(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = RequireService(s)) return *e;
  if (s.fiscal) return TAnswer::Error(kErrFiscalMode);
  // The checks run in this order: service, fiscal, then empty data. Resetting download ends any
  // download of the erased stream.
  if (!d.empty()) return TAnswer::Error(kErrDataLength);
  s.journal.clear();
  s.download = {};
  s.journal_open = false;
  s.journal_erased = true;
  return TAnswer::Ok();
}

TAnswer CloseJournal(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (d != Fit(s.journal_close_code, 4)) return TAnswer::Error(kErrBadPassword);
  // Closing leaves journal_erased as it was, so a closed journal reopens with command 40 without
  // an erase.
  if (!s.journal_open) return TAnswer::Error(kErrJournalNotStarted);
  s.journal_open = false;
  return TAnswer::Ok();
}

TAnswer ClearDisplayLine(TRegisterModel& m, const std::string& d) {
  if (d.size() != 1 || d[0] < '1' || d[0] > '0' + kDisplayLines) return TAnswer::Error(kErrBadData);
  m.State().display[d[0] - '1'] = std::string(kDisplayWidth, ' ');
  return TAnswer::Ok();
}

TAnswer ShowLine(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  // The data is a two-character target followed by sixteen characters of text. A wrong length gets
  // kErrDataLength, not kErrBadData.
  if (d.size() != 2 + kDisplayWidth) return TAnswer::Error(kErrDataLength);
  const std::string text = d.substr(2);
  if (d[0] == '1' && d[1] == '0') {
    s.customer_display = text;
    return TAnswer::Ok();
  }
  // "0n" writes operator line n, and "2n" writes the customer display whatever n is, though n must
  // still be 1..4.
  if ((d[0] != '0' && d[0] != '2') || d[1] < '1' || d[1] > '0' + kDisplayLines) return TAnswer::Error(kErrBadData);
  if (d[0] == '0') s.display[d[1] - '1'] = text;
  else s.customer_display = text;
  return TAnswer::Ok();
}

// The default model changes its clock only in service mode.
std::optional<TAnswer> ClockAccess(const TRegisterState& s) {
  // nullopt lets the ORV model through with no check.
  return s.kind == TModelKind::kOrv ? std::nullopt : RequireService(s);
}

TAnswer SetDate(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = ClockAccess(s)) return *e;
  const int64_t now = RegisterNow(s);
  TCivilTime c = SecondsToCivil(now);
  // c is filled from the current register time before parsing, so whatever the parser leaves unset
  // keeps its current value.
  if (!ParseDdMmYyyy(d, c)) return TAnswer::Error(kErrDateSet);
  const int64_t wanted = CivilToSeconds(c);
  // Compared in whole days: the last document's day itself is allowed, and any earlier day is
  // refused with 113.
  if (wanted / kSecondsPerDay < s.last_date_s / kSecondsPerDay) return TAnswer::Error(kErrDateInvalid);
  // Shifting the offset by the difference keeps the clock running from the new point; moving one
  // day ahead adds 86400.
  s.clock_offset_s += wanted - now;
  return TAnswer::Ok();
}

TAnswer SetTime(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = ClockAccess(s)) return *e;
  const int64_t now = RegisterNow(s);
  TCivilTime c = SecondsToCivil(now);
  if (!ParseHhMmSs(d, c)) return TAnswer::Error(kErrTimeSet);
  const int64_t wanted = CivilToSeconds(c);
  // At 10:00:00, asking for 10:45:00 is 2700 s off and accepted, while 11:30:00 is 5400 s off and
  // refused. With c holding today's date, 00:10 asked at 23:55 is almost a day back and refused.
  if (std::llabs(wanted - now) > kTimeWindowS) return TAnswer::Error(kErrDateOrTime);
  s.clock_offset_s += wanted - now;
  return TAnswer::Ok();
}

}  // namespace

void RegisterReportCommands(TRegisterModel& model) {
  model.Handle(63, XReport);
  model.Handle(64, ZReport);
  model.Handle(66, ClerkReport);
  model.Handle(67, DrawerReport);
  model.Handle(46, JournalModuleInfo);
  model.Handle(43, JournalZInfo);
  model.Handle(40, OpenJournal);
  model.Handle(41, CloseJournal);
  model.Handle(42, EraseJournal);
  // Blanks all four operator lines and the customer display.
  model.Handle(30, [](TRegisterModel& m, const std::string&) {
    m.State().display.fill(std::string(kDisplayWidth, ' '));
    m.State().customer_display = std::string(kDisplayWidth, ' ');
    return TAnswer::Ok();
  });
  model.Handle(31, ClearDisplayLine);
  model.Handle(32, ShowLine);
  model.Handle(7, SetTime);
  model.Handle(8, SetDate);
}

}  // namespace orvx::sim
