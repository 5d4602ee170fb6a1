// A message for the user of a program whose windows we do not own (the
// library inside its host): a message box with an OK button on Windows, a
// line on standard error elsewhere.
#pragma once

#include <string>

namespace orvx {

// Shows `text` (8-bit host code page) and returns once the user has seen it
// (Windows) or it is written out.
void ShowMessageBox(const std::string& text);

}  // namespace orvx
