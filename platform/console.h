// The command-line tools read their words and write their output as UTF-8,
// whatever the host's own conventions: the output contract is the same bytes
// everywhere. Windows hands a program its words in the ANSI code page and
// adds a CR to every line written; these calls undo both.
#pragma once

#include <string>
#include <vector>

namespace orvx {

// The words after the program's name, as UTF-8 (Windows: from the wide
// command line, so nothing outside the code page is lost).
std::vector<std::string> CommandLineWords(int argc, char** argv);

// Standard output and error take bytes as written; a Windows console shows
// UTF-8 until the program ends.
void UseUtf8Output();

// Progress is for a person watching, never for a script: a tool writes it
// only when its standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace orvx
