/*
 * Wraps environment reads in a callable and treats empty values as unset on request.
 */
#include "desktop/environment.h"

#include <cstdlib>

namespace lomira::desktop {

EnvLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The copy supplies the terminating null that getenv needs and a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> non_empty(const EnvLookup& env, std::string_view name) {
  std::optional<std::string> value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace lomira::desktop
