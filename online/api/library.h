// What the library holds from load to unload: the user-visible messages and
// the Controller. Both are built when the library is loaded, in this order.
#pragma once

#include "online/api/u_language.h"
#include "online/kv9/kv9_control.h"

namespace online {

// The messages read at load (defaults when that failed).
const TLanguage& Language();
// The Controller, or null when it could not be created at load.
TKV9Control* Controller();

}  // namespace online
