// libFuzzer target for the URL parser.
//
// Input: "<base>\n<input>" or just "<input>". Besides crashes and sanitizer reports it checks
// properties every parse must have: the serialisation is ASCII, parsing it again gives the same
// serialisation, and the getters and the origin agree with it.
//
// Build: clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -Isrc tests/fuzz/url_fuzz.cpp
//        src/base/url.cpp src/base/url_host.cpp src/base/percent_encoding.cpp $(pkg-config --libs icu-uc)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/url.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "url_fuzz: %s\n  first:  %.*s\n  second: %.*s\n", what, static_cast<int>(a.size()), a.data(),
               static_cast<int>(b.size()), b.data());
  std::abort();
}

void check(const lomira::url::Url& url) {
  const std::string href = url.href();
  for (char c : href) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\t' || c == '\n' || c == '\r') fail("href is not ASCII", href, "");
  }
  const auto again = lomira::url::parse(href);
  if (!again) fail("href does not parse again", href, "");
  if (again->href() != href) fail("href is not stable", href, again->href());
  if (!(*again == url)) fail("re-parsed record differs", href, again->href());

  // The getters rebuild the serialisation.
  std::string rebuilt = url.protocol();
  if (url.has_host()) {
    rebuilt += "//";
    if (url.includes_credentials()) {
      rebuilt += url.username();
      if (!url.password().empty()) rebuilt += ":" + std::string(url.password());
      rebuilt += "@";
    }
    rebuilt += url.api_host();
  } else if (!url.has_opaque_path() && url.pathname().substr(0, 2) == "//") {
    rebuilt += "/.";
  }
  rebuilt += url.pathname();
  if (url.query()) rebuilt += "?" + std::string(*url.query());
  if (url.fragment()) rebuilt += "#" + std::string(*url.fragment());
  if (rebuilt != href) fail("getters disagree with href", href, rebuilt);

  const std::string origin = url.origin().serialize();
  if (!url.origin().is_opaque() && href.compare(0, origin.size(), origin) != 0 && url.scheme() != "blob") {
    if (!url.includes_credentials()) fail("tuple origin is not a prefix of href", href, origin);
  }
  if (url.is_special() && url.has_opaque_path()) fail("special URL with an opaque path", href, "");
  if (url.is_special() && url.scheme() != "file" && url.host().empty()) fail("special URL without host", href, "");
  (void)lomira::url::can_be_relative_to(url, url);
  (void)url.domain();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = text.find('\n');
  const std::string_view input = newline == std::string_view::npos ? text : text.substr(newline + 1);

  if (const auto url = lomira::url::parse(input)) check(*url);
  if (newline != std::string_view::npos) {
    if (const auto base = lomira::url::parse(text.substr(0, newline))) {
      check(*base);
      if (const auto url = lomira::url::parse(input, &*base)) check(*url);
    }
  }
  return 0;
}
