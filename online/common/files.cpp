#include "online/common/files.h"

#include <atomic>
#include <system_error>

#include "platform/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>
#define ORVX_GETPID _getpid
#define ORVX_FSEEK _fseeki64
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#define ORVX_GETPID getpid
#define ORVX_FSEEK fseeko
#endif

namespace online {
namespace {

// Large sequential reads and writes; dumps run to hundreds of megabytes.
constexpr size_t kStreamBuffer = 1 << 20;

// Copied bytes are gathered here; a copy of more than half of it goes out at once.
constexpr size_t kStageSize = 256 << 10;
// Pieces in one gathered write (the usual system limit), and the kept bytes
// let wait: few enough that a source just read is still in the cache.
constexpr size_t kMaxPieces = 1024;
constexpr size_t kKeptFlush = 512 << 10;

// A read-only view of a whole regular file, or nullptr (and the file is then
// read the ordinary way). `size` is the size of the file as opened.
const uint8_t* MapWholeFile(const std::filesystem::path& path, uint64_t& size) {
#ifdef _WIN32
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length;
  const uint8_t* view = nullptr;
  if (GetFileSizeEx(file, &length) && length.QuadPart > 0 &&
      static_cast<uint64_t>(length.QuadPart) <= SIZE_MAX) {
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      view = static_cast<const uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
      CloseHandle(mapping);  // the view keeps the mapping alive
      size = static_cast<uint64_t>(length.QuadPart);
    }
  }
  CloseHandle(file);
  return view;
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  void* view = MAP_FAILED;
  // An empty file cannot be mapped; it needs no mapping either.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<uint64_t>(st.st_size) <= SIZE_MAX) {
    view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      size = static_cast<uint64_t>(st.st_size);
      ::madvise(view, static_cast<size_t>(size), MADV_SEQUENTIAL);
    }
  }
  ::close(fd);  // the mapping keeps the file open
  return view == MAP_FAILED ? nullptr : static_cast<const uint8_t*>(view);
#endif
}

void UnmapWholeFile(const uint8_t* view, uint64_t size) {
#ifdef _WIN32
  (void)size;
  UnmapViewOfFile(view);
#else
  ::munmap(const_cast<uint8_t*>(view), static_cast<size_t>(size));
#endif
}

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view name) {
#ifdef _WIN32
  return std::filesystem::path(orvx::AnsiToUtf16(name));
#else
  return std::filesystem::path(orvx::AnsiToUtf8(name));
#endif
}

TSourceFile::~TSourceFile() { Close(); }

bool TSourceFile::Open(const std::filesystem::path& path, TSourceAccess access) {
  Close();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  if (access == TSourceAccess::Mapped) {
    FMap = MapWholeFile(path, FSize);
    if (FMap != nullptr) return true;
    FSize = 0;
  }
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
  if (FMap != nullptr) UnmapWholeFile(FMap, FSize);
  FFile = nullptr;
  FMap = nullptr;
  FSize = FPosition = 0;
}

bool TSourceFile::Seek(uint64_t position) {
  if (!IsOpen()) return false;
  if (position > FSize) position = FSize;  // reads past the end deliver nothing anyway
  if (FFile != nullptr && ORVX_FSEEK(FFile, static_cast<int64_t>(position), SEEK_SET) != 0) return false;
  FPosition = position;
  return true;
}

size_t TSourceFile::Read(void* target, size_t n) {
  if (!IsOpen() || n == 0) return 0;
  // The size was taken at open; a file that grows meanwhile is not followed.
  if (n > Remaining()) n = static_cast<size_t>(Remaining());
  if (FMap != nullptr) {
    if (n != 0) std::memcpy(target, FMap + FPosition, n);
    FPosition += n;
    return n;
  }
  const size_t got = std::fread(target, 1, n, FFile);
  FPosition += got;
  return got;
}

std::span<const uint8_t> TSourceFile::View(size_t n, std::vector<uint8_t>& scratch) {
  if (!IsOpen()) return {};
  if (n > Remaining()) n = static_cast<size_t>(Remaining());
  if (FMap != nullptr) {
    const std::span<const uint8_t> view(FMap + FPosition, n);
    FPosition += n;
    return view;
  }
  scratch.resize(n);
  return std::span<const uint8_t>(scratch.data(), Read(scratch.data(), n));
}

void TSourceFile::Prefetch(uint64_t from, size_t n) const {
#if defined(__GNUC__) || defined(__clang__)
  if (FMap == nullptr || from >= Remaining()) return;
  const uint64_t begin = FPosition + from;
  const uint64_t end = begin + std::min<uint64_t>(n, FSize - begin);
  for (uint64_t at = begin; at < end; at += 64) __builtin_prefetch(FMap + at);
#else
  (void)from, (void)n;
#endif
}

bool ReadWholeFile(const std::filesystem::path& path, uint64_t max_size, std::string& out) {
  TSourceFile file;
  if (!file.Open(path) || file.Size() > max_size) return false;
  out.resize(static_cast<size_t>(file.Size()));
  return file.Read(out.data(), out.size()) == out.size();
}

bool TTargetFile::IsOpen() const {
#ifdef _WIN32
  return FFile != nullptr;
#else
  return FFd >= 0;
#endif
}

bool TTargetFile::Create(const std::filesystem::path& target) {
  Discard();
  if (target.empty() || !target.has_filename()) return false;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 16 && !IsOpen(); ++attempt) {
    auto name = target.filename();
    name += "." + std::to_string(ORVX_GETPID()) + "." + std::to_string(counter++) + ".part";
    FTemporary = target.parent_path() / name;
#ifdef _WIN32
    FFile = _wfopen(FTemporary.c_str(), L"wbx");
#else
    FFd = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
  }
  if (!IsOpen()) {
    FTemporary.clear();
    return false;
  }
#ifdef _WIN32
  std::setvbuf(FFile, nullptr, _IOFBF, kStreamBuffer);
#endif
  FTarget = target;
  FFailed = false;
  FStage.resize(kStageSize);
  FStaged = 0;
  FPieces.clear();
  FPieces.reserve(kMaxPieces);
  FPendingKept = 0;
  return true;
}

void TTargetFile::Add(const uint8_t* data, size_t n) {
  if (FPieces.size() == kMaxPieces) Flush();
  // Bytes that continue the previous piece join it.
  if (!FPieces.empty() && FPieces.back().data + FPieces.back().size == data)
    FPieces.back().size += n;
  else
    FPieces.push_back({data, n});
}

bool TTargetFile::Write(const void* data, size_t n) {
  if (!IsOpen()) return false;
  if (FFailed || n == 0) return !FFailed;
  if (n > kStageSize / 2) {  // large: written from where it is, before returning
    Add(static_cast<const uint8_t*>(data), n);
    Flush();
    return !FFailed;
  }
  if (kStageSize - FStaged < n) Flush();
  uint8_t* at = FStage.data() + FStaged;
  std::memcpy(at, data, n);
  FStaged += n;
  Add(at, n);
  return !FFailed;
}

bool TTargetFile::WriteKept(const void* data, size_t n) {
  if (!IsOpen()) return false;
  if (FFailed || n == 0) return !FFailed;
  Add(static_cast<const uint8_t*>(data), n);
  FPendingKept += n;
  if (FPendingKept >= kKeptFlush) Flush();
  return !FFailed;
}

bool TTargetFile::WriteLine(std::string_view text) { return Write(text) && Write("\r\n", 2); }

void TTargetFile::Flush() {
  if (!FFailed && !FPieces.empty()) {
#ifdef _WIN32
    for (const TPiece& piece : FPieces) {
      if (std::fwrite(piece.data, 1, piece.size, FFile) != piece.size) {
        FFailed = true;
        break;
      }
    }
#else
    iovec io[kMaxPieces];
    for (size_t i = 0; i < FPieces.size(); ++i)
      io[i] = {const_cast<uint8_t*>(FPieces[i].data), FPieces[i].size};
    size_t first = 0;
    const size_t count = FPieces.size();
    while (first < count) {
      const ssize_t done = ::writev(FFd, io + first, static_cast<int>(count - first));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        FFailed = true;
        break;
      }
      // A partial write: skip what went out and go on with the rest.
      auto left = static_cast<size_t>(done);
      while (first < count && left >= io[first].iov_len) left -= io[first++].iov_len;
      if (left != 0) {
        io[first].iov_base = static_cast<uint8_t*>(io[first].iov_base) + left;
        io[first].iov_len -= left;
      }
    }
#endif
  }
  FPieces.clear();
  FStaged = 0;
  FPendingKept = 0;
}

void TTargetFile::CloseFile() {
#ifdef _WIN32
  if (FFile != nullptr && std::fclose(FFile) != 0) FFailed = true;
  FFile = nullptr;
#else
  if (FFd >= 0 && ::close(FFd) != 0) FFailed = true;
  FFd = -1;
#endif
}

bool TTargetFile::Commit() {
  if (!IsOpen()) return false;
  Flush();
  CloseFile();
  if (FFailed) {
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
  FPieces.clear();
  FStaged = 0;
  FPendingKept = 0;
  CloseFile();
  if (!FTemporary.empty()) {
    std::error_code ec;
    std::filesystem::remove(FTemporary, ec);
    FTemporary.clear();
  }
}

}  // namespace online
