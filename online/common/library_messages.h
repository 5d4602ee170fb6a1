// Everything the library has to tell its user goes through one sink, so a
// host sees the same message whatever part of the library says it, and the
// library writes nothing anywhere else.
#pragma once

#include <functional>
#include <string>

namespace online {

using TMessageSink = std::function<void(const std::string& text)>;

// Shows `text` (8-bit host code page): by default a message box with an OK
// button on Windows and a line on standard error elsewhere, and a line in
// the library's log when one is attached.
void ShowMessage(const std::string& text);

// Replaces where messages go (tests capture them); an empty sink restores
// the default. Returns the sink that was in place.
TMessageSink SetMessageSink(TMessageSink sink);

// The library's log: messages are also written there while it is attached
// (the Controller attaches its log file); an empty writer detaches it.
void SetMessageLog(TMessageSink log);

}  // namespace online
