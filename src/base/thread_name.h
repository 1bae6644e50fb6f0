#pragma once
// Names the calling thread, as debuggers, crash reports and the fatal-error
// report show it. Linux keeps at most 15 bytes of it. Thread-safe.
#include <string_view>

namespace lomira {

void name_current_thread(std::string_view name) noexcept;

}  // namespace lomira
