// What the desktop program sets up before its main window: the command line,
// the default passwords from the settings, Qt's own Slovak texts, and the
// command layer's error boxes shown through the dialogs.
#pragma once

#include <string>
#include <vector>

namespace orvx {

// Needs the application object. False, after an error box naming the
// variable, when a setting the program starts with is malformed; the program
// then ends without a window.
bool StartProgram(const std::vector<std::string>& args);

}  // namespace orvx
