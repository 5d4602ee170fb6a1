#include "tarvex/commands/firmware_procedures.h"

#include <chrono>

#include "platform/settings.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/dates.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"

namespace orvx {
namespace {

// Catalogue Ids of the library's set-up commands.
constexpr int32_t kIdClerkLogin = 37;
constexpr int32_t kIdOwnerLogin = 62;
constexpr int32_t kIdSystemFlags = 28;
constexpr int32_t kIdDiscountLimits = 91;
constexpr int32_t kIdTaxRates = 2;
constexpr int32_t kIdDepartmentTaxes = 89;
constexpr int32_t kIdPrinterDensity = 59;

constexpr char kSetupClerk[] = "1";
// Write mode 1, the five flags 0 1 0 0 1, then the fixed 100.
constexpr char kSetupFlags[] = "101001100";
// Write mode 1, highest discount and highest increase 50.00 %.
constexpr char kSetupLimits[] = "150005000";
// 20.00 %, 10.00 %, 0 and 0.
constexpr char kSetupTaxRates[] = "2000100000000000";
// Write mode 1, the tax indexes of departments 1 to 8.
constexpr char kSetupDepartmentTaxes[] = "112311115";

char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::chrono::year_month_day DayOf(TDateTime date) {
  const TCivilTime t = DecodeDateTime(date);
  return std::chrono::year{t.year} / t.month / t.day;
}

}  // namespace

TUpdateState CheckUpdateState(int32_t port, const std::function<void(int32_t code)>& on_failure) {
  TUpdateState state;
  const TLinkSession link(port);
  if (link.Result() != 0) return state;
  THWStatus hw;
  const int32_t result = ReadHWStatus(hw);
  if (result != 0) on_failure(result);
  state.z_report_due = hw.ZReport == 1;
  state.fiscalised = hw.Mode == 0;
  return state;
}

bool IsDayCode(std::u16string_view entry, TDateTime date) {
  // The code is digits; folding ASCII letters is all the case there is.
  const std::string code = MakeDayCode(DayOf(date));
  if (entry.size() != code.size()) return false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (FoldCase(entry[i]) != FoldCase(static_cast<char16_t>(code[i]))) return false;
  }
  return true;
}

std::string DistributionFileName(uint8_t model, std::string_view firmware_number) {
  const std::string number(firmware_number);
  return model == kModelOrv ? "ORV_SK_M3_V1.0" + number + ".bin" : "ORV_3.3V_Slk1.0" + number + "_EJ.hex";
}

std::string_view SetupDensity(bool distribution, uint8_t model) {
  return distribution && model == kModelOrv ? "3" : "1";
}

std::vector<TLibraryCommand> FirmwareSetupCommands(std::string_view density) {
  // As the logins do: an empty session password stands for the configured one.
  const std::string pmode = DefaultPModePassword.empty() ? settings::PModePassword().Required()
                                                         : UnicodeToAnsi(DefaultPModePassword);
  return {
      {kIdClerkLogin, kSetupClerk + settings::ClerkPassword().Required()},
      {kIdOwnerLogin, pmode},
      {kIdSystemFlags, kSetupFlags},
      {kIdDiscountLimits, kSetupLimits},
      {kIdTaxRates, kSetupTaxRates},
      {kIdDepartmentTaxes, kSetupDepartmentTaxes},
      {kIdPrinterDensity, std::string(density)},
  };
}

}  // namespace orvx
