/*
 * Builds the register's factory state and answers commands through a handler looked up by command
 * code. The constructor sets defaults, seeds two days of journal, then lets each command family
 * install its handlers, with the service family last so it keeps any code it shares. Execute
 * dispatches one command and remembers a refusal in last_error. The families share RegisterNow,
 * PrintDocument and Fit: register time is host time plus clock_offset_s, and printing feeds both
 * the paper roll and the journal. The login handlers set service, owner or clerk mode, and each
 * failed attempt ends that mode.
 */
#include "sim/register_model.h"

#include <algorithm>

#include "sim/register_clock.h"

namespace orvx::sim {
namespace {

// Bytes 0..17 hold "ODDELENIE n" padded with spaces, bytes 18..27 stay zero from r{}, and bytes
// 28..31 are 0xFF.
TWireRecord DefaultDepartment(int n) {
  TWireRecord r{};
  const std::string name = Fit("ODDELENIE " + std::to_string(n), 18);
  std::copy(name.begin(), name.end(), r.begin());
  // tax index 1 (stored as 0), not single-item, no prices, reserved bytes set
  for (size_t i = 28; i < kRecordSize; ++i) r[i] = 0xFF;
  return r;
}

// A loader area that is neither blank nor uniform, so a checksum that leaves
// it out cannot match by chance.
std::string DefaultBootArea() {
  std::string area(TFirmwareLoader::kBootAreaSize, '\xFF');
  const std::string name = "ORVX LOADER 1.00";
  area.replace(0, name.size(), name);
  // Byte 256 holds 256 * 7 % 251 = 35.
  for (size_t i = 256; i < 512; ++i) area[i] = static_cast<char>(i * 7 % 251);
  return area;
}

// A few days of trading so that a fresh register has a journal to read.
void SeedJournal(TRegisterState& s) {
  // Register time cut down to its day's midnight.
  const int64_t today = RegisterNow(s) / kSecondsPerDay * kSecondsPerDay;
  // Day 2 comes before day 1 so the journal stays in time order. Each day opens period
  // z_report_number + 1, with receipts at 09:10 and 09:20 and a Z report numbered 9999 at 20:00.
  // From the defaults this ends at Z 2, with 1798 free, receipt_no 5, and last_date_s on
  // yesterday.
  for (int day = 2; day >= 1; --day) {
    const int64_t base = today - day * kSecondsPerDay;
    const int z = s.z_report_number + 1;
    for (int r = 1; r <= 2; ++r) {
      TJournalDocument doc;
      doc.z_number = z;
      doc.receipt_no = r;
      doc.time = base + 9 * 3600 + r * 600;
      // The printed number is the running receipt_no (1 to 4), while doc.receipt_no restarts at 1
      // each period.
      doc.lines = {{Fit("POKLADNICNY DOKLAD c." + std::to_string(s.receipt_no), kLineWidth), false},
                   {Fit("CHLIEB              1,20 A", kLineWidth), false},
                   {Fit("MLIEKO              0,89 A", kLineWidth), false},
                   {Fit("SPOLU EUR           2,09", kLineWidth), true},
                   {Fit("DAKUJEME ZA NAKUP", kLineWidth), false}};
      s.journal.push_back(std::move(doc));
      ++s.receipt_no;
    }
    TJournalDocument z_doc;
    z_doc.z_number = z;
    z_doc.receipt_no = 9999;
    z_doc.time = base + 20 * 3600;
    z_doc.lines = {{Fit("Z DENNA UZAVIERKA c." + std::to_string(z), kLineWidth), true},
                   {Fit("OBRAT               4,18", kLineWidth), false}};
    s.journal.push_back(std::move(z_doc));
    s.z_report_number = z;
    --s.z_report_free;
    s.last_date_s = base;
  }
}

}  // namespace

// Cuts first, then pads: Fit("ABC", 5) is "ABC  " and Fit("ABCDEF", 3) is "ABC".
std::string Fit(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

size_t PluCapacity(TModelKind kind) { return kind == TModelKind::kOrv ? 5000 : 3000; }

// Host time is read on every call, so the register clock keeps running and setting it only changes
// clock_offset_s.
int64_t RegisterNow(const TRegisterState& s) { return HostLocalSeconds() + s.clock_offset_s; }

// The paper gets each line padded to kLineWidth, while the journal keeps the lines as given. The
// document falls in the open period and takes the current receipt_no, which is not advanced here.
// last_date_s only ever moves forward.
void PrintDocument(TRegisterState& s, std::vector<TJournalLine> lines, bool fiscal) {
  for (const auto& line : lines) s.paper.push_back(Fit(line.text, kLineWidth));
  TJournalDocument doc;
  doc.z_number = s.z_report_number + 1;
  doc.receipt_no = s.receipt_no;
  doc.time = RegisterNow(s);
  doc.fiscal = fiscal;
  doc.lines = std::move(lines);
  s.journal.push_back(std::move(doc));
  s.last_date_s = std::max(s.last_date_s, RegisterNow(s) / kSecondsPerDay * kSecondsPerDay);
}

TRegisterModel::TRegisterModel(TModelKind kind) {
  state_.kind = kind;
  state_.model_code = kind == TModelKind::kOrv ? "ORV" : "STD";
  state_.firmware_version = kind == TModelKind::kOrv ? "03.01" : "02.20";
  state_.header = {Fit("ORVX DEMO s.r.o.", kLineWidth), Fit("Hlavna 1, Bratislava", kLineWidth),
                   Fit("", kLineWidth), Fit("", kLineWidth), Fit("", kLineWidth)};
  state_.footer = {Fit("DAKUJEME ZA NAKUP", kLineWidth), Fit("", kLineWidth)};
  for (int i = 0; i < kClerkCount; ++i) state_.clerk_names[i] = Fit("POKLADNIK" + std::to_string(i + 1), 10);
  // Every PLU record starts as all 0xFF bytes: 5000 records on the ORV model, 3000 otherwise.
  TWireRecord empty;
  empty.fill(0xFF);
  state_.plu.assign(PluCapacity(kind), empty);
  for (int i = 0; i < kDepartmentCount; ++i) state_.departments[i] = DefaultDepartment(i + 1);
  state_.display.fill(std::string(kDisplayWidth, ' '));
  state_.customer_display = std::string(kDisplayWidth, ' ');
  // Runs before any handler is installed, and relies on receipt_no, z_report_number and the clock
  // offset still holding their defaults.
  SeedJournal(state_);
  state_.loader.boot_area = DefaultBootArea();
  RegisterLoginCommands(*this);
  RegisterStatusCommands(*this);
  RegisterParameterCommands(*this);
  RegisterFiscalCommands(*this);
  RegisterBlockCommands(*this);
  RegisterReportCommands(*this);
  RegisterJournalCommands(*this);
  RegisterSaleCommands(*this);
  // Registered last, so for any code it shares with an earlier family, its handler replaces
  // theirs.
  RegisterServiceCommands(*this);
}

// Only refusals touch last_error. A later successful or end-of-data answer leaves it set until
// command 29 sets it to 0.
TAnswer TRegisterModel::Execute(int cmd, const std::string& data) {
  const auto it = handlers_.find(cmd);
  TAnswer answer = it == handlers_.end() ? TAnswer::Error(kErrUnknownCommand) : it->second(*this, data);
  if (answer.error != 0) state_.last_error = answer.error;
  return answer;
}

namespace {

// Trailing padding does not count: the tools pad passwords to a fixed width.
std::string TrimRight(std::string s, char pad) {
  while (!s.empty() && s.back() == pad) s.pop_back();
  return s;
}

// The data must be exactly eight characters, and trailing spaces are ignored on both sides, so a
// six-character password matches itself plus two spaces.
TAnswer ServiceLogin(TRegisterModel& m, const std::string& data) {
  auto& s = m.State();
  s.service_mode = data.size() == 8 && TrimRight(data, ' ') == TrimRight(s.service_password, ' ');
  return s.service_mode ? TAnswer::Ok() : TAnswer::Error(kErrServicePassword);
}

// The stored password is left-padded with '0' to four characters, so a stored "42" expects "0042".
// The match is exact.
TAnswer OwnerLogin(TRegisterModel& m, const std::string& data) {
  auto& s = m.State();
  std::string expected = s.pmode_password;
  if (expected.size() < 4) expected.insert(0, 4 - expected.size(), '0');
  s.owner_mode = data == expected;
  return s.owner_mode ? TAnswer::Ok() : TAnswer::Error(kErrBadPassword);
}

// A failed attempt logs the previous clerk out, as a failed service or owner
// login ends its mode: nothing is booked to a clerk who did not just log in.
TAnswer ClerkLogin(TRegisterModel& m, const std::string& data) {
  auto& s = m.State();
  // Cleared before any check, so even malformed data logs the clerk out.
  s.clerk = 0;
  if (data.size() != 4 || data[0] < '1' || data[0] > '0' + kClerkCount) return TAnswer::Error(kErrNoClerk);
  const int clerk = data[0] - '0';
  // The three characters after the clerk digit must equal that clerk's password exactly.
  if (data.substr(1) != s.clerk_passwords[clerk - 1]) return TAnswer::Error(kErrBadPassword);
  s.clerk = clerk;
  return TAnswer::Ok();
}

}  // namespace

void RegisterLoginCommands(TRegisterModel& model) {
  model.Handle(1, ServiceLogin);
  model.Handle(51, OwnerLogin);
  model.Handle(70, ClerkLogin);
  model.Handle(96, [](TRegisterModel& m, const std::string&) { return TAnswer::Ok(m.State().last_update); });
  model.Handle(29, [](TRegisterModel& m, const std::string&) {
    m.State().last_error = 0;
    return TAnswer::Ok();
  });
}

}  // namespace orvx::sim
