#include <windows.h>

// After windows.h, whose types they use.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/console.h"

namespace orvx {
namespace {

UINT g_console_output_page = 0;

void RestoreConsolePage() {
  SetConsoleOutputCP(g_console_output_page);
}

}  // namespace

std::vector<std::string> CommandLineWords(int, char**) {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return words;
  for (int i = 1; i < count; ++i) words.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
  LocalFree(wide);
  return words;
}

void UseUtf8Output() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The console's page belongs to the whole console: put it back at the end.
  g_console_output_page = GetConsoleOutputCP();
  if (g_console_output_page != 0 && g_console_output_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(RestoreConsolePage);
  }
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace orvx
