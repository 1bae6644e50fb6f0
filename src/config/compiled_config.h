#pragma once
#include <string_view>

#include "config/app_context.h"

namespace lomira::config {

// Builds the application's AppContext from the compiled-in values, with the
// given start address. Throws std::runtime_error when an address or the
// version text does not parse (a fault of context creation).
AppContext build_app_context(std::string_view start_address);

// The main window's record: a default record with the start address, the title
// "lomira.ai" and an inner size of 1280 by 800.
WindowRecord main_window_record(const url::Url& start_address);

}  // namespace lomira::config
