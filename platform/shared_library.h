// A shared library loaded at run time and its functions found by name, the
// way a foreign program uses the register library: the library's interface
// tests load it so. This header names no OS type.
#pragma once

#include <filesystem>
#include <string>

namespace orvx {

class TSharedLibrary {
 public:
  TSharedLibrary() = default;
  ~TSharedLibrary();
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // False with LastError() set when the system cannot load it.
  bool Open(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The exported function or object of that name; null when there is none.
  void* Find(const char* name) const;

  const std::string& LastError() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace orvx
