// Whether a command-line tool writes to a person or to a file or pipe:
// progress that redraws one line is for a terminal only, never for a log a
// script collects.
#pragma once

namespace orvx {

// True when the process's standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace orvx
