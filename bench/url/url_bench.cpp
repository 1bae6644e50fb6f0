// Parsing speed of the URL parser on a realistic mix of one million URLs.
//
// The mix is generated deterministically: mostly https page and asset addresses with paths,
// queries and fragments, relative references resolved against a page address, plus hosts with
// ports and credentials, internationalised hosts, IP addresses, file:, data:, blob:, about:,
// mailto: and the shell's own shell:// and ipc:// addresses.
//
// Usage: url_bench [count] [runs]     (defaults: 1000000 URLs, 5 runs)
// Prints the median over the runs in URLs per second, for parsing alone and for parse + href, by
// wall-clock time and by the process's CPU time (the latter holds up on a busy machine).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/url.h"

namespace {

// A 64-bit xorshift generator: each call to next() scrambles the state and returns it, so one seed
// gives the same sequence on every run. The seed must not be zero, since shifts and XORs of zero
// stay zero and every draw would then be 0.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Yields 0 to n - 1, so n must not be 0. The modulo favours small results slightly, which does
  // not matter for the tiny n used here against a 64-bit draw.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // N is deduced from the array, so a table can grow without a count to update. One pick costs
  // exactly one draw.
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

const char* const kHosts[] = {"lomira.ai",          "www.lomira.ai",      "api.lomira.ai",   "cdn.lomira.ai",
                              "example.com",        "www.example.org",    "static.example.net",
                              "fonts.gstatic.com",  "accounts.example.com", "images.example-cdn.com",
                              "a.b.c.example.co.uk", "localhost",         "WWW.Example.COM", "docs.example.io"};
// The first literal is split because a hex escape swallows every hex digit after it: unsplit, the
// "c" of "cher" would be read as part of \xBC.
const char* const kIdnHosts[] = {"b\xC3\xBC" "cher.de", "\xE4\xBE\x8B\xE3\x81\x88.jp", "m\xC3\xBCnchen.example",
                                 "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84",
                                 "xn--bcher-kva.de", "caf\xC3\xA9.fr"};
// Some entries already carry a port, so make_mix appends only a path to these and no port of its
// own.
const char* const kIpHosts[] = {"127.0.0.1", "192.168.1.20", "10.0.0.1:8080", "[::1]", "[2001:db8::8a2e:370:7334]",
                                "0x7f.1", "[::ffff:192.168.0.1]:443"};
// Besides plain words there are dot segments, a percent escape, raw UTF-8 and a raw space, so that
// path normalising and escaping are part of the measured work.
const char* const kWords[] = {"chat", "assets", "static", "js", "css", "img", "api", "v1", "v2", "users", "settings",
                              "conversation", "index.html", "app.3f9a2c.js", "style.css", "logo.svg", "search",
                              "docs", "a", "b", "%E2%9C%93", "..", ".", "caf\xC3\xA9", "hello world"};
const char* const kKeys[] = {"q", "id", "page", "lang", "utm_source", "ref", "token", "sort", "v"};
const char* const kValues[] = {"1", "42", "en-US", "hello+world", "a%20b", "true", "3f9a2c7e", "x y", "\xC3\xA9t\xC3\xA9"};
const char* const kOther[] = {"data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==",
                              "data:text/html,<h1>Hello</h1>",
                              "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'/%3E",
                              "blob:https://lomira.ai/6f1c2d3e-4b5a-6978-8a9b-0c1d2e3f4a5b",
                              "about:blank",
                              "about:srcdoc",
                              "mailto:support@lomira.ai?subject=Hello",
                              "javascript:void(0)",
                              "file:///home/user/Documents/report%202024.pdf",
                              "file:///C:/Users/me/file.txt",
                              "shell://localhost/index.html",
                              "shell://localhost/assets/app.js",
                              "ipc://localhost/plugin%3Awindow%7Cinner_size",
                              "ipc://localhost/plugin%3Aevent%7Clisten",
                              "wss://realtime.lomira.ai/socket?v=2"};
const char* const kRelative[] = {"/chat/42", "../assets/logo.svg", "./img/a.png", "?page=2", "#section-3", "img/b.png",
                                 "//cdn.lomira.ai/x.js", "/", "..", "settings?tab=account#top", "search?q=a b"};

// Builds zero to four segments, each with its leading slash. An empty path becomes "/", and about
// a quarter of the others get a trailing slash. The short-circuit means an empty path makes no
// draw for that slash.
std::string path(Random& r) {
  std::string p;
  const std::size_t segments = r.below(5);
  for (std::size_t i = 0; i < segments; ++i) {
    p += '/';
    p += r.pick(kWords);
  }
  if (p.empty() || r.below(4) == 0) p += '/';
  return p;
}

// About a third of the results have a query of one to three pairs and, independently, about an
// eighth have a fragment, so the text is often empty. The fragment must come last, because a "?"
// after "#" would belong to the fragment.
std::string query_and_fragment(Random& r) {
  std::string s;
  if (r.below(3) == 0) {
    const std::size_t pairs = 1 + r.below(3);
    for (std::size_t i = 0; i < pairs; ++i) {
      s += i == 0 ? '?' : '&';
      s += r.pick(kKeys);
      s += '=';
      s += r.pick(kValues);
    }
  }
  if (r.below(8) == 0) s += "#top";
  return s;
}

// An input with the flag that tells main whether to parse it against the base address or on its
// own.
struct Item {
  std::string input;
  bool relative;
};

// One draw from 0 to 99 picks the kind of each item; the thresholds are cumulative, giving shares
// of 50, 25, 5, 4, 4 and 12 percent. All draws come from one generator, so adding or removing a
// draw changes every later item, and figures from before and after such an edit describe different
// inputs.
std::vector<Item> make_mix(std::size_t count) {
  Random r(0x9E3779B97F4A7C15ull);
  std::vector<Item> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t kind = r.below(100);
    std::string s;
    bool relative = false;
    if (kind < 50) {  // ordinary absolute addresses
      s = r.below(10) == 0 ? "http://" : "https://";
      s += r.pick(kHosts);
      s += path(r) + query_and_fragment(r);
    } else if (kind < 75) {  // relative references
      s = r.pick(kRelative);
      relative = true;
    } else if (kind < 80) {  // ports, credentials, odd spellings
      // The odd spellings exercise the parser's tolerance: an upper-case scheme, backslashes in
      // place of slashes and a leading space.
      static const char* const prefixes[] = {"https://user:secret@", "HTTPS://", "https://", "http:\\\\", " https://"};
      s = r.pick(prefixes);
      s += r.pick(kHosts);
      if (r.below(2) == 0) s += ":8443";
      s += path(r);
    } else if (kind < 84) {  // internationalised hosts
      s = "https://";
      s += r.pick(kIdnHosts);
      s += path(r);
    } else if (kind < 88) {  // IP addresses
      s = "http://";
      s += r.pick(kIpHosts);
      s += path(r);
    } else {  // other schemes
      s = r.pick(kOther);
    }
    items.push_back({std::move(s), relative});
  }
  return items;
}

// Takes a copy, so sorting leaves the caller's run order alone. The vector must not be empty. For
// an even size this is the upper of the two middle values: of four runs, the third smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  // The whole mix is built before any clock starts, so generating strings is not part of the
  // measured time.
  const std::vector<Item> mix = make_mix(count);
  const auto base = lomira::url::parse("https://lomira.ai/chat/conversation?id=1");
  // The loops dereference base without a check, and median needs at least one rate. A run count
  // that is not a number is read by atoi as 0 and ends here too.
  if (!base || runs < 1) return 1;

  std::size_t bytes = 0;
  for (const auto& item : mix) bytes += item.input.size();

  std::vector<double> parse_rates;
  std::vector<double> parse_cpu_rates;
  std::vector<double> href_rates;
  std::size_t ok = 0;
  std::size_t sink = 0;
  for (int run = 0; run < runs; ++run) {
    // Reset for each run, so the printed count covers one pass over the mix; sink keeps growing
    // over all runs.
    ok = 0;
    // The CPU clock is read outside the wall-clock pair, so reading it does not count towards the
    // wall time.
    const std::clock_t c0 = std::clock();
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& item : mix) {
      const auto url = lomira::url::parse(item.input, item.relative ? &*base : nullptr);
      // Counting successes also uses each result, which keeps the parse from being discarded as
      // dead work.
      ok += url.has_value();
    }
    auto t1 = std::chrono::steady_clock::now();
    const std::clock_t c1 = std::clock();
    parse_rates.push_back(static_cast<double>(count) / std::chrono::duration<double>(t1 - t0).count());
    // Dividing ticks by CLOCKS_PER_SEC gives seconds, hence the multiplication here. With 1000000
    // ticks per second, 1000000 URLs in 500000 ticks make 2000000 URLs/s.
    parse_cpu_rates.push_back(static_cast<double>(count) * CLOCKS_PER_SEC / static_cast<double>(c1 - c0));

    t0 = std::chrono::steady_clock::now();
    // Parses everything again, so this rate covers parsing and serialising together, not href()
    // alone.
    for (const auto& item : mix) {
      const auto url = lomira::url::parse(item.input, item.relative ? &*base : nullptr);
      if (url) sink += url->href().size();
    }
    t1 = std::chrono::steady_clock::now();
    href_rates.push_back(static_cast<double>(count) / std::chrono::duration<double>(t1 - t0).count());
  }

  std::printf("url_bench: %zu URLs (%.1f MB, %zu parsed, %zu failed), %d runs\n", count,
              static_cast<double>(bytes) / 1e6, ok, count - ok, runs);
  // MB/s is the URL rate times the mean input length: 2000000 URLs/s at 40 bytes each is 80 MB/s.
  std::printf("parse:        median %.0f URLs/s (%.1f MB/s); by CPU time %.0f URLs/s\n", median(parse_rates),
              median(parse_rates) * static_cast<double>(bytes) / static_cast<double>(count) / 1e6,
              median(parse_cpu_rates));
  std::printf("parse + href: median %.0f URLs/s\n", median(href_rates));
  // Letting the exit status depend on sink keeps the href() results in use; a total length of 0 is
  // reported as failure.
  return sink == 0 ? 1 : 0;
}
