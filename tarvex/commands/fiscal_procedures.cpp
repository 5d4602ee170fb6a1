#include "tarvex/commands/fiscal_procedures.h"

#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/fiscal_commands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/commands/report_commands.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/program_state.h"

namespace orvx {
namespace {

// The link's result for an answer that carried another packet number.
constexpr int32_t kResultOtherPacket = -7;
constexpr int32_t kTaxIdVatPayer = 1;
constexpr int32_t kTaxIdOther = 2;

// Runs the exchanges in order up to the first that fails.
template <typename... Exchanges>
int32_t InTurn(Exchanges&&... exchanges) {
  int32_t result = 0;
  (void)((result = exchanges(), result == 0) && ...);
  return result;
}

// The journal module opened with the configured code; a module that still
// holds old documents is let be.
int32_t OpenJournalForFiscalMode() {
  const int32_t result = OpenJournalModule(nullptr);
  if (result != kErrJournalNotErased) return result;
  ClearDeviceError();
  return LoginAsService();
}

bool RegisterReportsFiscalMode() {
  THWStatus hw;
  return ReadHWStatus(hw) == 0 && hw.Mode == 0;
}

}  // namespace

int32_t SetRegisterDateTime(uint8_t model, const char* date, const char* time) {
  if (model == kModelOrv) {
    return InTurn([&] { return SetDateOrToday(date); }, [&] { return SetTimeOrNow(time); });
  }
  return InTurn(
      LoginAsService, [&] { return SetDate(date); }, [&] { return SetTime(time); });
}

int32_t StoreFiscalIdentity(const TFiscalIdentity& identity) {
  const std::string ico = UnicodeToAnsi(identity.ico);
  const std::string dic = UnicodeToAnsi(identity.dic);
  const std::string dkp = UnicodeToAnsi(identity.dkp);
  const int32_t kind = identity.vat_payer ? kTaxIdVatPayer : kTaxIdOther;
  return InTurn(
      LoginAsService, [&] { return SetCompanyNumber(ico.c_str()); },
      [&] { return SetTaxId(kind, dic.c_str()); }, [&] { return SetIdCode(dkp.c_str()); });
}

int32_t Fiscalize(uint8_t model, const char* dkp) {
  int32_t result = LoginAsService();
  if (result == 0 && model != kModelOrv) {
    result = InTurn([&] { return ConfirmNumber(dkp); }, OpenJournalForFiscalMode);
  }
  if (result != 0) return result;
  result = EnterFiscalMode(dkp);
  // The register may have switched and its answer gone astray; only the
  // register can tell, and a register in fiscal mode stays there.
  if (result == kResultOtherPacket && RegisterReportsFiscalMode()) return 0;
  return result;
}

}  // namespace orvx
