#pragma once
// The scripts injected into every page of a web view: the message interface,
// the bootstrap, the page sender (which holds the invoke key), the metadata,
// the core and the modules' scripts, filled in for the web view.
#include <string_view>
#include <vector>

#include "config/window_record.h"
#include "platform/platform.h"

namespace lomira {
class AppState;
}

namespace lomira::bridge {

// The scripts injected into every page of a web view, in order.
std::vector<platform::UserScript> page_scripts(AppState& app, const config::WindowRecord& record,
                                               std::string_view webview_label);

}  // namespace lomira::bridge
