#include "online/common/files.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace online {
namespace {

// Large sequential reads; dumps run to hundreds of megabytes.
constexpr size_t kStreamBuffer = 1 << 20;

// Copied bytes are gathered here; a copy of more than half of it goes out at once.
constexpr size_t kStageSize = 256 << 10;
// Pieces in one gathered write, and the kept bytes let wait: few enough that
// a source just read is still in the cache.
constexpr size_t kMaxPieces = 1024;
constexpr size_t kKeptFlush = 512 << 10;

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view name) {
  // UTF-8 by type, so every system turns it into its own path encoding.
  const std::string utf8 = orvx::AnsiToUtf8(name);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool TSourceFile::Open(const std::filesystem::path& path, TSourceAccess access) {
  Close();
  return !path.empty() && FFile.Open(path, access == TSourceAccess::Mapped);
}

void TSourceFile::Close() {
  FFile.Close();
  FPosition = 0;
  FBufferAt = 0;
  FBuffered = 0;
}

bool TSourceFile::Seek(uint64_t position) {
  if (!IsOpen()) return false;
  FPosition = std::min(position, Size());  // reads past the end deliver nothing anyway
  return true;
}

size_t TSourceFile::Read(void* target, size_t n) {
  if (!IsOpen()) return 0;
  n = static_cast<size_t>(std::min<uint64_t>(n, Remaining()));
  auto* out = static_cast<uint8_t*>(target);
  if (IsMapped()) {
    if (n != 0) std::memcpy(out, FFile.Bytes().data() + FPosition, n);
    FPosition += n;
    return n;
  }
  size_t done = 0;
  while (done < n) {
    if (FPosition >= FBufferAt && FPosition < FBufferAt + FBuffered) {
      const size_t take =
          static_cast<size_t>(std::min<uint64_t>(n - done, FBufferAt + FBuffered - FPosition));
      std::memcpy(out + done, FBuffer.data() + (FPosition - FBufferAt), take);
      done += take;
      FPosition += take;
      continue;
    }
    if (n - done >= kStreamBuffer) {  // large: straight into the caller's memory
      const size_t got = FFile.ReadAt(FPosition, out + done, n - done);
      done += got;
      FPosition += got;
      break;
    }
    FBuffer.resize(kStreamBuffer);
    FBufferAt = FPosition;
    FBuffered = FFile.ReadAt(FPosition, FBuffer.data(), kStreamBuffer);
    if (FBuffered == 0) break;
  }
  return done;
}

std::span<const uint8_t> TSourceFile::View(size_t n, std::vector<uint8_t>& scratch) {
  if (!IsOpen()) return {};
  n = static_cast<size_t>(std::min<uint64_t>(n, Remaining()));
  if (IsMapped()) {
    const auto view = FFile.Bytes().subspan(static_cast<size_t>(FPosition), n);
    FPosition += n;
    return view;
  }
  scratch.resize(n);
  return std::span<const uint8_t>(scratch.data(), Read(scratch.data(), n));
}

bool TTargetFile::Create(const std::filesystem::path& target) {
  Discard();
  if (!FFile.Create(target)) return false;
  FFailed = false;
  FStage.resize(kStageSize);
  FPieces.reserve(kMaxPieces);
  return true;
}

void TTargetFile::Reserve(size_t staged) {
  if (FPieces.size() == kMaxPieces || kStageSize - FStaged < staged) Flush();
}

void TTargetFile::Push(const uint8_t* data, size_t n) {
  // Bytes that continue the previous piece join it.
  if (!FPieces.empty() && FPieces.back().data() + FPieces.back().size() == data)
    FPieces.back() = std::span<const uint8_t>(FPieces.back().data(), FPieces.back().size() + n);
  else
    FPieces.emplace_back(data, n);
}

bool TTargetFile::Write(const void* data, size_t n) {
  if (!FFile.IsOpen()) return false;
  if (FFailed || n == 0) return !FFailed;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (n > kStageSize / 2) {  // large: written from where it is, before returning
    Reserve(0);
    Push(bytes, n);
    Flush();
    return !FFailed;
  }
  Reserve(n);
  uint8_t* at = FStage.data() + FStaged;
  std::memcpy(at, bytes, n);
  FStaged += n;
  Push(at, n);
  return !FFailed;
}

bool TTargetFile::WriteKept(const void* data, size_t n) {
  if (!FFile.IsOpen()) return false;
  if (FFailed || n == 0) return !FFailed;
  Reserve(0);
  Push(static_cast<const uint8_t*>(data), n);
  FPendingKept += n;
  if (FPendingKept >= kKeptFlush) Flush();
  return !FFailed;
}

bool TTargetFile::WriteLine(std::string_view text) {
  return Write(text) && Write("\r\n", 2);
}

void TTargetFile::Flush() {
  if (!FFailed && !FPieces.empty() && !FFile.WriteGathered(FPieces)) FFailed = true;
  FPieces.clear();
  FStaged = 0;
  FPendingKept = 0;
}

bool TTargetFile::Commit() {
  if (!FFile.IsOpen()) return false;
  Flush();
  if (FFailed) {
    Discard();
    return false;
  }
  return FFile.Commit();
}

void TTargetFile::Discard() {
  FPieces.clear();
  FStaged = 0;
  FPendingKept = 0;
  FFile.Discard();
}

}  // namespace online
