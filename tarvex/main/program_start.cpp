#include "tarvex/main/program_start.h"

#include "platform/settings.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/ui_helpers.h"
#include "tarvex/data/program_state.h"

namespace orvx {

bool StartProgram(const std::vector<std::string>& args) {
  // Without them the save dialog and the edit menus would speak English.
  InstallSlovakQtTranslations();
  SetDeviceErrorReporter(
      [](int32_t, const std::u16string& text) { Dialogs().ShowError(QString::fromStdU16String(text)); });
  ReadCommandLine(args);
  try {
    LoadDefaultPasswords();
  } catch (const settings::ESettingError& error) {
    Dialogs().ShowException(error);
    return false;
  }
  return true;
}

}  // namespace orvx
