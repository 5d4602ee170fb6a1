#include "tarvex/commands/procedures.h"

#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/firmware_builds.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/program_state.h"

namespace orvx {
namespace {

// A number field of the answer; 0 when it is not a number or missing.
int NumberAt(std::u16string_view text, size_t pos, size_t count) {
  int32_t v = 0;
  return pos < text.size() && TryParseInt32(text.substr(pos, count), v) ? v : 0;
}

}  // namespace

int32_t LoginAsOwner() {
  return OwnerLogin(UnicodeToAnsi(DefaultPModePassword).c_str());
}
int32_t LoginAsService() {
  return ServiceLogin(DefaultServicePassword.c_str());
}

TClockOutcome SetRegisterClock(TClockField field, uint8_t model, const char* text) {
  const bool date = field == TClockField::kDate;
  if (model == kModelOrv) return {date ? SetDateOrToday(text) : SetTimeOrNow(text)};
  const int32_t login = LoginAsService();
  if (login == kErrServicePassword) {
    ClearDeviceError();
    return {0, true};
  }
  if (login != 0) return {login};
  return {date ? SetDate(text) : SetTime(text)};
}

uint8_t ModelOf(const THWStatus& hw) {
  return hw.Device == u"ORV" ? kModelOrv : kModelDefault;
}

std::optional<TCivilTime> LastUpdateDate(std::string_view answer) {
  const std::u16string text = AnsiToUnicode(answer.substr(0, answer.find('\0')));
  const int day = NumberAt(text, 0, 2), month = NumberAt(text, 2, 2), year = NumberAt(text, 4, 4);
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return TCivilTime{year, month, day};
}

bool TRegisterIdentity::ExtendedFirmware() const {
  return last_update && IsExtendedFirmwareDate(last_update->day, last_update->month, last_update->year);
}

int32_t TRegisterIdentity::FirstFailure() const {
  for (const int32_t r : {sw_result, hw_result, last_update_result}) {
    if (r != 0) return r;
  }
  return 0;
}

TRegisterIdentity IdentifyRegister(const std::function<void(int32_t code)>& on_failure) {
  TRegisterIdentity id;
  id.sw_result = ReadSWStatus(id.sw);
  if (id.sw_result != 0) on_failure(id.sw_result);
  if (id.Answered()) {
    id.hw_result = ReadHWStatus(id.hw);
    if (id.hw_result != 0) on_failure(id.hw_result);
  }
  uint8_t answer[kTransferBufferSize] = {};
  id.last_update_result = ReadLastUpdate(answer);
  if (id.last_update_result == 0) {
    id.last_update = LastUpdateDate(std::string_view(reinterpret_cast<const char*>(answer), sizeof answer));
  }
  return id;
}

}  // namespace orvx
