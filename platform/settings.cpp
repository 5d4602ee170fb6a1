#include "platform/settings.h"

#include <cstdlib>

namespace orvx::settings {

std::string Get(const char* name, const char* fallback) {
  const std::string var = std::string("ORVX_") + name;
  const char* value = std::getenv(var.c_str());
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace orvx::settings
