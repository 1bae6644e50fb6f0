#pragma once
// Which failed top-level loads the shell answers with its failure page, the
// part of that decision every backend shares: only web addresses (http and
// https) count, a 5xx answer for the top document counts as a server error,
// and on macOS the URL loading system's error codes name the cause.
//
// Pure functions (thread-safe).
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace lomira::platform::load_errors {

// An http: or https: address (the shell's own schemes, data:, file: and
// about: are the view's own business).
bool is_web_address(std::string_view url);

// A status with which the top document's answer counts as the server's failure.
bool is_server_error(int http_status);

// The cause of a failure in the URL loading system's error domain
// (NSURLErrorDomain, by its documented codes), or nullopt when the failure is
// not about reaching the server: cancelled, an address or scheme the view
// cannot load, a local file.
std::optional<LoadErrorCause> url_loading_error_cause(long code);

}  // namespace lomira::platform::load_errors
