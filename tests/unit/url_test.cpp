// The URL parser against the URL Standard's own examples and the cases a browser must get right.
#include "base/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/percent_encoding.h"
#include "base/url_host.h"

namespace lomira::url {
namespace {

// Parses `input` against `base` (itself parsed without a base); nullopt when either fails.
std::optional<Url> parse_with(const char* input, const char* base) {
  if (base == nullptr) return parse(input);
  const auto b = parse(base);
  if (!b) return std::nullopt;
  return parse(input, &*b);
}

// ---- href tables: {input, base or nullptr, expected href or nullptr for failure} -------------

struct HrefCase {
  const char* input;
  const char* base;
  const char* href;
};

void expect_hrefs(const std::vector<HrefCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("input: \"") + c.input + "\" base: " + (c.base ? c.base : "null"));
    const auto url = parse_with(c.input, c.base);
    if (c.href == nullptr) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url.has_value()) << "expected " << c.href;
    EXPECT_EQ(url->href(), c.href);
    // A serialised URL parses to itself again.
    const auto again = parse(url->href());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->href(), url->href());
  }
}

TEST(UrlParse, StandardExamples) {
  expect_hrefs({
      {"https:example.org", nullptr, "https://example.org/"},
      {"https://////example.com///", nullptr, "https://example.com///"},
      {"https://example.com/././foo", nullptr, "https://example.com/foo"},
      {"hello:world", "https://example.com/", "hello:world"},
      {"https:example.org", "https://example.com/", "https://example.com/example.org"},
      {"\\example\\..\\demo/.\\", "https://example.com/", "https://example.com/demo/"},
      {"example", "https://example.com/demo", "https://example.com/example"},
      {"file:///C|/demo", nullptr, "file:///C:/demo"},
      {"..", "file:///C:/demo", "file:///C:/"},
      {"file://localhost/", nullptr, "file:///"},
      {"file://loc%61lhost/", nullptr, "file:///"},
      {"https://user:password@example.org/", nullptr, "https://user:password@example.org/"},
      {"https://example.org/foo bar", nullptr, "https://example.org/foo%20bar"},
      {"https://EXAMPLE.com/../x", nullptr, "https://example.com/x"},
      {"https://ex ample.org/", nullptr, nullptr},
      {"example", nullptr, nullptr},
      {"https://example.com:demo", nullptr, nullptr},
      {"http://[www.example.com]/", nullptr, nullptr},
      {"https://example.org//", nullptr, "https://example.org//"},
      {"https://example.com/[]?[]#[]", nullptr, "https://example.com/[]?[]#[]"},
      {"https://example/%?%#%", nullptr, "https://example/%?%#%"},
      {"https://example/%25?%25#%25", nullptr, "https://example/%25?%25#%25"},
      // From the validation error table: what parses despite the error, and what fails.
      {"https://exa%23mple.org", nullptr, nullptr},
      {"foo://exa[mple.org", nullptr, nullptr},
      {"https://127.0.0.1./", nullptr, "https://127.0.0.1/"},
      {"https://1.2.3/", nullptr, "https://1.2.0.3/"},
      {"https://1.2.3.4.5/", nullptr, nullptr},
      {"https://test.42", nullptr, nullptr},
      {"https://127.0.0x0.1", nullptr, "https://127.0.0.1/"},
      {"https://255.255.4000.1", nullptr, nullptr},
      {"https://\xE2\x91\xA0.\xE2\x91\xA1.\xE2\x91\xA2.\xE2\x91\xA3", nullptr, "https://1.2.3.4/"},  // ①.②.③.④
      {"https://[::1", nullptr, nullptr},
      {"https://[:1]", nullptr, nullptr},
      {"https://[1:2:3:4:5:6:7:8:9]", nullptr, nullptr},
      {"https://[1::1::1]", nullptr, nullptr},
      {"https://[1:2:3!:4]", nullptr, nullptr},
      {"https://[1:2:3:]", nullptr, nullptr},
      {"https://[1:2:3]", nullptr, nullptr},
      {"https://[::01]", nullptr, "https://[::1]/"},
      {"https://[1:1:1:1:1:1:1:127.0.0.1]", nullptr, nullptr},
      {"https://[ffff::.0.0.1]", nullptr, nullptr},
      {"https://[ffff::127.0.xyz.1]", nullptr, nullptr},
      {"https://[ffff::127.0xyz]", nullptr, nullptr},
      {"https://[ffff::127.00.0.1]", nullptr, nullptr},
      {"https://[ffff::127.0.0.1.2]", nullptr, nullptr},
      {"https://[ffff::127.0.0.4000]", nullptr, nullptr},
      {"https://[ffff::127.0.0]", nullptr, nullptr},
      {"https://example.org/>", nullptr, "https://example.org/%3E"},
      {" https://example.org ", nullptr, "https://example.org/"},
      {"ht\ntps://example.org", nullptr, "https://example.org/"},
      {"https://example.org/%s", nullptr, "https://example.org/%s"},
      {"file:c:/my-secret-folder", nullptr, "file:///c:/my-secret-folder"},
      {"https:foo.html", "https://example.org/", "https://example.org/foo.html"},
      {"\xF0\x9F\x92\xA9", nullptr, nullptr},                                // 💩
      {"\xF0\x9F\x92\xA9", "mailto:user@example.org", nullptr},
      {"https://example.org\\path\\to\\file", nullptr, "https://example.org/path/to/file"},
      {"https://user@example.org", nullptr, "https://user@example.org/"},
      {"ssh://user@example.org", nullptr, "ssh://user@example.org"},
      {"https://#fragment", nullptr, nullptr},
      {"https://:443", nullptr, nullptr},
      {"https://user:pass@", nullptr, nullptr},
      {"https://example.org:70000", nullptr, nullptr},
      {"https://example.org:7z", nullptr, nullptr},
      {"/c:/path/to/file", "file:///c:/", "file:///c:/path/to/file"},
      {"file://c:", nullptr, "file:///c:"},
      {"web+demo:/.//not-a-host/", nullptr, "web+demo:/.//not-a-host/"},
      {"web+demo:/path/..//not-a-host/", nullptr, "web+demo:/.//not-a-host/"},
      {"https://example.org/\xF0\x9F\x92\xA9", nullptr, "https://example.org/%F0%9F%92%A9"},
      {"/\xF0\x9F\x8D\xA3\xF0\x9F\x8D\xBA", "https://url.spec.whatwg.org/",
       "https://url.spec.whatwg.org/%F0%9F%8D%A3%F0%9F%8D%BA"},
      {"https://example.com/?a=b ~", nullptr, "https://example.com/?a=b%20~"},
      {"urn:isbn:9780307476463", nullptr, "urn:isbn:9780307476463"},
      {"file:///ada/Analytical%20Engine/README.md", nullptr, "file:///ada/Analytical%20Engine/README.md"},
  });
}

TEST(UrlParse, HostParserExamplesSpecialAndOpaque) {
  // The Standard's host table: the same host text in a special URL (domain parsing) and in a
  // non-special one (opaque host).
  expect_hrefs({
      {"http://EXAMPLE.COM/", nullptr, "http://example.com/"},
      {"foo://EXAMPLE.COM/", nullptr, "foo://EXAMPLE.COM/"},
      {"http://example%2Ecom/", nullptr, "http://example.com/"},
      {"foo://example%2Ecom/", nullptr, "foo://example%2Ecom/"},
      {"http://fa\xC3\x9F.example/", nullptr, "http://xn--fa-hia.example/"},
      {"foo://fa\xC3\x9F.example/", nullptr, "foo://fa%C3%9F.example/"},
      {"http://0/", nullptr, "http://0.0.0.0/"},
      {"foo://0/", nullptr, "foo://0/"},
      {"http://%30/", nullptr, "http://0.0.0.0/"},
      {"foo://%30/", nullptr, "foo://%30/"},
      {"http://0x/", nullptr, "http://0.0.0.0/"},
      {"foo://0x/", nullptr, "foo://0x/"},
      {"http://0xffffffff/", nullptr, "http://255.255.255.255/"},
      {"foo://0xffffffff/", nullptr, "foo://0xffffffff/"},
      {"http://[0:0::1]/", nullptr, "http://[::1]/"},
      {"foo://[0:0::1]/", nullptr, "foo://[::1]/"},
      {"http://[0:0::1%5D/", nullptr, nullptr},
      {"foo://[0:0::1%5D/", nullptr, nullptr},
      {"http://[0:0::%31]/", nullptr, nullptr},
      {"foo://[0:0::%31]/", nullptr, nullptr},
      {"http://09/", nullptr, nullptr},
      {"foo://09/", nullptr, "foo://09/"},
      {"http://example.255/", nullptr, nullptr},
      {"foo://example.255/", nullptr, "foo://example.255/"},
      {"http://example^example/", nullptr, nullptr},
      {"foo://example^example/", nullptr, nullptr},
  });
}

TEST(UrlParse, SchemesAndHostsAreCaseFolded) {
  expect_hrefs({
      {"HTTP://Example.COM", nullptr, "http://example.com/"},
      {"HtTpS://WWW.Example.Com:443/Path/To?Q=A#F", nullptr, "https://www.example.com/Path/To?Q=A#F"},
      {"SHELL://LocalHost/Index.html", nullptr, "shell://LocalHost/Index.html"},  // opaque hosts keep case
      {"Web+Demo:X", nullptr, "web+demo:X"},
      {"a1+-.b:c", nullptr, "a1+-.b:c"},
      {"1http://a/", nullptr, nullptr},  // a scheme starts with a letter: no scheme, no base
      {"1http://a/", "http://b/c", "http://b/1http://a/"},
  });
}

TEST(UrlParse, Domains) {
  expect_hrefs({
      // Trailing dots are kept.
      {"http://example.com./", nullptr, "http://example.com./"},
      {"http://example.com../", nullptr, "http://example.com../"},
      {"http://./", nullptr, "http://./"},
      {"http://../", nullptr, "http://../"},
      // Internationalised names.
      {"http://b\xC3\xBC" "cher.de/", nullptr, "http://xn--bcher-kva.de/"},
      {"http://B\xC3\x9C" "CHER.DE/", nullptr, "http://xn--bcher-kva.de/"},
      {"http://xn--bcher-kva.de/", nullptr, "http://xn--bcher-kva.de/"},
      {"http://XN--BCHER-KVA.DE/", nullptr, "http://xn--bcher-kva.de/"},
      {"http://\xE2\x98\x95.example/", nullptr, "http://xn--53h.example/"},  // ☕.example
      {"http://\xE1\xBA\x9E.de/", nullptr, "http://xn--zca.de/"},             // ẞ maps to ß, not "ss"
      {"http://\xEF\xBC\xA5\xEF\xBC\xB8.com/", nullptr, "http://ex.com/"},   // full-width ＥＸ
      {"http://example\xE3\x80\x82" "com/", nullptr, "http://example.com/"},  // ideographic full stop
      {"http://a\xC2\xAD" "b/", nullptr, "http://ab/"},                        // soft hyphen is ignored
      {"http://\xC2\xAD/", nullptr, nullptr},                                  // ... and leaves nothing
      {"http://fa\xC3\x9F.\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA/", nullptr, "http://xn--fa-hia.xn--5dbqzzl/"},
      {"http://fa\xC3\x9F.08.\xD9\xA1/", nullptr, nullptr},  // bidi rule: a label may not start with a digit
      {"http://1\xD7\xA9/", nullptr, nullptr},
      {"http://a\xE2\x80\x8D" "b/", nullptr, nullptr},  // ZERO WIDTH JOINER outside its context
      {"http://\xEF\xBF\xBD/", nullptr, nullptr},       // U+FFFD is disallowed
      {"http://\xEF\xBC\x85\xEF\xBC\x94\xEF\xBC\x91.com/", nullptr, nullptr},  // ％４１ maps to %41
      {"http://%ef%bc%85%ef%bc%94%ef%bc%91.com/", nullptr, nullptr},
      {"http://\xEF\xBC\x8F" "a/", nullptr, nullptr},  // full-width solidus maps to '/'
      // Punycode in a non-ASCII name goes through UTS #46 and must be valid there.
      {"http://\xC3\xA9.xn--a/", nullptr, nullptr},
      {"http://\xC3\xA9.xn--ls8h/", nullptr, "http://xn--9ca.xn--ls8h/"},
      {"http://\xC3\xA9.xn--/", nullptr, nullptr},
      {"http://\xC3\xA9.xn--abc-/", nullptr, nullptr},  // decodes to ASCII only
      // ASCII names are only lower-cased (web compatibility), even with odd "xn--" labels.
      {"http://xn--a.com/", nullptr, "http://xn--a.com/"},
      {"http://xn--/", nullptr, "http://xn--/"},
      {"http://-x-.y_z/", nullptr, "http://-x-.y_z/"},
      {"http://a*b!c$/", nullptr, "http://a*b!c$/"},
      // Percent-encoded hosts are decoded before anything else.
      {"http://%65xample.com/", nullptr, "http://example.com/"},
      {"http://ex%41mple.com/", nullptr, "http://example.com/"},
      {"http://%C3%BC.de/", nullptr, "http://xn--tda.de/"},
      {"http://%zz.com/", nullptr, nullptr},
      {"http://%25/", nullptr, nullptr},
      {"http://%ff.com/", nullptr, nullptr},
      {"http://a%00b/", nullptr, nullptr},
      {"http://a%20b/", nullptr, nullptr},
      {"http://a%2Fb/", nullptr, nullptr},
      {"http://%7F/", nullptr, nullptr},
      {"http://a%01b/", nullptr, nullptr},
      // Forbidden code points.
      {"http://a<b/", nullptr, nullptr},
      {"http://a>b/", nullptr, nullptr},
      {"http://a^b/", nullptr, nullptr},
      {"http://a|b/", nullptr, nullptr},
      {"http://a%b/", nullptr, nullptr},
      {"http://a\x7F" "b/", nullptr, nullptr},
      {"http://a\x01" "b/", nullptr, nullptr},
  });
}

TEST(UrlParse, PunycodeLabels) {
  // The domain parser with beStrict false: an ASCII domain is only lower-cased, whatever UTS #46
  // ToASCII would say of its "xn--" labels (web compatibility); these are the URL Standard's
  // conformance cases for such labels.
  expect_hrefs({
      {"http://a.b.c.xn--pokxncvks", nullptr, "http://a.b.c.xn--pokxncvks/"},
      {"http://a.b.c.XN--pokxncvks", nullptr, "http://a.b.c.xn--pokxncvks/"},
      {"http://a.b.c.Xn--pokxncvks", nullptr, "http://a.b.c.xn--pokxncvks/"},
      {"http://10.0.0.xn--pokxncvks", nullptr, "http://10.0.0.xn--pokxncvks/"},
      {"http://10.0.0.XN--pokxncvks", nullptr, "http://10.0.0.xn--pokxncvks/"},
      {"http://10.0.0.xN--pokxncvks", nullptr, "http://10.0.0.xn--pokxncvks/"},
      {"https://xn--/", nullptr, "https://xn--/"},
      {"file://xn--/p", nullptr, "file://xn--/p"},
      {"http://XN--LS8H.example/", nullptr, "http://xn--ls8h.example/"},
  });
  // A domain that is not ASCII goes through ToASCII, where every "xn--" label must decode
  // (RFC 3492) to a label that is not empty, not ASCII only, does not start with "xn--" and is
  // valid: only code points that map to themselves, in NFC, with the joiner and bidi rules met.
  // The domains below are "\u00E9." followed by such a label.
  expect_hrefs({
      {"http://\xC3\xA9." "xn--ls8h/", nullptr, "http://xn--9ca.xn--ls8h/"},   // U+1F4A9
      {"http://\xC3\xA9." "XN--LS8H/", nullptr, "http://xn--9ca.xn--ls8h/"},
      {"http://\xC3\xA9." "xn--zca/", nullptr, "http://xn--9ca.xn--zca/"},     // U+00DF, valid without transition
      {"http://\xC3\xA9." "xn--/", nullptr, nullptr},                          // decodes to nothing
      {"http://\xC3\xA9." "xn--abc-/", nullptr, nullptr},                      // decodes to ASCII only
      {"http://\xC3\xA9." "xn--xn---3ra/", nullptr, nullptr},                  // decodes to "xn--\u00FC"
      {"http://\xC3\xA9." "xn--pokxncvks/", nullptr, nullptr},                 // circled numbers: mapped
      {"http://\xC3\xA9." "xn--8i7caa/", nullptr, nullptr},                    // full-width "www": mapped
      {"http://\xC3\xA9." "xn--a/", nullptr, nullptr},                         // U+0080: disallowed
      {"http://\xC3\xA9." "xn--zn7c/", nullptr, nullptr},                      // U+FFFD: disallowed
      {"http://\xC3\xA9." "xn--1ug/", nullptr, nullptr},                       // U+200D alone: joiner rule
      {"http://\xC3\xA9." "xn--a-yoc/", nullptr, nullptr},                     // U+064A "a": bidi rule
      {"http://\xC3\xA9." "xn--9999999999/", nullptr, nullptr},                // overflows while decoding
      {"http://\xC3\xA9." "xn--ls8h=/", nullptr, nullptr},                     // not Punycode
      {"http://\xC3\xA9." "xn--te\xC5\xA1la/", nullptr, nullptr},              // not ASCII after "xn--"
  });
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(UrlParse, LongHosts) {
  // No length limits on ASCII names (they are only lower-cased) ...
  const std::string ascii = repeat("Label.", 20000);
  auto url = parse("http://" + ascii + "/");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->host().size(), ascii.size());
  // ... nor on internationalised ones of any sensible size, long labels included ...
  url = parse("http://" + repeat("\xC3\xBC.", 1000) + repeat("a", 100) + "\xC3\xBC/");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->host(), repeat("xn--tda.", 1000) + "xn--" + repeat("a", 100) + "-ykk");
  // ... but non-ASCII names beyond 16 KiB are refused: ICU's cost grows quadratically.
  EXPECT_FALSE(parse("http://" + repeat("\xC3\xBC.", 8192) + "/").has_value());
}

TEST(UrlParse, Ipv4) {
  expect_hrefs({
      {"http://192.168.0.1/", nullptr, "http://192.168.0.1/"},
      {"http://0300.0250.0.01/", nullptr, "http://192.168.0.1/"},
      {"http://0xc0.0xA8.0x0.0X1/", nullptr, "http://192.168.0.1/"},
      {"http://3232235521/", nullptr, "http://192.168.0.1/"},
      {"http://192.11010049/", nullptr, "http://192.168.0.1/"},
      {"http://192.168.1/", nullptr, "http://192.168.0.1/"},
      {"http://1.2.3.4./", nullptr, "http://1.2.3.4/"},
      {"http://1.2.3.4../", nullptr, "http://1.2.3.4../"},  // last label empty: not a number
      {"http://1.0x/", nullptr, "http://1.0.0.0/"},
      {"http://4294967295/", nullptr, "http://255.255.255.255/"},
      {"http://4294967296/", nullptr, nullptr},
      {"http://0x100000000/", nullptr, nullptr},
      {"http://0x00000000000000000000000000ff/", nullptr, "http://0.0.0.255/"},
      {"http://1.2.65535/", nullptr, "http://1.2.255.255/"},
      {"http://1.2.65536/", nullptr, nullptr},
      {"http://1.16777215/", nullptr, "http://1.255.255.255/"},
      {"http://1.16777216/", nullptr, nullptr},
      {"http://256.0.0.1/", nullptr, nullptr},
      {"http://1.256.0.1/", nullptr, nullptr},
      {"http://1.2.3.256/", nullptr, nullptr},
      {"http://08/", nullptr, nullptr},
      {"http://0.0.0.08/", nullptr, nullptr},
      {"http://foo.09/", nullptr, nullptr},
      {"http://foo.0x4/", nullptr, nullptr},
      {"http://foo.0xg/", nullptr, "http://foo.0xg/"},  // not a number
      {"http://09.foo/", nullptr, "http://09.foo/"},    // only the last label counts
      {"http://1..2/", nullptr, nullptr},
      {"http://.1/", nullptr, nullptr},
      {"http://1.2.3.4.5./", nullptr, nullptr},
      {"http://99999999999999999999999/", nullptr, nullptr},
      {"http://%31%32%37.0.0.1/", nullptr, "http://127.0.0.1/"},
      {"http://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1/", nullptr, "http://127.0.0.1/"},  // full-width digits
      {"foo://127.1/", nullptr, "foo://127.1/"},  // non-special: opaque host
      {"file://127.1/x", nullptr, "file://127.0.0.1/x"},
  });
}

TEST(UrlParse, Ipv6) {
  expect_hrefs({
      {"http://[2001:0db8:85a3:0000:0000:8a2e:0370:7334]/", nullptr, "http://[2001:db8:85a3::8a2e:370:7334]/"},
      {"http://[0:0:0:0:0:0:0:0]/", nullptr, "http://[::]/"},
      {"http://[::]/", nullptr, "http://[::]/"},
      {"http://[1:0:0:2:0:0:0:3]/", nullptr, "http://[1:0:0:2::3]/"},
      {"http://[1:0:0:0:2:0:0:3]/", nullptr, "http://[1::2:0:0:3]/"},
      {"http://[0:f:0:0:f:f:0:0]/", nullptr, "http://[0:f::f:f:0:0]/"},
      {"http://[1:2:3:4:5:6:7::]/", nullptr, "http://[1:2:3:4:5:6:7:0]/"},
      {"http://[1:0:3:4:5:6:7:8]/", nullptr, "http://[1:0:3:4:5:6:7:8]/"},
      {"http://[1::]/", nullptr, "http://[1::]/"},
      {"http://[::ffff:192.168.0.1]/", nullptr, "http://[::ffff:c0a8:1]/"},
      {"http://[::127.0.0.1]/", nullptr, "http://[::7f00:1]/"},
      {"http://[1:2:3:4:5:6:1.2.3.4]/", nullptr, "http://[1:2:3:4:5:6:102:304]/"},
      {"http://[FFFF::1]/", nullptr, "http://[ffff::1]/"},
      {"http://[::1]:8080/x", nullptr, "http://[::1]:8080/x"},
      {"http://[::1]:80/", nullptr, "http://[::1]/"},
      {"http://[::1]x/", nullptr, nullptr},
      {"http://[]/", nullptr, nullptr},
      {"http://[:]/", nullptr, nullptr},
      {"http://[:::]/", nullptr, nullptr},
      {"http://[12345::]/", nullptr, nullptr},
      {"http://[1:2:3:4:5:6:7:8:9]/", nullptr, nullptr},
      {"http://[1:2:3:4:5:6:7]/", nullptr, nullptr},
      {"http://[::1.2.3]/", nullptr, nullptr},
      {"http://[::1.2.3.4.]/", nullptr, nullptr},
      {"http://[::1.2.3.256]/", nullptr, nullptr},
      {"http://[::01.2.3.4]/", nullptr, nullptr},
      {"http://[fe80::1%25eth0]/", nullptr, nullptr},  // zone ids are not supported
      {"http://[::%31]/", nullptr, nullptr},
      {"http://[\xC3\xBC::]/", nullptr, nullptr},
      {"foo://[::1]/", nullptr, "foo://[::1]/"},
      {"foo://[::1/", nullptr, nullptr},
  });
}

TEST(UrlParse, CredentialsAndPorts) {
  expect_hrefs({
      {"http://user:pass@host/", nullptr, "http://user:pass@host/"},
      {"http://user@host/", nullptr, "http://user@host/"},
      {"http://:pass@host/", nullptr, "http://:pass@host/"},
      {"http://user:@host/", nullptr, "http://user@host/"},
      {"http://@host/", nullptr, "http://host/"},
      {"http://:@host/", nullptr, "http://host/"},
      {"http://a@b@c/", nullptr, "http://a%40b@c/"},
      {"http://a:b:c@host/", nullptr, "http://a:b%3Ac@host/"},
      {"http://us er:p w@host/", nullptr, "http://us%20er:p%20w@host/"},
      {"http://\xC3\xBC:\xC3\xA9@host/", nullptr, "http://%C3%BC:%C3%A9@host/"},
      {"http://a;b=c[d]e^f|g@host/", nullptr, "http://a%3Bb%3Dc%5Bd%5De%5Ef%7Cg@host/"},
      {"http://a%40b@host/", nullptr, "http://a%40b@host/"},
      {"http://user@/", nullptr, nullptr},
      {"http://user@:80/", nullptr, nullptr},
      {"foo://user@/", nullptr, nullptr},
      {"http://evil.com\\@good.com/", nullptr, "http://evil.com/@good.com/"},
      {"http://good.com#@evil.com/", nullptr, "http://good.com/#@evil.com/"},
      {"http://good.com?@evil.com/", nullptr, "http://good.com/?@evil.com/"},
      {"foo://evil.com\\@good.com/", nullptr, "foo://evil.com%5C@good.com/"},
      {"file://user@host/", nullptr, nullptr},
      // Ports.
      {"http://h:0/", nullptr, "http://h:0/"},
      {"http://h:65535/", nullptr, "http://h:65535/"},
      {"http://h:65536/", nullptr, nullptr},
      {"http://h:99999999999999999999/", nullptr, nullptr},
      {"http://h:80/", nullptr, "http://h/"},
      {"http://h:0080/", nullptr, "http://h/"},
      {"http://h:00000000000000000000000000000080/", nullptr, "http://h/"},
      {"http://h:/", nullptr, "http://h/"},
      {"http://h:443/", nullptr, "http://h:443/"},
      {"https://h:443/", nullptr, "https://h/"},
      {"https://h:80/", nullptr, "https://h:80/"},
      {"ws://h:80/", nullptr, "ws://h/"},
      {"wss://h:443/", nullptr, "wss://h/"},
      {"ftp://h:21/", nullptr, "ftp://h/"},
      {"foo://h:80/", nullptr, "foo://h:80/"},
      {"foo://h:/", nullptr, "foo://h/"},
      {"http://h:-1/", nullptr, nullptr},
      {"http://h:8 0/", nullptr, nullptr},
      {"http://h:80a/", nullptr, nullptr},
      {"http://h:80\\x", nullptr, "http://h/x"},
      {"foo://h:80\\x", nullptr, nullptr},
      {"http://h:8\t1/", nullptr, "http://h:81/"},
      {"file://h:80/", nullptr, nullptr},
      {"http://:80/", nullptr, nullptr},
      {"foo://:80/", nullptr, nullptr},
  });
}

TEST(UrlParse, BackslashesWhitespaceAndControls) {
  expect_hrefs({
      {"http:\\\\example.com\\a\\b", nullptr, "http://example.com/a/b"},
      {"http:/\\/\\example.com", nullptr, "http://example.com/"},
      {"\\\\x\\y", "http://a/", "http://x/y"},
      {"foo:\\\\example.com\\a", nullptr, "foo:\\\\example.com\\a"},
      {"foo://a\\b/c\\d", nullptr, nullptr},  // '\' is forbidden in an opaque host
      {"foo://a/b\\c", nullptr, "foo://a/b\\c"},
      {"h\tt\ntp://ex\rample.com/p\ta\nth?q\tr#f\nr", nullptr, "http://example.com/path?qr#fr"},
      {"\t\n\r http://a/ \t\n\r", nullptr, "http://a/"},
      {"\x01\x02 http://a/b \x1F", nullptr, "http://a/b"},
      {"http://a/b\x01" "c", nullptr, "http://a/b%01c"},
      {"http://a/\x7F", nullptr, "http://a/%7F"},
      {"http://a/ b c ", nullptr, "http://a/%20b%20c"},
      {"http://a/b c/d", nullptr, "http://a/b%20c/d"},
      {"http://a/?b c", nullptr, "http://a/?b%20c"},
      {"http://a/#b c", nullptr, "http://a/#b%20c"},
      {"foo:/a b", nullptr, "foo:/a%20b"},
      {"foo://h/a b?c d#e f", nullptr, "foo://h/a%20b?c%20d#e%20f"},
      {"http://a/\xC3\xBC?\xC3\xBC#\xC3\xBC", nullptr, "http://a/%C3%BC?%C3%BC#%C3%BC"},
  });
}

TEST(UrlParse, PercentEncodeSetsPerComponent) {
  expect_hrefs({
      {"http://a/\"<>`{}^|'", nullptr, "http://a/%22%3C%3E%60%7B%7D%5E|'"},
      {"http://a/?\"<>`{}^|'", nullptr, "http://a/?%22%3C%3E`{}^|%27"},
      {"foo://a/?\"<>`'", nullptr, "foo://a/?%22%3C%3E`'"},
      {"http://a/#\"<>`{}^|'#", nullptr, "http://a/#%22%3C%3E%60{}^|'#"},
      {"http://a/%zz%2f%2F", nullptr, "http://a/%zz%2f%2F"},
      {"data:\"<>`{}^| \x01\xC3\xBC", nullptr, "data:\"<>`{}^| %01%C3%BC"},
  });
}

TEST(UrlParse, PathNormalisation) {
  expect_hrefs({
      {"http://a/b/./c", nullptr, "http://a/b/c"},
      {"http://a/b/../c", nullptr, "http://a/c"},
      {"http://a/../../c", nullptr, "http://a/c"},
      {"http://a/b/..", nullptr, "http://a/"},
      {"http://a/b/.", nullptr, "http://a/b/"},
      {"http://a/b/%2e", nullptr, "http://a/b/"},
      {"http://a/b/%2E%2e", nullptr, "http://a/"},
      {"http://a/b/.%2E/c", nullptr, "http://a/c"},
      {"http://a/b/%2e./c", nullptr, "http://a/c"},
      {"http://a/b/%2e%2e%2e/c", nullptr, "http://a/b/%2e%2e%2e/c"},
      {"http://a/b/..\\c", nullptr, "http://a/c"},
      {"http://a/b/...", nullptr, "http://a/b/..."},
      {"http://a/b/..?q", nullptr, "http://a/?q"},
      {"http://a/b/.#f", nullptr, "http://a/b/#f"},
      {"http://a/b//../c", nullptr, "http://a/b/c"},
      {"foo://a/b/../c", nullptr, "foo://a/c"},
      {"foo://a/b/..\\c", nullptr, "foo://a/b/..\\c"},  // '\' is no separator in non-special URLs
      {"foo:/a/../../b", nullptr, "foo:/b"},
      {"foo:/.//x", nullptr, "foo:/.//x"},
      {"foo:/..//x", nullptr, "foo:/.//x"},
      {"foo://h//x", nullptr, "foo://h//x"},
  });
}

TEST(UrlParse, RelativeReferences) {
  const char* base = "http://a/b/c/d;p?q";
  expect_hrefs({
      {"g:h", base, "g:h"},
      {"g", base, "http://a/b/c/g"},
      {"./g", base, "http://a/b/c/g"},
      {"g/", base, "http://a/b/c/g/"},
      {"/g", base, "http://a/g"},
      {"//g", base, "http://g/"},
      {"?y", base, "http://a/b/c/d;p?y"},
      {"g?y", base, "http://a/b/c/g?y"},
      {"#s", base, "http://a/b/c/d;p?q#s"},
      {"g#s", base, "http://a/b/c/g#s"},
      {";x", base, "http://a/b/c/;x"},
      {"", base, "http://a/b/c/d;p?q"},
      {".", base, "http://a/b/c/"},
      {"..", base, "http://a/b/"},
      {"../g", base, "http://a/b/g"},
      {"../..", base, "http://a/"},
      {"../../../g", base, "http://a/g"},
      {"/./g", base, "http://a/g"},
      {"/../g", base, "http://a/g"},
      {"g.", base, "http://a/b/c/g."},
      {"..g", base, "http://a/b/c/..g"},
      {"./g/.", base, "http://a/b/c/g/"},
      {"g/../h", base, "http://a/b/c/h"},
      {"g;x=1/../y", base, "http://a/b/c/y"},
      {"http:g", base, "http://a/b/c/g"},
      {"http:/g", base, "http://a/g"},
      {"http://g", base, "http://g/"},
      {"https:g", base, "https://g/"},
      {"https:/g", base, "https://g/"},
      {"\\g", base, "http://a/g"},
      {"  g  ", base, "http://a/b/c/g"},
      {"#", base, "http://a/b/c/d;p?q#"},
      {"?", base, "http://a/b/c/d;p?"},
      {"http://user:pw@h:8/p", "http://x/", "http://user:pw@h:8/p"},
      {"/x", "http://user:pw@h:8/p?q#f", "http://user:pw@h:8/x"},
      {"//x", "foo://a/b", "foo://x"},
      {"/x", "foo://a/b", "foo://a/x"},
      {"x", "foo://a/b/c", "foo://a/b/x"},
      {"x", "foo:/b/c", "foo:/b/x"},
      {"#x", "mailto:a@b", "mailto:a@b#x"},
      {"#x", "mailto:a@b?q#old", "mailto:a@b?q#x"},
      {"?x", "mailto:a@b", nullptr},
      {"x", "mailto:a@b", nullptr},
      {"x", "about:blank", nullptr},
      {"x", "data:text/plain,a", nullptr},
  });
}

TEST(UrlParse, FileUrls) {
  expect_hrefs({
      {"file:", nullptr, "file:///"},
      {"file://", nullptr, "file:///"},
      {"file:/", nullptr, "file:///"},
      {"file:?q#f", nullptr, "file:///?q#f"},
      {"file:///C:/a/../../b", nullptr, "file:///C:/b"},
      {"file:///C:/..", nullptr, "file:///C:/"},
      {"file:C:\\a", nullptr, "file:///C:/a"},
      {"file:/C|/a", nullptr, "file:///C:/a"},
      {"file://C|/a", nullptr, "file:///C:/a"},
      {"file://C:", nullptr, "file:///C:"},
      {"file:///C|", nullptr, "file:///C:"},
      {"file:///C|a", nullptr, "file:///C|a"},
      {"file:///a/C|/", nullptr, "file:///a/C|/"},  // only the first segment is a drive letter
      {"file://host/C:/x", nullptr, "file://host/C:/x"},
      {"file://localhost/C:/x", nullptr, "file:///C:/x"},
      {"file://LOCALHOST/x", nullptr, "file:///x"},
      {"file://HOST/x", nullptr, "file://host/x"},
      {"file://h\xC3\xBC/x", nullptr, "file://xn--h-eha/x"},
      {"file:///./../x", nullptr, "file:///x"},
      {"file:\\\\host\\share\\f", nullptr, "file://host/share/f"},
      {"file://[::1]/x", nullptr, "file://[::1]/x"},
      {"file://a b/x", nullptr, nullptr},
      // Relative to a file base.
      {"x", "file:///a/b", "file:///a/x"},
      {"/x", "file:///D:/y", "file:///D:/x"},
      {"/C:/x", "file:///D:/y", "file:///C:/x"},
      {"C|/x", "file:///D:/y", "file:///C:/x"},
      {"C|", "file:///D:/y", "file:///C:"},
      {"C|x", "file:///D:/y", "file:///D:/C|x"},
      {"//host/x", "file:///D:/y", "file://host/x"},
      {"?q", "file:///a/b?p#f", "file:///a/b?q"},
      {"#f", "file:///a/b?p", "file:///a/b?p#f"},
      {"", "file:///a/b?p#f", "file:///a/b?p"},
      {"..", "file:///C:/", "file:///C:/"},
      {"../..", "file:///C:/a/b", "file:///C:/"},
      {"x", "file://host/a", "file://host/x"},
      {"/x", "file://host/a", "file://host/x"},
      {"file:x", "file:///a/b", "file:///a/x"},
      {"file:", "file:///a/b?q#f", "file:///a/b?q"},
      {"file:/x", "http://h/", "file:///x"},
      {"x", "file:", "file:///x"},
  });
}

TEST(UrlParse, OpaquePathsAndNonSpecialSchemes) {
  expect_hrefs({
      {"mailto:user@example.org", nullptr, "mailto:user@example.org"},
      {"javascript:alert(1)", nullptr, "javascript:alert(1)"},
      {"data:text/html,<p>hi</p>", nullptr, "data:text/html,<p>hi</p>"},
      {"data:,", nullptr, "data:,"},
      {"data:text/plain;base64,SGk=", nullptr, "data:text/plain;base64,SGk="},
      {"data:a b", nullptr, "data:a b"},
      {"data:a ?b", nullptr, "data:a%20?b"},
      {"data:a  #b", nullptr, "data:a %20#b"},
      {"data:a \t?b", nullptr, "data:a%20?b"},
      {"sc:\\../", nullptr, "sc:\\../"},
      {"a:\t foo.com", nullptr, "a: foo.com"},
      {"foo:", nullptr, "foo:"},
      {"foo:?q#f", nullptr, "foo:?q#f"},
      {"mailto:\xC3\xBC", nullptr, "mailto:%C3%BC"},
      {"about:blank", nullptr, "about:blank"},
      {"about:srcdoc", nullptr, "about:srcdoc"},
      {"about:blank#x", nullptr, "about:blank#x"},
      {"blob:https://example.org/0b2e-11", nullptr, "blob:https://example.org/0b2e-11"},
      {"blob:null/x", nullptr, "blob:null/x"},
      {"shell://localhost", nullptr, "shell://localhost"},
      {"shell://localhost/", nullptr, "shell://localhost/"},
      {"shell://localhost/index.html?x=1#top", nullptr, "shell://localhost/index.html?x=1#top"},
      {"ipc://localhost/plugin%3Awindow%7Cset_title", nullptr, "ipc://localhost/plugin%3Awindow%7Cset_title"},
      {"ipc://localhost/a b", nullptr, "ipc://localhost/a%20b"},
      {"foo://", nullptr, "foo://"},
      {"foo:///x", nullptr, "foo:///x"},
      {"foo:/x", nullptr, "foo:/x"},
      {"foo://?q", nullptr, "foo://?q"},
      {"foo://#f", nullptr, "foo://#f"},
      {"foo://h%20x/", nullptr, "foo://h%20x/"},
      {"foo://h x/", nullptr, nullptr},
      {"foo://\xC3\xBC/", nullptr, "foo://%C3%BC/"},
      {"foo://a\x01" "b/", nullptr, "foo://a%01b/"},
      {"foo://a\x7F" "b/", nullptr, "foo://a%7Fb/"},
      {"http:", nullptr, nullptr},
      {"http://", nullptr, nullptr},
      {"http:/", nullptr, nullptr},
      {"http:///", nullptr, nullptr},
      {"http://?", nullptr, nullptr},
      {"http://#", nullptr, nullptr},
      {"http://a/?#", nullptr, "http://a/?#"},
      {"", nullptr, nullptr},
      {"  ", nullptr, nullptr},
      {":", nullptr, nullptr},
      {":foo", "http://a/b", "http://a/:foo"},
      {"", "http://a/b?q#f", "http://a/b?q"},
  });
}

TEST(UrlParse, IllFormedUtf8IsReadAsReplacementCharacter) {
  expect_hrefs({
      {"http://a/\xFF", nullptr, "http://a/%EF%BF%BD"},
      {"http://a/\xE2\x82", nullptr, "http://a/%EF%BF%BD"},
      {"http://a/\xED\xA0\x80", nullptr, "http://a/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // a surrogate
      {"http://a/?\xC0\xAF", nullptr, "http://a/?%EF%BF%BD%EF%BF%BD"},
      {"http://a\xFF" "b/", nullptr, nullptr},
      {"foo://a\xFF" "b/", nullptr, "foo://a%EF%BF%BDb/"},
  });
}

// ---- Accessors and the URL API getters -----------------------------------------------------

struct ApiCase {
  const char* input;
  const char* base;
  const char* href;
  const char* origin;
  const char* protocol;
  const char* username;
  const char* password;
  const char* host;
  const char* hostname;
  const char* port;
  const char* pathname;
  const char* search;
  const char* hash;
};

TEST(UrlApi, GettersMatchTheUrlApi) {
  const std::vector<ApiCase> cases = {
      {"https://localhost:8000/search?q=text#hello", nullptr, "https://localhost:8000/search?q=text#hello",
       "https://localhost:8000", "https:", "", "", "localhost:8000", "localhost", "8000", "/search", "?q=text",
       "#hello"},
      {"HTTPS://User:Pa%73s@EXAMPLE.org:443/a/../b?#", nullptr, "https://User:Pa%73s@example.org/b?#",
       "https://example.org", "https:", "User", "Pa%73s", "example.org", "example.org", "", "/b", "", ""},
      {"http://[::1]:8080/", nullptr, "http://[::1]:8080/", "http://[::1]:8080", "http:", "", "", "[::1]:8080",
       "[::1]", "8080", "/", "", ""},
      {"urn:isbn:9780307476463", nullptr, "urn:isbn:9780307476463", "null", "urn:", "", "", "", "", "",
       "isbn:9780307476463", "", ""},
      {"file:///ada/Analytical%20Engine/README.md", nullptr, "file:///ada/Analytical%20Engine/README.md", "null",
       "file:", "", "", "", "", "", "/ada/Analytical%20Engine/README.md", "", ""},
      {"shell://localhost", nullptr, "shell://localhost", "null", "shell:", "", "", "localhost", "localhost", "",
       "", "", ""},
      {"ipc://localhost/cmd", nullptr, "ipc://localhost/cmd", "null", "ipc:", "", "", "localhost", "localhost", "",
       "/cmd", "", ""},
      {"data:text/plain,hi there?x#y", nullptr, "data:text/plain,hi there?x#y", "null", "data:", "", "", "", "", "",
       "text/plain,hi there", "?x", "#y"},
      {"blob:https://whatwg.org/d0360e2f-caee-469f-9a2f-87d5b0456f6f", nullptr,
       "blob:https://whatwg.org/d0360e2f-caee-469f-9a2f-87d5b0456f6f", "https://whatwg.org", "blob:", "", "", "",
       "", "", "https://whatwg.org/d0360e2f-caee-469f-9a2f-87d5b0456f6f", "", ""},
      {"blob:ftp://host/path", nullptr, "blob:ftp://host/path", "null", "blob:", "", "", "", "", "",
       "ftp://host/path", "", ""},
      {"blob:blob:https://example.org/", nullptr, "blob:blob:https://example.org/", "null", "blob:", "", "", "", "",
       "", "blob:https://example.org/", "", ""},
      {"blob:file:///x", nullptr, "blob:file:///x", "null", "blob:", "", "", "", "", "", "file:///x", "", ""},
      {"about:blank", nullptr, "about:blank", "null", "about:", "", "", "", "", "", "blank", "", ""},
      {"web+demo:/.//not-a-host/", nullptr, "web+demo:/.//not-a-host/", "null", "web+demo:", "", "", "", "", "",
       "//not-a-host/", "", ""},
      {"wss://h:443/x", nullptr, "wss://h/x", "wss://h", "wss:", "", "", "h", "h", "", "/x", "", ""},
      {"ftp://h:2121/", nullptr, "ftp://h:2121/", "ftp://h:2121", "ftp:", "", "", "h:2121", "h", "2121", "/", "",
       ""},
      {"\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88", "https://pride.example/hello-world",
       "https://pride.example/%F0%9F%8F%B3%EF%B8%8F%E2%80%8D%F0%9F%8C%88", "https://pride.example", "https:", "",
       "", "pride.example", "pride.example", "", "/%F0%9F%8F%B3%EF%B8%8F%E2%80%8D%F0%9F%8C%88", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto url = parse_with(c.input, c.base);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->origin().serialize(), c.origin);
    EXPECT_EQ(url->protocol(), c.protocol);
    EXPECT_EQ(url->username(), c.username);
    EXPECT_EQ(url->password(), c.password);
    EXPECT_EQ(url->api_host(), c.host);
    EXPECT_EQ(url->hostname(), c.hostname);
    EXPECT_EQ(url->port_string(), c.port);
    EXPECT_EQ(url->pathname(), c.pathname);
    EXPECT_EQ(url->search(), c.search);
    EXPECT_EQ(url->hash(), c.hash);
  }
}

TEST(UrlApi, RecordDistinguishesAbsentAndEmptyParts) {
  struct Case {
    const char* input;
    HostType host_type;
    bool opaque_path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
  };
  const Case cases[] = {
      {"https://example.com/", HostType::domain, false, std::nullopt, std::nullopt},
      {"https://1.2.3.4/?#", HostType::ipv4, false, "", ""},
      {"https://[::1]/?a#b", HostType::ipv6, false, "a", "b"},
      {"foo://h/", HostType::opaque, false, std::nullopt, std::nullopt},
      {"foo:///x", HostType::empty, false, std::nullopt, std::nullopt},
      {"file:///x", HostType::empty, false, std::nullopt, std::nullopt},
      {"foo:/x", HostType::none, false, std::nullopt, std::nullopt},
      {"foo:x?", HostType::none, true, "", std::nullopt},
      {"mailto:a#", HostType::none, true, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto url = parse(c.input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host_type(), c.host_type);
    EXPECT_EQ(url->has_host(), c.host_type != HostType::none);
    EXPECT_EQ(url->has_opaque_path(), c.opaque_path);
    EXPECT_EQ(url->query(), c.query);
    EXPECT_EQ(url->fragment(), c.fragment);
  }
  const auto special = parse("wss://x/");
  const auto plain = parse("shell://x/");
  ASSERT_TRUE(special && plain);
  EXPECT_TRUE(special->is_special());
  EXPECT_FALSE(plain->is_special());
  EXPECT_EQ(parse("https://x:443/")->port(), std::nullopt);
  EXPECT_EQ(parse("https://x:8443/")->port(), std::optional<std::uint16_t>(8443));
  EXPECT_EQ(parse("https://x:0/")->port(), std::optional<std::uint16_t>(0));
  EXPECT_EQ(parse("http://x/#a")->href(true), "http://x/");
}

TEST(UrlApi, DomainIsTheHostWhenItIsAName) {
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"https://lomira.ai/", "lomira.ai"},
      {"https://B\xC3\xBC" "cher.de/", "xn--bcher-kva.de"},
      {"shell://localhost/", "localhost"},
      {"ipc://localhost/x", "localhost"},
      {"foo://127.0.0.1/", "127.0.0.1"},  // an opaque host, not an address
      {"https://127.0.0.1/", std::nullopt},
      {"https://[::1]/", std::nullopt},
      {"shell://[::1]/", std::nullopt},
      {"file:///x", std::nullopt},
      {"shell:///x", std::nullopt},
      {"data:,x", std::nullopt},
  };
  for (const auto& [input, domain] : cases) {
    SCOPED_TRACE(input);
    const auto url = parse(input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->domain(), domain);
  }
}

TEST(UrlOrigin, TupleOriginsCompareSchemeHostAndPort) {
  const auto origin = [](const char* s) { return parse(s)->origin(); };
  EXPECT_TRUE(same_origin(origin("https://lomira.ai/"), origin("https://lomira.ai:443/chat?x#y")));
  EXPECT_TRUE(same_origin(origin("https://LOMIRA.ai/"), origin("https://user:pw@lomira.ai/")));
  EXPECT_TRUE(same_origin(origin("https://lomira.ai/"), origin("blob:https://lomira.ai/uuid")));
  EXPECT_FALSE(same_origin(origin("https://lomira.ai/"), origin("http://lomira.ai/")));
  EXPECT_FALSE(same_origin(origin("https://lomira.ai/"), origin("https://lomira.ai:8443/")));
  EXPECT_FALSE(same_origin(origin("https://lomira.ai/"), origin("https://lomira.ai./")));
  EXPECT_FALSE(same_origin(origin("https://lomira.ai/"), origin("https://sub.lomira.ai/")));
  // Opaque origins are never the same as another value.
  EXPECT_FALSE(same_origin(origin("shell://localhost/"), origin("shell://localhost/")));
  EXPECT_FALSE(same_origin(origin("file:///x"), origin("file:///x")));
  EXPECT_FALSE(same_origin(origin("data:,x"), origin("data:,x")));
  const auto tuple = origin("https://lomira.ai:8443/");
  EXPECT_FALSE(tuple.is_opaque());
  EXPECT_EQ(tuple.scheme(), "https");
  EXPECT_EQ(tuple.host(), "lomira.ai");
  EXPECT_EQ(tuple.port(), std::optional<std::uint16_t>(8443));
  EXPECT_EQ(Origin().serialize(), "null");
}

TEST(UrlOrigin, RelativeToBaseRequiresHierarchicalBaseAndEqualSchemeHostPort) {
  struct Case {
    const char* url;
    const char* base;
    bool expected;
  };
  const Case cases[] = {
      {"https://lomira.ai/", "https://lomira.ai/", true},
      {"https://lomira.ai/chat/42?x=1#y", "https://lomira.ai/", true},
      {"https://lomira.ai:443/", "https://lomira.ai/", true},
      {"https://LOMIRA.AI/", "https://lomira.ai/", true},
      {"https://user:pw@lomira.ai/", "https://lomira.ai/", true},
      {"http://lomira.ai/", "https://lomira.ai/", false},
      {"https://lomira.ai:8443/", "https://lomira.ai/", false},
      {"https://lomira.ai./", "https://lomira.ai/", false},
      {"https://evil.lomira.ai/", "https://lomira.ai/", false},
      {"https://lomira.ai.evil.com/", "https://lomira.ai/", false},
      {"https://lomira.ai@evil.com/", "https://lomira.ai/", false},
      {"wss://lomira.ai/", "https://lomira.ai/", false},
      {"shell://localhost/index.html", "shell://localhost", true},
      {"shell://localhost", "shell://localhost/", true},
      {"shell://LOCALHOST/", "shell://localhost", false},  // opaque hosts compare exactly
      {"shell://localhost:80/", "shell://localhost", false},
      {"shell:///x", "shell://localhost", false},
      {"ipc://localhost/cmd", "shell://localhost", false},
      {"file:///a", "file:///b", true},
      {"file://h/a", "file:///b", false},
      {"foo:/a", "foo:/b", true},   // no host on either side
      {"foo:/a", "foo:///b", false},  // no host is not the empty host
      {"foo:a", "foo:a", false},    // an opaque base is not hierarchical
      {"foo:/a", "foo:a", false},
      {"data:,x", "https://lomira.ai/", false},
      {"blob:https://lomira.ai/uuid", "https://lomira.ai/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " against " + c.base);
    const auto url = parse(c.url);
    const auto base = parse(c.base);
    ASSERT_TRUE(url && base);
    EXPECT_EQ(can_be_relative_to(*url, *base), c.expected);
  }
}

TEST(UrlSchemes, SpecialSchemesAndDefaultPorts) {
  EXPECT_EQ(default_port("http"), std::optional<std::uint16_t>(80));
  EXPECT_EQ(default_port("ws"), std::optional<std::uint16_t>(80));
  EXPECT_EQ(default_port("https"), std::optional<std::uint16_t>(443));
  EXPECT_EQ(default_port("wss"), std::optional<std::uint16_t>(443));
  EXPECT_EQ(default_port("ftp"), std::optional<std::uint16_t>(21));
  EXPECT_EQ(default_port("file"), std::nullopt);
  EXPECT_EQ(default_port("shell"), std::nullopt);
  for (const char* s : {"http", "https", "ws", "wss", "ftp", "file"}) EXPECT_TRUE(is_special_scheme(s)) << s;
  for (const char* s : {"shell", "ipc", "data", "blob", "about", "HTTP", "gopher"}) EXPECT_FALSE(is_special_scheme(s)) << s;
}

TEST(UrlThreads, ParsesInternationalNamesFromManyThreadsAtOnce) {
  // The UTS #46 converter is shared by all threads.
  const std::pair<const char*, const char*> inputs[] = {
      {"https://b\xC3\xBC" "cher.de/a", "https://xn--bcher-kva.de/a"},
      {"https://\xE2\x98\x95.example/", "https://xn--53h.example/"},
      {"https://fa\xC3\x9F.\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA/", "https://xn--fa-hia.xn--5dbqzzl/"},
      {"https://a\xE2\x80\x8D" "b/", nullptr},
  };
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        for (const auto& [input, href] : inputs) {
          const auto url = parse(input);
          const bool ok = href == nullptr ? !url.has_value() : (url.has_value() && url->href() == href);
          if (!ok) ++mismatches[t];
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// ---- Building blocks -------------------------------------------------------------------------

TEST(UrlHost, Ipv6SerializerCompressesTheFirstLongestZeroRun) {
  const std::pair<Ipv6Address, const char*> cases[] = {
      {{0, 0xf, 0, 0, 0xf, 0xf, 0, 0}, "0:f::f:f:0:0"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
      {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
      {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
      {{1, 0, 2, 0, 3, 0, 4, 0}, "1:0:2:0:3:0:4:0"},
      {{0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}, "2001:db8::1:0:0:1"},
      {{0xabcd, 0xef01, 0x2345, 0x6789, 0xabcd, 0xef01, 0x2345, 0x6789}, "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
  };
  for (const auto& [address, text] : cases) {
    EXPECT_EQ(serialize_ipv6(address), text);
    const auto parsed = parse_ipv6(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, address);
  }
}

TEST(UrlHost, EndsInANumber) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true},      {"a.1", true},   {"a.1.", true}, {"a.0x", true},   {"a.0X1f", true}, {"a.0x1g", false},
      {"a.b", false},   {"a.", false},   {"1.a", false}, {"a.1..", false}, {"09", true},     {"a.0xx", false},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ends_in_a_number(input), expected) << input;
}

TEST(UrlHost, Ipv4NumbersInEveryRadix) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"0", 0u},
      {"0x", 0u},
      {"0X", 0u},
      {"00", 0u},
      {"010", 8u},
      {"0x10", 16u},
      {"10", 10u},
      {"1.2.3.4", 0x01020304u},
      {"0x7f.1", 0x7F000001u},
      {"019", std::nullopt},
      {"0xg", std::nullopt},
      {"", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(parse_ipv4(input), expected) << input;
  EXPECT_EQ(serialize_ipv4(0x7F000001u), "127.0.0.1");
  EXPECT_EQ(serialize_ipv4(0xFFFFFFFFu), "255.255.255.255");
}

TEST(UrlHost, ParseHostReportsTheKindOfHost) {
  struct Case {
    const char* input;
    bool opaque;
    std::optional<HostType> type;
    const char* text;
  };
  const Case cases[] = {
      {"Example.COM", false, HostType::domain, "example.com"},
      {"Example.COM", true, HostType::opaque, "Example.COM"},
      {"10.0.0.1", false, HostType::ipv4, "10.0.0.1"},
      {"10.0.0.1", true, HostType::opaque, "10.0.0.1"},
      {"[::1]", false, HostType::ipv6, "[::1]"},
      {"[::1]", true, HostType::ipv6, "[::1]"},
      {"", true, HostType::empty, ""},
      {"", false, std::nullopt, ""},
      {"a b", true, std::nullopt, ""},
      {"a%zz", true, HostType::opaque, "a%zz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto host = parse_host(c.input, c.opaque);
    ASSERT_EQ(host.has_value(), c.type.has_value());
    if (!host) continue;
    EXPECT_EQ(host->type, *c.type);
    EXPECT_EQ(host->text, c.text);
  }
}

TEST(UrlPercentEncoding, EncodeSetsFromTheStandard) {
  // The Standard's summary examples.
  EXPECT_EQ(percent_encode("\xE2\x89\xA1", EncodeSet::userinfo), "%E2%89%A1");
  EXPECT_EQ(percent_encode("Say what\xE2\x80\xBD", EncodeSet::userinfo), "Say%20what%E2%80%BD");
  EXPECT_EQ(percent_decode("%25%s%1G"), "%%s%1G");
  EXPECT_EQ(percent_decode("\xE2\x80\xBD%25%2E"), "\xE2\x80\xBD%.");
  EXPECT_EQ(percent_decode("%"), "%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("a%4a%4A"), "aJJ");
  // Each set over the printable ASCII range: which characters it encodes.
  const std::pair<EncodeSet, const char*> sets[] = {
      {EncodeSet::c0_control, ""},
      {EncodeSet::fragment, " \"<>`"},
      {EncodeSet::query, " \"#<>"},
      {EncodeSet::special_query, " \"#'<>"},
      {EncodeSet::path, " \"#<>?^`{}"},
      {EncodeSet::userinfo, " \"#/:;<=>?@[\\]^`{|}"},
      {EncodeSet::component, " \"#$%&+,/:;<=>?@[\\]^`{|}"},
      {EncodeSet::form_urlencoded, " !\"#$%&'()+,/:;<=>?@[\\]^`{|}~"},
  };
  for (const auto& [set, expected] : sets) {
    std::string encoded_chars;
    for (int c = 0x20; c < 0x7F; ++c) {
      if (in_encode_set(static_cast<unsigned char>(c), set)) encoded_chars.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(encoded_chars, expected) << "set " << static_cast<int>(set);
    EXPECT_TRUE(in_encode_set(0x00, set));
    EXPECT_TRUE(in_encode_set(0x1F, set));
    EXPECT_TRUE(in_encode_set(0x7F, set));
    EXPECT_TRUE(in_encode_set(0x80, set));
    EXPECT_TRUE(in_encode_set(0xFF, set));
  }
}

TEST(UrlPercentEncoding, Utf8ValidationAndReplacement) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "abc"},
      {"\xC3\xBC", "\xC3\xBC"},
      {"\xF0\x9F\x92\xA9", "\xF0\x9F\x92\xA9"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"\xE2\x82" "a", "\xEF\xBF\xBD" "a"},                 // truncated: one replacement
      {"\xF0\x9F\x92", "\xEF\xBF\xBD"},
      {"a\x80" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(utf8_replace_invalid(input), expected);
    EXPECT_EQ(is_valid_utf8(input), std::string_view(input) == expected);
  }
  EXPECT_EQ(percent_decode_to_utf8("a%20b%FFc%C3%BC"), "a b\xEF\xBF\xBD" "c\xC3\xBC");
}

}  // namespace
}  // namespace lomira::url
