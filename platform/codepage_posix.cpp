#include "platform/codepage.h"

namespace orvx {

// POSIX hosts have no ANSI code page: the tools speak Windows-1250 there.
void detail::ReadHostCodePage(THighHalf&) {}

}  // namespace orvx
