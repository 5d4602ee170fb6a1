// The register's hardware and software status commands. The reads return
// their code and fill the record; the Get forms are the only command
// functions that report their own errors, for the windows that want the
// error box and the error clear after every failed status read.
#pragma once

#include <cstdint>

#include "tarvex/data/status_records.h"

namespace orvx {

// Command 85: 0 and the answer in `answer`, or an error code.
int32_t ReadHardwareStatus(uint8_t* answer);
// Command 86: 0 and the answer in `answer`; on failure an empty text there.
int32_t ReadSoftwareStatus(uint8_t* answer);

// Read and cut the status: 0 and the record filled, or the code of the
// failed command with the record as it was. 0, the register's error number,
// -1 exception, -4 port closed, or the link's -5..-10. ReadSWStatus lets
// ParseSWStatus's std::invalid_argument through.
int32_t ReadHWStatus(THWStatus& status);
int32_t ReadSWStatus(TSWStatus& status);

// The same, with a failure reported (ShowDeviceError, then
// ClearDeviceError). The caller opens and closes the link.
void GetHWStatus(THWStatus& status);
void GetSWStatus(TSWStatus& status);

}  // namespace orvx
