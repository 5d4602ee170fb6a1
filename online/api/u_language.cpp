/*
 * Fills the three user-visible texts from "language.lng" in the given directory, under section
 * "Info".
 */
#include "online/api/u_language.h"

namespace online {

void TLanguage::Load(const std::filesystem::path& directory) {
  FIni.Load(directory / "language.lng");
  ConnFailText = FIni.ReadString("Info", "ConnFail", "Connection Fail!");
  ReportNotClearText = FIni.ReadString("Info", "ReportNotClear", "ECR report don't clear!");
  StatusFailText = FIni.ReadString("Info", "StatusFail", "Upload ECR status Fail!");
}

}  // namespace online
