#include "online/common/files.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace online {
namespace {

// Short reads are served from blocks this large; dumps run to hundreds of
// megabytes. Reads of kDirectRead bytes or more go straight to the caller.
constexpr size_t kStreamBuffer = 1 << 20;
constexpr size_t kDirectRead = 64 << 10;

// Short writes are copied together here; a write of more than half of it
// goes out at once from where it is.
constexpr size_t kStageSize = 256 << 10;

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
    if (n - done >= kDirectRead) {  // large: straight into the caller's memory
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

bool TTargetFile::Create(const std::filesystem::path& target) {
  Discard();
  if (!FFile.Create(target)) return false;
  FFailed = false;
  FStage.resize(kStageSize);
  return true;
}

bool TTargetFile::Write(const void* data, size_t n) {
  if (!FFile.IsOpen()) return false;
  if (FFailed || n == 0) return !FFailed;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (n > kStageSize / 2) {  // large: written from where it is, behind what waits
    Flush();
    if (!FFailed && !FFile.Write(std::span<const uint8_t>(bytes, n))) FFailed = true;
    return !FFailed;
  }
  if (kStageSize - FStaged < n) Flush();
  std::memcpy(FStage.data() + FStaged, bytes, n);
  FStaged += n;
  return !FFailed;
}

bool TTargetFile::WriteLine(std::string_view text) {
  return Write(text) && Write("\r\n", 2);
}

bool TTargetFile::WriteGathered(std::span<const std::span<const uint8_t>> pieces) {
  if (!FFile.IsOpen()) return false;
  Flush();
  if (!FFailed && !FFile.WriteGathered(pieces)) FFailed = true;
  return !FFailed;
}

void TTargetFile::Flush() {
  if (!FFailed && FStaged != 0 && !FFile.Write(std::span<const uint8_t>(FStage.data(), FStaged)))
    FFailed = true;
  FStaged = 0;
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
  FStaged = 0;
  FFile.Discard();
}

}  // namespace online
