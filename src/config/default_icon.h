#pragma once
#include "config/app_context.h"

namespace lomira::config {

// The compiled-in 32 by 32 RGBA window icon (4,096 bytes).
const Image& default_window_icon();

}  // namespace lomira::config
