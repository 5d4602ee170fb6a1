#include <windows.h>

#include "platform/archive.h"
#include "platform/win32_error.h"

namespace orvx {
namespace {

// A command-line argument quoted for the C runtime's parser (no path here
// ends in a backslash before its quote, nor holds one).
std::wstring Quoted(const std::wstring& arg) {
  return L"\"" + arg + L"\"";
}

}  // namespace

std::string WriteTarGz(const std::filesystem::path& archive, const std::filesystem::path& base,
                       const std::string& entry) {
  std::wstring command = L"tar.exe -czf " + Quoted(archive.wstring()) + L" -C " + Quoted(base.wstring()) +
                         L" " + Quoted(std::filesystem::path(entry).wstring());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return "cannot run tar.exe: " + Win32ErrorText(GetLastError());
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status == 0 ? "" : "tar.exe ended with status " + std::to_string(status);
}

}  // namespace orvx
