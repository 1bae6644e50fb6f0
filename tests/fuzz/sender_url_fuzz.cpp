// libFuzzer target for the URL a macOS script message is judged by.
//
// Input: "<request URL>\n<protocol>\n<host>\n<port>". Besides crashes and
// sanitizer reports it checks that a sender's URL always lies in the frame's
// security origin: whatever the request names, it never lends another
// origin's URL to the sending document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/url.h"
#include "platform/sender_url.h"

namespace {

std::string_view next_line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

[[noreturn]] void fail(const char* what, std::string_view sender) {
  std::fprintf(stderr, "sender_url_fuzz: %s: %.*s\n", what, static_cast<int>(sender.size()), sender.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view request = next_line(rest);
  const std::string_view protocol = next_line(rest);
  const std::string_view host = next_line(rest);
  const std::string port_text(next_line(rest).substr(0, 8));
  const long port = std::strtol(port_text.c_str(), nullptr, 10);
  const lomira::platform::FrameOrigin origin{protocol, host, port};
  const auto sender = lomira::platform::message_sender_url(request, origin);
  if (!sender) return 0;
  const auto parsed = lomira::url::parse(*sender);
  if (!parsed) fail("the sender's URL does not parse", *sender);
  if (parsed->href() != *sender) fail("the sender's URL is not serialised", *sender);
  // The origin as a URL of its own: the sender lies in it.
  const auto own = lomira::platform::message_sender_url("", origin);
  if (!own) fail("an origin gives a sender only with some requests", *sender);
  const auto from_origin = lomira::url::parse(*own);
  if (!from_origin || parsed->scheme() != from_origin->scheme() || parsed->host() != from_origin->host() ||
      parsed->port() != from_origin->port())
    fail("the sender lies outside the frame's origin", *sender);
  return 0;
}
