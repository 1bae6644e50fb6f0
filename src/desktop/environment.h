#pragma once
// The process environment as the desktop pieces read it: a lookup of
// environment variables, so that every decision made from them can be tested
// with a made-up environment. Thread-safe when the lookup is.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lomira::desktop {

// Returns the value of an environment variable, or nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The running process's environment.
EnvLookup process_environment();

// The value of `name` when it is set and not empty.
std::optional<std::string> non_empty(const EnvLookup& env, std::string_view name);

}  // namespace lomira::desktop
