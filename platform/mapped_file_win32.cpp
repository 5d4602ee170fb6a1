// Win32 implementation of MappedFile: a shared read handle (others may keep
// writing the file), a read-only mapping of the whole file, reads by offset.
#include <windows.h>

#include "platform/mapped_file.h"
#include "platform/win32_error.h"

namespace orvx {

struct MappedFile::Impl {
  // INVALID_HANDLE_VALUE, not null, marks a closed file, matching what CreateFileW returns on
  // failure.
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  uint64_t size = 0;
  const uint8_t* view = nullptr;
  std::string error;
};

MappedFile::MappedFile() : impl_(std::make_unique<Impl>()) {}
MappedFile::~MappedFile() {
  Close();
}

bool MappedFile::Open(const std::filesystem::path& path, bool map) {
  Close();
  Impl& f = *impl_;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    f.error = Win32ErrorText(GetLastError());
    return false;
  }
  LARGE_INTEGER size{};
  DWORD error = 0;
  // Only a disk file passes; a pipe or device gets ERROR_INVALID_PARAMETER, and the handle is
  // closed below.
  if (GetFileType(file) != FILE_TYPE_DISK)
    error = ERROR_INVALID_PARAMETER;  // a device or a pipe in the place of a file
  else if (!GetFileSizeEx(file, &size))
    error = GetLastError();
  if (error != 0) {
    f.error = Win32ErrorText(error);
    CloseHandle(file);
    return false;
  }
  f.file = file;
  f.size = static_cast<uint64_t>(size.QuadPart);
  // A failed CreateFileMappingW or MapViewOfFile leaves the file open without a view; Bytes is
  // then empty and ReadAt still works.
  if (map && f.size > 0 && f.size <= SIZE_MAX) {
    f.mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (f.mapping != nullptr) {
      // Offset 0 and length 0 map the whole file.
      f.view = static_cast<const uint8_t*>(MapViewOfFile(f.mapping, FILE_MAP_READ, 0, 0, 0));
    }
  }
  return true;
}

void MappedFile::Close() {
  Impl& f = *impl_;
  // Releases in the reverse order of Open: the view, then the mapping, then the file.
  if (f.view != nullptr) UnmapViewOfFile(f.view);
  if (f.mapping != nullptr) CloseHandle(f.mapping);
  if (f.file != INVALID_HANDLE_VALUE) CloseHandle(f.file);
  f.view = nullptr;
  f.mapping = nullptr;
  f.file = INVALID_HANDLE_VALUE;
  f.size = 0;
}

bool MappedFile::IsOpen() const {
  return impl_->file != INVALID_HANDLE_VALUE;
}
bool MappedFile::IsMapped() const {
  return impl_->view != nullptr;
}
uint64_t MappedFile::Size() const {
  return impl_->size;
}

std::span<const uint8_t> MappedFile::Bytes() const {
  return impl_->view != nullptr ? std::span<const uint8_t>(impl_->view, static_cast<size_t>(impl_->size))
                                : std::span<const uint8_t>();
}

size_t MappedFile::ReadAt(uint64_t offset, void* target, size_t n) const {
  const Impl& f = *impl_;
  if (f.file == INVALID_HANDLE_VALUE || offset >= f.size) return 0;
  if (n > f.size - offset) n = static_cast<size_t>(f.size - offset);
  size_t done = 0;
  while (done < n) {
    // The offset travels with each read; the handle's own position is not used.
    OVERLAPPED at{};
    const uint64_t from = offset + done;
    // The 64-bit offset is split into two 32-bit halves: 0x100000010 gives Offset 0x10 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    // ReadFile takes a DWORD count, so each call asks for at most 1 GiB (1 << 30), and the loop
    // fetches the rest.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    // A failed read or a read of zero bytes ends the loop with the count read so far.
    if (!ReadFile(f.file, static_cast<uint8_t*>(target) + done, want, &got, &at) || got == 0) break;
    done += got;
  }
  return done;
}

const std::string& MappedFile::LastError() const {
  return impl_->error;
}

}  // namespace orvx
