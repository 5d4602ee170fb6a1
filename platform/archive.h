// Packs a directory into one gzip-compressed tar archive, with the system's
// own tar (every Linux has it; Windows 10 and later ship tar.exe), so a
// support bundle opens with the tools any technician already has.
#pragma once

#include <filesystem>
#include <string>

namespace orvx {

// Writes `archive` holding `entry`, a file or directory inside `base`, under
// its name relative to `base`. "" on success, else why it failed.
std::string WriteTarGz(const std::filesystem::path& archive, const std::filesystem::path& base,
                       const std::string& entry);

}  // namespace orvx
