#pragma once
// The URL a script message is judged by on macOS, from the frame information
// WebKit gives with the message. Pure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lomira::platform {

// The frame's security origin as WebKit gives it: the origin of the document
// that posted the message, fixed when that document was created. A port of 0
// is the scheme's default.
struct FrameOrigin {
  std::string_view protocol;
  std::string_view host;
  long port = 0;
};

// The sender's URL: the frame's request URL when it lies in `origin`, else
// `origin` itself as a URL ("https://host:port/"), so that a request that
// names another origin than the sending document's (the next address of a
// frame being navigated) never passes for the sender. nullopt when `origin`
// is not a URL of its own (an opaque origin) and the request URL does not
// lie in it.
std::optional<std::string> message_sender_url(std::string_view request_url, const FrameOrigin& origin);

}  // namespace lomira::platform
