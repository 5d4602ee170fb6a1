// The simulated register's fiscal identity. IČO, tax id and DKP may change
// only before fiscalization; the DKP must be confirmed before the register
// enters fiscal mode, which it does once and for good.
#include <cctype>

#include "sim/command_rules.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

std::optional<TAnswer> Before(const TRegisterState& s, const std::string& d, size_t length) {
  if (auto e = RequireService(s)) return e;
  if (s.fiscal) return TAnswer::Error(kErrFiscalMode);
  if (d.size() != length) return TAnswer::Error(kErrDataLength);
  return std::nullopt;
}

// The DKP without the '0' fill on its right.
size_t SignificantLength(const std::string& dkp) {
  const size_t last = dkp.find_last_not_of('0');
  return last == std::string::npos ? 0 : last + 1;
}

TAnswer CompanyNumber(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = Before(s, d, 8)) return *e;
  if (!AllDigits(d)) return TAnswer::Error(kErrBadData);
  s.company_number = d;
  return TAnswer::Ok();
}

TAnswer TaxId(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = Before(s, d, 11)) return *e;
  if ((d[0] != '1' && d[0] != '2') || !AllDigits(d.substr(1))) return TAnswer::Error(kErrTaxId);
  s.tax_id_kind = d[0];
  s.tax_id = d.substr(1);
  return TAnswer::Ok();
}

TAnswer IdCode(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = Before(s, d, 16)) return *e;
  for (char c : d) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return TAnswer::Error(kErrDkpWrong);
  }
  if (SignificantLength(d) < 2) return TAnswer::Error(kErrDkpTooShort);
  s.dkp = d;
  s.dkp_confirmed = false;
  return TAnswer::Ok();
}

TAnswer Confirm(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = Before(s, d, 17)) return *e;
  if (s.dkp.empty()) return TAnswer::Error(kErrNoDkp);
  if (d[0] != '1' || d.substr(1) != s.dkp) return TAnswer::Error(kErrDkp);
  s.dkp_confirmed = true;
  return TAnswer::Ok();
}

TAnswer EnterFiscalMode(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = Before(s, d, 16)) return *e;
  if (s.company_number.empty()) return TAnswer::Error(kErrBadData);
  if (s.tax_id.empty()) return TAnswer::Error(kErrNoTaxId);
  // The ORV model takes the DKP that comes with 18 as its confirmation.
  if (s.dkp.empty() || (!s.dkp_confirmed && s.kind != TModelKind::kOrv)) return TAnswer::Error(kErrNoDkp);
  if (d != s.dkp) return TAnswer::Error(kErrDkpWrong);
  s.fiscal = true;
  PrintDocument(s,
                {{"FISKALIZACIA", true},
                 {"ICO " + s.company_number, false},
                 {std::string(s.tax_id_kind == '1' ? "IC DPH " : "DIC ") + s.tax_id, false},
                 {"DKP " + s.dkp, false}},
                true);
  return TAnswer::Ok();
}

}  // namespace

void RegisterFiscalCommands(TRegisterModel& model) {
  model.Handle(14, CompanyNumber);
  model.Handle(15, TaxId);
  model.Handle(16, IdCode);
  model.Handle(17, Confirm);
  model.Handle(18, EnterFiscalMode);
}

}  // namespace orvx::sim
