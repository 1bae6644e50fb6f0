/*
 * Checks how a page address is sorted into local or remote against a base URL and a list of
 * registered schemes. The tests parse a base with must_parse and run tables of pages through
 * expect_classes; the last one compares whole OriginClass values, including the URL a remote one
 * carries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/origin.h"
#include "base/url.h"

namespace {

using namespace lomira;
using access::OriginClass;

// A failed parse is recorded as a test failure, and the built-in origin stands in so that the
// caller still has a URL to work with.
url::Url must_parse(std::string_view text) {
  auto parsed = url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(access::builtin_origin_url());
}

struct OriginCase {
  std::string page;
  bool local;
};

void expect_classes(const url::Url& base, const std::vector<std::string>& schemes,
                    const std::vector<OriginCase>& cases) {
  for (const OriginCase& c : cases) {
    OriginClass got = access::classify_origin(c.page, base, schemes);
    EXPECT_EQ(got.is_local(), c.local) << c.page << " against " << base.href();
  }
}

// Scheme, host and port must agree, while path, query and fragment do not count. Port 443 is the
// default for https, so ":443" equals no port, but 8443 differs. The shell origin is local
// although the base is another one.
TEST(OriginClass, ServiceOriginAndBuiltinOriginAreLocal) {
  const url::Url base = must_parse("https://lomira.ai/");
  expect_classes(base, {}, {
      {"https://lomira.ai/", true},
      {"https://lomira.ai", true},  // an Origin header
      {"https://lomira.ai/chat/4?q=1#end", true},
      {"https://lomira.ai:443/", true},
      {"HTTPS://LOMIRA.AI/", true},
      {"shell://localhost", true},
      {"shell://localhost/index.html", true},
      {"https://other.example/", false},
      {"http://lomira.ai/", false},
      {"https://lomira.ai:8443/", false},
      {"https://www.lomira.ai/", false},
      {"https://lomira.ai.other.example/", false},
      {"http://localhost/", false},
      {"shell://other/", false},
      {"shell://LOCALHOST/", false},  // a non-special host keeps its case
      {"ipc://localhost/", false},
      {"data:text/html,hi", false},
      {"about:blank", false},
      {"null", false},
      {"", false},
  });
}

// Hosts are compared as text, so "localhost" is not 127.0.0.1. A registered scheme is local for
// whatever host follows, but its name must match in full: "app-assets" fails against "app-asset".
TEST(OriginClass, LoopbackBaseAndRegisteredSchemes) {
  const url::Url loopback = must_parse("http://127.0.0.1:8123/start");
  expect_classes(loopback, {}, {
      {"http://127.0.0.1:8123/other?x", true},
      {"http://127.0.0.1:8124/", false},
      {"http://localhost:8123/", false},
      {"https://127.0.0.1:8123/", false},
  });
  // Without a start URL the base is the built-in origin.
  expect_classes(access::builtin_origin_url(), {"app-asset"}, {
      {"shell://localhost/x", true},
      {"https://lomira.ai/", false},
      {"app-asset://anything/", true},
      {"app-assets://anything/", false},
  });
}

// The carried address is the normalized one, with a lower-case host and a final slash. "null" is
// no URL and is carried as it stands.
TEST(OriginClass, RemoteCarriesThePageUrl) {
  const url::Url base = must_parse("https://lomira.ai/");
  EXPECT_EQ(access::classify_origin("https://Other.example", base, {}),
            OriginClass::remote("https://other.example/"));
  EXPECT_EQ(access::classify_origin("null", base, {}), OriginClass::remote("null"));
  EXPECT_EQ(access::classify_origin("https://lomira.ai/x", base, {}), OriginClass::local());
}

}  // namespace
