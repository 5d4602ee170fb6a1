#include "online/common/files.h"

#include <atomic>
#include <system_error>

#include "platform/codepage.h"

#ifdef _WIN32
#include <process.h>
#define ORVX_GETPID _getpid
#define ORVX_FSEEK _fseeki64
#else
#include <unistd.h>
#define ORVX_GETPID getpid
#define ORVX_FSEEK fseeko
#endif

namespace online {
namespace {

// Large sequential reads and writes; dumps run to hundreds of megabytes.
constexpr size_t kStreamBuffer = 1 << 20;

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view name) {
#ifdef _WIN32
  return std::filesystem::path(orvx::AnsiToUtf16(name));
#else
  return std::filesystem::path(orvx::AnsiToUtf8(name));
#endif
}

TSourceFile::~TSourceFile() { Close(); }

bool TSourceFile::Open(const std::filesystem::path& path) {
  Close();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
#ifdef _WIN32
  FFile = _wfopen(path.c_str(), L"rb");
#else
  FFile = std::fopen(path.c_str(), "rb");
#endif
  if (FFile == nullptr) return false;
  std::setvbuf(FFile, nullptr, _IOFBF, kStreamBuffer);
  FSize = size;
  FPosition = 0;
  return true;
}

void TSourceFile::Close() {
  if (FFile != nullptr) std::fclose(FFile);
  FFile = nullptr;
  FSize = FPosition = 0;
}

bool TSourceFile::Seek(uint64_t position) {
  if (FFile == nullptr) return false;
  if (position > FSize) position = FSize;  // reads past the end deliver nothing anyway
  if (ORVX_FSEEK(FFile, static_cast<int64_t>(position), SEEK_SET) != 0) return false;
  FPosition = position;
  return true;
}

size_t TSourceFile::Read(void* target, size_t n) {
  if (FFile == nullptr || n == 0) return 0;
  // The size was taken at open; a file that grows meanwhile is not followed.
  if (n > Remaining()) n = static_cast<size_t>(Remaining());
  const size_t got = std::fread(target, 1, n, FFile);
  FPosition += got;
  return got;
}

bool ReadWholeFile(const std::filesystem::path& path, uint64_t max_size, std::string& out) {
  TSourceFile file;
  if (!file.Open(path) || file.Size() > max_size) return false;
  out.resize(static_cast<size_t>(file.Size()));
  return file.Read(out.data(), out.size()) == out.size();
}

bool TTargetFile::Create(const std::filesystem::path& target) {
  Discard();
  if (target.empty() || !target.has_filename()) return false;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 16 && FFile == nullptr; ++attempt) {
    auto name = target.filename();
    name += "." + std::to_string(ORVX_GETPID()) + "." + std::to_string(counter++) + ".part";
    FTemporary = target.parent_path() / name;
#ifdef _WIN32
    FFile = _wfopen(FTemporary.c_str(), L"wbx");
#else
    FFile = std::fopen(FTemporary.c_str(), "wbx");
#endif
  }
  if (FFile == nullptr) return false;
  std::setvbuf(FFile, nullptr, _IOFBF, kStreamBuffer);
  FTarget = target;
  FFailed = false;
  return true;
}

bool TTargetFile::Write(const void* data, size_t n) {
  if (FFile == nullptr) return false;
  if (n != 0 && std::fwrite(data, 1, n, FFile) != n) FFailed = true;
  return !FFailed;
}

bool TTargetFile::WriteLine(std::string_view text) { return Write(text) && Write("\r\n", 2); }

bool TTargetFile::Commit() {
  if (FFile == nullptr) return false;
  const bool flushed = std::fflush(FFile) == 0;
  const bool closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (FFailed || !flushed || !closed) {
    Discard();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(FTemporary, FTarget, ec);
  if (ec) {
    Discard();
    return false;
  }
  FTemporary.clear();
  return true;
}

void TTargetFile::Discard() {
  if (FFile != nullptr) std::fclose(FFile);
  FFile = nullptr;
  if (!FTemporary.empty()) {
    std::error_code ec;
    std::filesystem::remove(FTemporary, ec);
    FTemporary.clear();
  }
}

}  // namespace online
