#include <stdio.h>

#include "platform/codepage.h"
#include "platform/shell_command.h"

namespace orvx {

const char* const kShellNullDevice = "NUL";

TShellRun RunShellCommand(const std::string& command) {
  TShellRun run;
  // The wide form, so that no letter is lost to the ANSI code page; binary,
  // so that the bytes come as the program wrote them.
  const std::u16string wide = Utf8ToUtf16(command);
  FILE* p = _wpopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
  if (p == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  run.status = _pclose(p);
  return run;
}

}  // namespace orvx
