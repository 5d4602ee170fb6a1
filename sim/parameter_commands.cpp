// The simulated register's programmable parameters: each write is checked
// the way a register would (mode, Z report due, field values) and stored,
// each read answers in the layout the tools expect.
#include "sim/command_rules.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

// True when every character of s appears in allowed, and also true for an empty s.
bool Only(const std::string& s, const char* allowed) { return s.find_first_not_of(allowed) == std::string::npos; }

// The data is a line digit '1'..'5', a '0', then kLineWidth characters of text, 34 in all. On top
// of the three listed checks, the write is also refused in fiscal mode.
TAnswer SetHeaderLine(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireService(s), RequireNoZReportDue(s), RequireLength(d, 2 + kLineWidth)}))
    return *e;
  // The header names the owner whom the fiscal memory records.
  if (s.fiscal) return TAnswer::Error(kErrFiscalMode);
  if (d[0] < '1' || d[0] > '0' + kHeaderLines || d[1] != '0') return TAnswer::Error(kErrBadData);
  s.header[d[0] - '1'] = d.substr(2);
  return TAnswer::Ok();
}

// The data is a line digit '1' or '2' followed by kLineWidth characters. Unlike the header, this
// passes RequireProgramming instead of RequireService, and it is accepted in fiscal mode.
TAnswer SetFooterLine(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s), RequireLength(d, 1 + kLineWidth)}))
    return *e;
  if (d[0] < '1' || d[0] > '0' + kFooterLines) return TAnswer::Error(kErrBadData);
  s.footer[d[0] - '1'] = d.substr(1);
  return TAnswer::Ok();
}

// The data is 16 digits: four 4-digit rates in hundredths of a percent. "2000100000000000" sets A
// to 20.00 %, B to 10.00 %, and C and D to 0. The fifth stored rate is never written here.
TAnswer SetTaxRates(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s), RequireLength(d, 16)})) return *e;
  if (!AllDigits(d)) return TAnswer::Error(kErrTaxRate);
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    const int rate = std::stoi(d.substr(static_cast<size_t>(i) * 4, 4));
    changed |= rate != s.tax_rates[i];
    s.tax_rates[i] = rate;
  }
  // Counts writes that altered at least one rate, not how many rates changed, so rewriting the
  // same values leaves it as it was.
  if (changed) ++s.tax_rate_changes;
  return TAnswer::Ok();
}

// Answers all five stored rates, each padded to four digits, 20 characters in all.
TAnswer ReadTaxRates(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  if (auto e = RequireProgramming(s)) return *e;
  std::string a;
  for (int rate : s.tax_rates) a += ZeroPad(rate, 4);
  return TAnswer::Ok(a);
}

// The data is nine characters. '0' reads the eight flags; '1' followed by eight '0'/'1' characters
// writes them. Only a write is refused while a Z report is due.
TAnswer SystemFlags(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireLength(d, 9), RequireProgramming(s)})) return *e;
  if (d[0] == '0') return TAnswer::Ok(s.system_flags);
  if (d[0] != '1' || !Only(d.substr(1), "01")) return TAnswer::Error(kErrBadData);
  if (auto e = RequireNoZReportDue(s)) return *e;
  s.system_flags = d.substr(1);
  return TAnswer::Ok();
}

// Same layout as SystemFlags, but a read passes no mode check. The data is validated before the
// mode checks, so bad data outside programming mode gets kErrBadData. For example, "120001000"
// stores "20001000".
TAnswer Limits(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = RequireLength(d, 9)) return *e;
  if (d[0] == '0') return TAnswer::Ok(s.limits);
  if (d[0] != '1' || !AllDigits(d.substr(1))) return TAnswer::Error(kErrBadData);
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s)})) return *e;
  s.limits = d.substr(1);
  return TAnswer::Ok();
}

// The data is prefix 20..29 followed by type 00..36; "2305" sets barcode_types[3] to 5.
TAnswer BarcodeType(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s), RequireLength(d, 4)})) return *e;
  if (!AllDigits(d)) return TAnswer::Error(kErrBarcode);
  const int prefix = std::stoi(d.substr(0, 2)), type = std::stoi(d.substr(2));
  if (prefix < 20 || prefix > 29 || type > 36) return TAnswer::Error(kErrBarcode);
  s.barcode_types[prefix - 20] = type;
  return TAnswer::Ok();
}

// Here '1' reads and '0' writes, the reverse of commands 10, 55 and 57. d[1] picks slot '1'..'6'.
// A write takes the name from 2..11, the rate from 12..20, the decimals at 21 and the print flag
// at 22. A read still needs all 23 characters.
TAnswer Currency(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireLength(d, 23), RequireProgramming(s)})) return *e;
  if (d[1] < '1' || d[1] > '0' + kCurrencyCount) return TAnswer::Error(kErrBadData);
  auto& c = s.currencies[d[1] - '1'];
  if (d[0] == '1') return TAnswer::Ok(std::string(1, d[1]) + c.name + c.rate + c.decimals + c.print_decimals);
  const std::string rate = d.substr(12, 9);
  if (d[0] != '0' || !AllDigits(rate) || d[21] < '0' || d[21] > '9' || (d[22] != '0' && d[22] != '1')) {
    return TAnswer::Error(kErrBadData);
  }
  if (auto e = RequireNoZReportDue(s)) return *e;
  c = {d.substr(2, 10), rate, d[21], d[22]};
  return TAnswer::Ok();
}

// The data is the operation, a clerk digit, a 3-character password and a 10-character name. The
// digit is checked even on a read, which answers every clerk's password and name in turn.
TAnswer Clerk(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireLength(d, 15), RequireProgramming(s)})) return *e;
  if (d[1] < '1' || d[1] > '0' + kClerkCount) return TAnswer::Error(kErrNoClerk);
  if (d[0] == '0') {
    std::string a;
    for (int i = 0; i < kClerkCount; ++i) a += s.clerk_passwords[i] + s.clerk_names[i];
    return TAnswer::Ok(a);
  }
  if (d[0] != '1') return TAnswer::Error(kErrBadData);
  if (auto e = RequireNoZReportDue(s)) return *e;
  s.clerk_passwords[d[1] - '1'] = d.substr(2, 3);
  s.clerk_names[d[1] - '1'] = d.substr(5, 10);
  return TAnswer::Ok();
}

// Eight tax indexes '1'..'5', one per department. The operation is checked before the mode and the
// values after it, so an invalid index outside programming mode gets the mode refusal.
TAnswer DepartmentTax(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = RequireLength(d, 9)) return *e;
  if (d[0] == '0') return TAnswer::Ok(s.department_tax);
  if (d[0] != '1') return TAnswer::Error(kErrBadData);
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s)})) return *e;
  if (!Only(d.substr(1), "12345")) return TAnswer::Error(kErrTaxRate);
  s.department_tax = d.substr(1);
  return TAnswer::Ok();
}

TAnswer PrinterDensity(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireProgramming(s), RequireNoZReportDue(s), RequireLength(d, 1)})) return *e;
  if (d[0] < '1' || d[0] > '9') return TAnswer::Error(kErrBadData);
  s.print_density = d[0];
  return TAnswer::Ok();
}

// Only the length is checked. The line reaches the paper roll but, unlike PrintDocument, not the
// journal.
TAnswer PrintLine(TRegisterModel& m, const std::string& d) {
  if (auto e = RequireLength(d, kLineWidth)) return *e;
  m.State().paper.push_back(d);
  return TAnswer::Ok();
}

}  // namespace

// Handle replaces any earlier handler for a code, so a family registered later in the constructor
// overrides these. Reading the header (3) passes no check; reading the footer (92) needs
// RequireProgramming.
void RegisterParameterCommands(TRegisterModel& model) {
  model.Handle(2, SetHeaderLine);
  model.Handle(3, [](TRegisterModel& m, const std::string&) {
    std::string a;
    for (const auto& line : m.State().header) a += line;
    return TAnswer::Ok(a);
  });
  model.Handle(4, SetFooterLine);
  model.Handle(92, [](TRegisterModel& m, const std::string&) {
    if (auto e = RequireProgramming(m.State())) return *e;
    std::string a;
    for (const auto& line : m.State().footer) a += line;
    return TAnswer::Ok(a);
  });
  model.Handle(9, PrinterDensity);
  model.Handle(10, SystemFlags);
  model.Handle(33, PrintLine);
  model.Handle(50, Clerk);
  model.Handle(53, SetTaxRates);
  model.Handle(54, ReadTaxRates);
  model.Handle(55, DepartmentTax);
  model.Handle(56, BarcodeType);
  model.Handle(57, Limits);
  model.Handle(58, Currency);
}

}  // namespace orvx::sim
