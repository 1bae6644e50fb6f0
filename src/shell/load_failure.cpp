/*
 * Maps the cause of a failed load to a kind, the kind to fixed English texts, and those texts with
 * the failed address to a finished HTML page. LoadRecovery calls classify_failure and retry_delay
 * first, stores both results in a FailurePage and hands that to failure_page_html, which draws on
 * the other functions. No state is kept between calls, so the page can be built again from the
 * same record, as happens when the web content process ends while it is showing. The address
 * passes through escape_html before it reaches the markup.
 */
#include "shell/load_failure.h"

#include <algorithm>
#include <map>

#include "base/url.h"

namespace lomira::shell {

using platform::LoadErrorCause;

// The network report overrides just the causes that a missing network can explain, including a
// timeout and the unspecific Other. A refused or reset connection, a certificate problem and a
// server error keep their own kind even when the desktop reports no network.
FailureKind classify_failure(LoadErrorCause cause, bool network_available) {
  switch (cause) {
    case LoadErrorCause::NameNotResolved:
      return network_available ? FailureKind::HostNotFound : FailureKind::Offline;
    case LoadErrorCause::NetworkUnreachable:
      return network_available ? FailureKind::Unreachable : FailureKind::Offline;
    case LoadErrorCause::ConnectionRefused: return FailureKind::ConnectionRefused;
    case LoadErrorCause::ConnectionReset: return FailureKind::ConnectionLost;
    case LoadErrorCause::TimedOut: return network_available ? FailureKind::TimedOut : FailureKind::Offline;
    case LoadErrorCause::Tls: return FailureKind::Insecure;
    case LoadErrorCause::ServerError: return FailureKind::ServerError;
    case LoadErrorCause::Other: return network_available ? FailureKind::Other : FailureKind::Offline;
  }
  // Reached for a value outside the enumerators. The switch has no default, so compilers can warn
  // when a new cause is not handled.
  return FailureKind::Other;
}

// The views point at string literals, so they stay valid after the return. The texts are plain
// text, not HTML, and "{host}" is still in them: the caller escapes first and fills afterwards,
// which works because escaping leaves braces alone.
FailureTexts failure_texts(FailureKind kind) {
  switch (kind) {
    case FailureKind::Offline:
      return {"You are offline",
              "This computer is not connected to a network, so {host} cannot be reached. The page comes back by "
              "itself as soon as the connection does."};
    case FailureKind::HostNotFound:
      return {"Cannot find the server",
              "The name {host} could not be looked up. Your connection may be down, or the network's name service "
              "is not answering."};
    case FailureKind::ConnectionRefused:
      return {"The server is not answering",
              "{host} refused the connection. The service may be down or restarting."};
    case FailureKind::ConnectionLost:
      return {"The connection was interrupted",
              "The connection to {host} broke off before the page arrived."};
    case FailureKind::TimedOut:
      return {"The server took too long",
              "{host} did not answer in time. The service or your connection may be slow right now."};
    case FailureKind::Unreachable:
      return {"The server cannot be reached",
              "There is no route from this computer to {host}. Check your network connection."};
    case FailureKind::ServerError:
      return {"The service is having trouble",
              "{host} answered with an error instead of the page. This is on the service's side; it usually "
              "passes quickly."};
    case FailureKind::Insecure:
      return {"This connection is not secure",
              "The identity of {host} could not be verified: its security certificate was not accepted. To "
              "protect your account the page is not shown. Someone on your network may be intercepting the "
              "connection, or the network needs you to sign in first."};
    case FailureKind::Stopped:
      return {"The page stopped unexpectedly",
              "The page from {host} stopped working, and it stopped again when it was reloaded. Reload it when "
              "you are ready; what you had not saved on it may be lost."};
    case FailureKind::Other:
      break;
  }
  return {"The page could not be loaded", "Something went wrong while loading the page from {host}."};
}

// Works byte by byte and passes everything else through, so UTF-8 sequences stay whole. Both quote
// characters are covered because results also go into attribute values, such as the form's action.
// Call it once per text: a second pass would turn "&lt;" into "&amp;lt;".
std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::chrono::seconds retry_delay(unsigned attempt) {
  constexpr unsigned kFirst = 2, kCap = 60;
  // Returning early also keeps the shift count small, since shifting by the width of the type or
  // more is undefined. Attempts 0 to 4 give 2, 4, 8, 16 and 32 s.
  if (attempt >= 5) return std::chrono::seconds(kCap);  // 2 << 5 = 64 is past the cap
  return std::chrono::seconds(std::min(kFirst << attempt, kCap));
}

namespace {

std::string host_of(const std::string& address) {
  std::optional<url::Url> parsed = url::parse(address);
  if (!parsed || parsed->hostname().empty()) return "the service";
  std::string host(parsed->hostname());
  if (parsed->port()) host += ":" + std::to_string(*parsed->port());
  return host;
}

// `text` with each "{name}" of `values` replaced by its value, in one pass.
std::string fill(std::string_view text, const std::map<std::string_view, std::string>& values) {
  std::string out;
  out.reserve(text.size() + 256);
  std::size_t i = 0;
  while (i < text.size()) {
    // A brace that opens no known name is ordinary text: it is copied and the scan moves on by one
    // character. The style rules in kTemplate rely on this, as in "{ height: 100%; margin: 0; }",
    // where the text between the braces matches no key and the rule comes out unchanged.
    if (text[i] == '{') {
      std::size_t end = text.find('}', i + 1);
      if (end != std::string_view::npos) {
        auto it = values.find(text.substr(i + 1, end - i - 1));
        if (it != values.end()) {
          out += it->second;
          i = end + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

// Zero occurs when the page is shown again after its next try has fallen due. Minutes are rounded
// down, so 59 s reads "59 seconds", while 60 s, the longest delay of retry_delay, reads "1
// minute".
std::string next_try_text(std::chrono::seconds delay) {
  const long long s = delay.count();
  if (s <= 0) return "Trying again now.";
  if (s < 60) return "Trying again by itself in " + std::to_string(s) + (s == 1 ? " second." : " seconds.");
  const long long m = s / 60;
  return "Trying again by itself in " + std::to_string(m) + (m == 1 ? " minute." : " minutes.");
}

// A new placeholder here needs an entry in the map of failure_page_html, or its name shows up
// literally on the page. {status} and {next} stand directly behind the preceding element because
// their values bring their own newline and paragraph, and leave no trace when empty. The policy
// blocks external styles, images and fonts, so whatever the page needs must be inline.
constexpr std::string_view kTemplate = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; form-action {retry_origin}; base-uri 'none'">
<meta name="color-scheme" content="light dark">
<title>{heading}</title>
<style>
  :root { color-scheme: light dark; --fg: #1d2327; --muted: #5a6570; --bg: #f6f7f8; --accent: #10788c; }
  @media (prefers-color-scheme: dark) { :root { --fg: #e8eaed; --muted: #a3acb5; --bg: #1b1e21; --accent: #4fb8cc; } }
  html, body { height: 100%; margin: 0; }
  body { display: flex; align-items: center; justify-content: center; background: var(--bg); color: var(--fg);
         font: 16px/1.5 system-ui, sans-serif; }
  main { max-width: 34em; padding: 2em; }
  h1 { font-size: 1.6em; margin: 0 0 .5em; }
  p { margin: 0 0 1em; }
  .address { color: var(--muted); word-break: break-all; }
  .status, .next { color: var(--muted); }
  button { font: inherit; padding: .5em 1.4em; border-radius: .4em; border: 2px solid var(--accent);
           background: var(--accent); color: #fff; cursor: pointer; }
  button:focus-visible { outline: 3px solid var(--fg); outline-offset: 2px; }
</style></head>
<body><main>
<h1>{heading}</h1>
<p>{explanation}</p>{status}
<p class="address">Address: <code>{url}</code></p>
<form method="get" action="{retry}"><button type="submit" autofocus>{button}</button></form>{next}
</main></body></html>
)HTML";

}  // namespace

std::string failure_page_html(const FailurePage& page) {
  const FailureTexts texts = failure_texts(page.kind);
  std::string status;
  // The kind is checked as well because load_failed copies the status for any cause. The markup in
  // this value goes in unescaped, so it may hold just fixed text and the number.
  if (page.kind == FailureKind::ServerError && page.http_status > 0)
    status = "\n<p class=\"status\">The server's answer: HTTP " + std::to_string(page.http_status) + ".</p>";
  const bool stopped = page.kind == FailureKind::Stopped;
  std::string retry_origin(platform::kFailurePageAddress);
  retry_origin.pop_back();  // "shell://failure", a host source without the path

  // The explanation's "{host}" is filled first, from the escaped host; then
  // the template is filled in one pass, so no value is ever read as a
  // placeholder.
  const std::map<std::string_view, std::string> values = {
      {"retry_origin", retry_origin},
      {"heading", escape_html(texts.heading)},
      {"explanation", fill(escape_html(texts.explanation), {{"host", escape_html(host_of(page.url))}})},
      {"status", status},
      {"retry", escape_html(platform::kFailureRetryAddress)},
      {"button", stopped ? "Reload" : "Try again"},
      {"next", stopped ? "" : "\n<p class=\"next\">" + next_try_text(page.next_try) + "</p>"},
      {"url", escape_html(page.url)},
  };
  return fill(kTemplate, values);
}

}  // namespace lomira::shell
