/*
 * Defines the shared program state and the default passwords, and fills them at start-up.
 */
#include "tarvex/data/program_state.h"

#include "platform/codepage.h"
#include "platform/settings.h"
#include "tarvex/data/firmware_builds.h"

namespace orvx {

TProgramState Program;
std::string DefaultServicePassword;
std::u16string DefaultPModePassword;

void ReadCommandLine(const std::vector<std::string>& args) {
  Program.FirmwareNumber = FirmwareNumberFromArgs(args);
  // The model is reset on every call, whatever the arguments say.
  Program.DeviceModel = kModelDefault;
}

void LoadDefaultPasswords() {
  std::string service = settings::ServicePassword().Required();
  std::u16string pmode = AnsiToUtf16(settings::PModePassword().Required());
  // Both settings are read into locals first, so a throw from either leaves both globals
  // unchanged.
  DefaultServicePassword = std::move(service);
  DefaultPModePassword = std::move(pmode);
}

}  // namespace orvx
