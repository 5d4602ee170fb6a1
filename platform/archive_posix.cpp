/*
 * Runs tar as a child process, changing into base with -C so the entry is stored under its
 * relative name; returns the first failure as text.
 */
#include "platform/archive.h"
#include "platform/child_process.h"

namespace orvx {

std::string WriteTarGz(const std::filesystem::path& archive, const std::filesystem::path& base,
                       const std::string& entry) {
  const TChildExit run = RunChildProcess({"tar", "-czf", archive.string(), "-C", base.string(), entry}, {});
  if (!run.error.empty()) return "cannot run tar: " + run.error;
  if (run.status != 0) return "tar ended with status " + std::to_string(run.status);
  return "";
}

}  // namespace orvx
