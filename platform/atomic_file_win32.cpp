// Win32 implementation of AtomicFile: the temporary file is created new
// beside the target, and Commit puts it in the target's place with
// ReplaceFileW (which keeps the target's attributes and security) or, when
// there is no target yet, MoveFileExW.
#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/atomic_file_hook.h"
#include "platform/win32_error.h"

namespace orvx {
namespace {

// Small pieces are gathered here and written together: Windows has no
// gathered write for ordinary files.
constexpr size_t kGatherBytes = 64 * 1024;

}  // namespace

struct AtomicFile::Impl {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool failed = false;
  std::filesystem::path target;
  std::filesystem::path temporary;
  std::string error;
  std::vector<uint8_t> gathered;

  // The first failure's reason is the one reported.
  void Fail(DWORD code) {
    if (!failed) error = Win32ErrorText(code);
    failed = true;
  }
  bool WriteOut(const uint8_t* data, size_t size) {
    while (size > 0) {
      const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
      DWORD done = 0;
      if (!AtomicFileStepAllowed(AtomicFileStep::kWrite, target)) {
        Fail(ERROR_DISK_FULL);
        return false;
      }
      if (!WriteFile(file, data, want, &done, nullptr) || done == 0) {
        Fail(done == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : GetLastError());
        return false;
      }
      data += done;
      size -= done;
    }
    return true;
  }
  bool Flush() {
    const bool ok = WriteOut(gathered.data(), gathered.size());
    gathered.clear();
    return ok;
  }
  void CloseFile() {
    if (file == INVALID_HANDLE_VALUE) return;
    if (!failed && !AtomicFileStepAllowed(AtomicFileStep::kFlush, target)) Fail(ERROR_DISK_FULL);
    if (!failed) Flush();
    if (!CloseHandle(file)) Fail(GetLastError());
    file = INVALID_HANDLE_VALUE;
  }
  bool Replace() {
    if (!AtomicFileStepAllowed(AtomicFileStep::kRename, target)) {
      Fail(ERROR_DISK_FULL);
      return false;
    }
    // A directory in the target's place stays; not every system refuses to
    // replace one.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Fail(ERROR_ACCESS_DENIED);
      return false;
    }
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      return true;
    }
    // No target yet: a plain move, which may replace one that appeared since.
    const DWORD replace_error = GetLastError();
    if (replace_error != ERROR_FILE_NOT_FOUND) {
      Fail(replace_error);
      return false;
    }
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    Fail(GetLastError());
    return false;
  }
};

AtomicFile::AtomicFile() : impl_(std::make_unique<Impl>()) {}
AtomicFile::~AtomicFile() {
  Discard();
}

bool AtomicFile::Create(const std::filesystem::path& given) {
  Discard();
  Impl& f = *impl_;
  f.failed = false;
  f.error.clear();
  if (given.empty() || !given.has_filename()) {
    f.error = Win32ErrorText(ERROR_INVALID_NAME);
    return false;
  }
  // ReplaceFileW refuses a name relative to the working directory.
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::absolute(given, ec);
  if (ec) {
    f.error = ec.message();
    return false;
  }
  if (!AtomicFileStepAllowed(AtomicFileStep::kCreate, target)) {
    f.error = Win32ErrorText(ERROR_DISK_FULL);
    return false;
  }
  // The process number and a counter make the name unique; CREATE_NEW makes sure.
  static std::atomic<unsigned> counter{0};
  DWORD error = 0;
  for (int attempt = 0; attempt < 16 && f.file == INVALID_HANDLE_VALUE; ++attempt) {
    auto name = target.filename();
    name += "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(counter++) + ".part";
    f.temporary = target.parent_path() / name;
    f.file = CreateFileW(f.temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    error = GetLastError();
    if (f.file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
  }
  if (f.file == INVALID_HANDLE_VALUE) {
    f.error = Win32ErrorText(error);
    f.temporary.clear();
    return false;
  }
  f.target = target;
  return true;
}

bool AtomicFile::IsOpen() const {
  return impl_->file != INVALID_HANDLE_VALUE;
}

bool AtomicFile::Write(std::span<const uint8_t> bytes) {
  const std::span<const uint8_t> one[1] = {bytes};
  return WriteGathered(one);
}

bool AtomicFile::WriteGathered(std::span<const std::span<const uint8_t>> pieces) {
  Impl& f = *impl_;
  if (f.file == INVALID_HANDLE_VALUE || f.failed) return false;
  for (const auto& piece : pieces) {
    if (f.gathered.size() + piece.size() > kGatherBytes && !f.Flush()) return false;
    if (piece.size() >= kGatherBytes) {
      if (!f.WriteOut(piece.data(), piece.size())) return false;
    } else {
      f.gathered.insert(f.gathered.end(), piece.begin(), piece.end());
    }
  }
  return true;
}

bool AtomicFile::Commit() {
  Impl& f = *impl_;
  if (f.file == INVALID_HANDLE_VALUE) return false;
  f.CloseFile();
  if (f.failed || !f.Replace()) {
    Discard();
    return false;
  }
  f.temporary.clear();
  return true;
}

void AtomicFile::Discard() {
  Impl& f = *impl_;
  if (f.file != INVALID_HANDLE_VALUE) CloseHandle(f.file);
  f.file = INVALID_HANDLE_VALUE;
  f.gathered.clear();
  if (!f.temporary.empty()) DeleteFileW(f.temporary.c_str());
  f.temporary.clear();
}

const std::string& AtomicFile::LastError() const {
  return impl_->error;
}

}  // namespace orvx
