/*
 * Writes the message and a line end to standard error, flushed at once.
 */
#include <cstdio>

#include "platform/message_box.h"

namespace orvx {

void ShowMessageBox(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace orvx
