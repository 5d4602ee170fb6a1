// The status answers the simulated register builds from its state: the
// hardware status (fiscal identity, flags, Z counters, model code) and the
// software status (clock, receipt number, modes, firmware version).
#include "sim/command_rules.h"
#include "sim/register_clock.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

char Bit(bool b) { return b ? '1' : '0'; }

std::string HardwareStatus(const TRegisterState& s) {
  std::string a;
  a += s.fiscal ? "01" : "00";
  a += Fit(s.dkp, 16);
  a += Fit(s.tax_id, 10);
  a += Bit(!s.fiscal);  // 0 fiscalised, 1 not yet
  a += '0';             // fiscal memory not full
  a += '1';             // battery capacity normal
  a += '0';             // no hardware reset pressed
  a += Bit(s.receipt.open);
  a += Bit(s.z_report_due);
  a += ZeroPad(s.z_report_number, 4);
  a += ZeroPad(s.z_report_free, 4);
  a += Fit(s.battery_voltage, 5);
  a += '0';  // online sale mode off
  a += Bit(s.z_report_due);
  a += "000";  // LCD, fiscal memory and paper all fine
  a += Fit(s.model_code, 3);
  return a;
}

std::string SoftwareStatus(const TRegisterState& s) {
  const TCivilTime now = SecondsToCivil(RegisterNow(s));
  std::string a = FormatCivil(kDigitsDdMmYyyy, now) + FormatCivil(kDigitsHhMmSs, now);
  a += ZeroPad(s.receipt_no, 6);
  a += "000000";
  a += AmountField(s.receipt.total);
  a += Bit(s.receipt.open);
  a += '0';  // payment not started
  a += Bit(s.service_mode);
  a += Bit(s.owner_mode);
  a += Bit(s.z_report_due);
  a += "000";  // print buffer empty
  a += Fit(s.firmware_version, 5);
  a += '0';  // RAM checksum fine
  a += "00";
  a += ZeroPad(s.reset_count % 100, 2);
  a += ZeroPad(s.tax_rate_changes % 100, 2);
  a += static_cast<char>('0' + s.clerk);
  return a;
}

}  // namespace

void RegisterStatusCommands(TRegisterModel& model) {
  model.Handle(85, [](TRegisterModel& m, const std::string&) { return TAnswer::Ok(HardwareStatus(m.State())); });
  model.Handle(86, [](TRegisterModel& m, const std::string&) { return TAnswer::Ok(SoftwareStatus(m.State())); });
}

}  // namespace orvx::sim
