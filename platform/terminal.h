// Progress is for a person watching, never for a script: a tool writes it
// only when its standard error is a terminal.
#pragma once

namespace orvx {

bool StandardErrorIsTerminal();

}  // namespace orvx
