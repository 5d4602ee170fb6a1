#include "tarvex/data/program_state.h"

#include "tarvex/data/firmware_builds.h"

namespace orvx {

TProgramState Program;

void ReadCommandLine(const std::vector<std::string>& args) {
  Program.FirmwareNumber = FirmwareNumberFromArgs(args);
  Program.DeviceModel = kModelDefault;
}

}  // namespace orvx
