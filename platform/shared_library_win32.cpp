/*
 * Loads a DLL by its wide path with LoadLibraryW, finds exports with GetProcAddress and frees it
 * in Close. The HMODULE is kept as a void* so the header names no Windows type.
 */
#include <windows.h>

#include "platform/shared_library.h"
#include "platform/win32_error.h"

namespace orvx {

TSharedLibrary::~TSharedLibrary() {
  Close();
}

bool TSharedLibrary::Open(const std::filesystem::path& path) {
  Close();
  handle_ = LoadLibraryW(path.c_str());
  if (handle_ == nullptr) error_ = Win32ErrorText(GetLastError());
  return handle_ != nullptr;
}

void TSharedLibrary::Close() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

void* TSharedLibrary::Find(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace orvx
