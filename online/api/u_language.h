// Messages the library shows to the user, replaceable per site through
// "language.lng" (section "Info") in the host program's directory.
#pragma once

#include <filesystem>
#include <string>

#include "online/common/ini_file.h"

namespace online {

class TLanguage {
 public:
  // Reads the three texts; a missing file, section or key gives the default.
  void Load(const std::filesystem::path& directory);

  std::string ConnFailText = "Connection Fail!";
  std::string ReportNotClearText = "ECR report don't clear!";
  std::string StatusFailText = "Upload ECR status Fail!";

 private:
  TIniFile FIni;
};

}  // namespace online
