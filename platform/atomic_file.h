// A save must never leave a half-written file where a good one was. The bytes
// go to a temporary file beside the target, and Commit renames it over the
// target in one step; dropped without Commit, the temporary goes and the
// target stays as it was. A replaced file keeps its permissions. This header
// names no OS type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace orvx {

class AtomicFile {
 public:
  AtomicFile();
  ~AtomicFile();  // discards what was not committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates a new temporary file beside `target`. False with LastError() set
  // when the target has no file name or its directory refuses the file.
  bool Create(const std::filesystem::path& target);
  bool IsOpen() const;

  // Writes every byte. False with LastError() set when the system refuses;
  // the file is then unusable and Commit fails.
  bool Write(std::span<const uint8_t> bytes);
  // Writes the pieces in their order, gathered into as few system calls as
  // the system allows.
  bool WriteGathered(std::span<const std::span<const uint8_t>> pieces);

  // Closes the temporary file and renames it over the target. False with
  // LastError() set when a write failed or the rename fails; the target is
  // then untouched and the temporary removed.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

  // The system's reason for the last failure.
  const std::string& LastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The steps of a save, in their order. kFlush is where the last buffered
// bytes go out and the file is closed.
enum class AtomicFileStep { kCreate, kWrite, kFlush, kRename };

// For tests: asked before every step of every AtomicFile in the process,
// with the save's target; a false answer fails that step as a full disk
// would. An empty hook (the default) lets every step run. Set it while no
// file is being written.
using AtomicFileHook = std::function<bool(AtomicFileStep, const std::filesystem::path& target)>;
void SetAtomicFileHook(AtomicFileHook hook);

}  // namespace orvx
