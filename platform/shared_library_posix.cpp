#include <dlfcn.h>

#include "platform/shared_library.h"

namespace orvx {

TSharedLibrary::~TSharedLibrary() {
  Close();
}

bool TSharedLibrary::Open(const std::filesystem::path& path) {
  Close();
  // Its own symbols first, as a library loaded by a foreign program has them.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = dlerror();
  return handle_ != nullptr;
}

void TSharedLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

void* TSharedLibrary::Find(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace orvx
