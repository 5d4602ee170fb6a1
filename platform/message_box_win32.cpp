#include <windows.h>

#include "platform/codepage.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"

namespace orvx {

void ShowMessageBox(const std::string& text) {
  // Captioned with the host program's name, as its own messages are.
  const std::wstring caption = detail::ExecutablePath().stem().wstring();
  const std::u16string wide = AnsiToUtf16(text);
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wide.c_str()), caption.c_str(), MB_OK | MB_TASKMODAL);
}

}  // namespace orvx
