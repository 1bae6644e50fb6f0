#pragma once
// Fatal errors: a report on standard error and exit status 101.
#include <string_view>

namespace lomira {

inline constexpr int kFatalExitStatus = 101;

// Prints the standard fatal-error report carrying `message` and ends the
// process with status 101. Safe from any thread.
[[noreturn]] void fatal(std::string_view message) noexcept;

}  // namespace lomira
